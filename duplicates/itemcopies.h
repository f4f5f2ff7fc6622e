#pragma once
#include <vector>

#include "records.h"
#include "scan.h"

namespace tarnby {

// The copies of one item while the run logs and wipes them, and which of them are wiped so far: every copy
// is in the log before the first is wiped, so a run that stops there can name those the database still holds.
class ItemCopies {
 public:
  // The copies that the pairs name, each once; they point into one array, in its order.
  explicit ItemCopies(const std::vector<CopyPair>& pairs);

  void MarkWiped(const FoundItem& copy) { wiped_[IndexOf(copy)] = true; }
  bool IsWiped(const FoundItem& copy) const { return wiped_[IndexOf(copy)]; }
  // Every copy not wiped but the one left out (none when null), in order.
  std::vector<const FoundItem*> NotWiped(const FoundItem* leftOut) const;

 private:
  size_t IndexOf(const FoundItem& copy) const;

  std::vector<const FoundItem*> copies_;
  std::vector<bool> wiped_;
};

}  // namespace tarnby
