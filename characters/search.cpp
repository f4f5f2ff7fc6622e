#include "search.h"

#include "stringlist.h"

int FindCharacterEntry(const std::vector<std::string>& entries, const std::string& text) {
  for (size_t i = 0; i < entries.size(); ++i)
    if (corekit::SameText(entries[i], text)) return static_cast<int>(i);
  return -1;
}

int FindThroughCandidates(const std::string& text, const std::function<int(int after)>& nextCandidate,
                          const std::function<std::string(int index)>& entryAt) {
  // Every entry equal by our rule is equal by the list's wider one, so the candidates, taken in list order
  // until the search comes round to the top again, hold the first entry equal by ours.
  for (int after = -1;;) {
    const int at = nextCandidate(after);
    if (at <= after) return -1;
    if (corekit::SameText(entryAt(at), text)) return at;
    after = at;
  }
}

uint32_t ElapsedTicks(uint32_t start, uint32_t now) { return now - start; }
