#include "search.h"

#include "stringlist.h"

int FindCharacterEntry(const std::vector<std::string>& entries, const std::string& text) {
  for (size_t i = 0; i < entries.size(); ++i)
    if (corekit::SameText(entries[i], text)) return static_cast<int>(i);
  return -1;
}

int FindThroughCandidates(const std::string& text, const std::function<int(int after)>& nextCandidate,
                          const std::function<std::string(int index)>& entryAt) {
  return FindThroughCandidates([&](const std::string& entry) { return corekit::SameText(entry, text); }, nextCandidate,
                               entryAt);
}

int FindThroughCandidates(const std::function<bool(const std::string& entry)>& equal,
                          const std::function<int(int after)>& nextCandidate,
                          const std::function<std::string(int index)>& entryAt) {
  // Every entry that equal takes the list's search takes as well, so the candidates, taken in list order until
  // the search comes round to the top again, hold the first entry that equal takes.
  for (int after = -1;;) {
    const int at = nextCandidate(after);
    if (at <= after) return -1;
    if (equal(entryAt(at))) return at;
    after = at;
  }
}

uint32_t ElapsedTicks(uint32_t start, uint32_t now) { return now - start; }
