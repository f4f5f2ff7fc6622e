#include "search.h"

namespace {
char LowerLetter(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool SameNameIgnoringLetterCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerLetter(a[i]) != LowerLetter(b[i])) return false;
  return true;
}

int FindCharacterEntry(const std::vector<std::string>& entries, const std::string& text) {
  for (size_t i = 0; i < entries.size(); ++i)
    if (SameNameIgnoringLetterCase(entries[i], text)) return static_cast<int>(i);
  return -1;
}

uint32_t ElapsedTicks(uint32_t start, uint32_t now) { return now - start; }
