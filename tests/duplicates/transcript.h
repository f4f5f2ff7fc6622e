#pragma once
#include <string>
#include <vector>

// tarnby's redirected console output: each in-place display appends 61 blanks and its text.
// Displays are refreshed at most about ten times a second, so how many earlier values show before
// a display's final value depends on the machine's speed; the transcript allows any number of them
// where kRefreshes stands and matches everything else byte for byte.
extern const char* const kRefreshes;
// Stands for a decimal number the test cannot know (the sort's comparison count).
extern const char* const kNumber;

// One display as it lands in the output: 61 blanks and the text.
std::string Shown(const std::string& text);

// True when output is the pieces in order, kRefreshes standing for zero or more earlier displays.
bool MatchesTranscript(const std::string& output, const std::vector<std::string>& pieces);
