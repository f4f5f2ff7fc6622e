#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Index of the first entry equal to text when only the letters a to z differ in case, or -1.
int FindCharacterEntry(const std::vector<std::string>& entries, const std::string& text);

// The same first entry, found in a list through its own search, which passes over many entries fast but takes
// entries as equal by a wider rule than this one (letter case of every alphabet ignored, say): each entry it
// finds is checked. nextCandidate(after) gives the first entry after index `after` (-1: from the top) that the
// list's search takes as equal, starting at the top again after the last, or -1 when none; entryAt reads one.
int FindThroughCandidates(const std::string& text, const std::function<int(int after)>& nextCandidate,
                          const std::function<std::string(int index)>& entryAt);
// The same for the first entry that equal takes, by a rule no wider than the list's own.
int FindThroughCandidates(const std::function<bool(const std::string& entry)>& equal,
                          const std::function<int(int after)>& nextCandidate,
                          const std::function<std::string(int index)>& entryAt);

// Milliseconds between two readings of the system tick count, right across its wrap at 2^32.
uint32_t ElapsedTicks(uint32_t start, uint32_t now);
