#include "search.h"

#include "stringlist.h"

int FindCharacterEntry(const std::vector<std::string>& entries, const std::string& text) {
  for (size_t i = 0; i < entries.size(); ++i)
    if (corekit::SameText(entries[i], text)) return static_cast<int>(i);
  return -1;
}

uint32_t ElapsedTicks(uint32_t start, uint32_t now) { return now - start; }
