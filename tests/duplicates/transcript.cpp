/*
 * Builds one regular expression from the pieces, escaping literal text and expanding the two
 * markers, then matches the whole output against it.
 */
#include "transcript.h"

#include <regex>

const char* const kRefreshes = "\x01refreshes\x01";
const char* const kNumber = "\x01number\x01";

std::string Shown(const std::string& text) { return std::string(61, ' ') + text; }

bool MatchesTranscript(const std::string& output, const std::vector<std::string>& pieces) {
  std::string pattern;
  for (const std::string& piece : pieces) {
    if (piece == kRefreshes) {
      // Any number of earlier displays, each 61 blanks and a number, optionally followed by a
      // slash and a number or by the sort-count suffix.
      pattern += "(?: {61}[0-9]+(?:/[0-9]+| sort comparitions)?)*";
      continue;
    }
    if (piece == kNumber) {
      pattern += "[0-9]+";
      continue;
    }
    for (char c : piece) {
      if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) pattern += '\\';
      pattern += c;
    }
  }
  return std::regex_match(output, std::regex(pattern));
}
