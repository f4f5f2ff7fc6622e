#include "itemcopies.h"

#include <algorithm>

namespace tarnby {

ItemCopies::ItemCopies(const std::vector<CopyPair>& pairs) {
  for (const CopyPair& pair : pairs) {
    copies_.push_back(pair.first);
    copies_.push_back(pair.second);
  }
  // An item of k copies comes in k(k - 1) / 2 pairs: sorted once rather than searched for every pair.
  std::sort(copies_.begin(), copies_.end());
  copies_.erase(std::unique(copies_.begin(), copies_.end()), copies_.end());
  wiped_.assign(copies_.size(), false);
}

std::vector<const FoundItem*> ItemCopies::NotWiped(const FoundItem* leftOut) const {
  std::vector<const FoundItem*> left;
  for (size_t i = 0; i < copies_.size(); ++i)
    if (!wiped_[i] && copies_[i] != leftOut) left.push_back(copies_[i]);
  return left;
}

size_t ItemCopies::IndexOf(const FoundItem& copy) const {
  return std::lower_bound(copies_.begin(), copies_.end(), &copy) - copies_.begin();
}

}  // namespace tarnby
