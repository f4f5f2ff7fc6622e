#include "scan.h"

#include <algorithm>

#include "imagepack.h"
#include "itemrules.h"

namespace tarnby {
namespace {

// Calls visit(slot, item) for every slot of a packed image whose serial takes part in the scan: only stored
// slots can hold one.
template <typename Visit>
void ForEachEntry(const PackedImage& packed, size_t slots, Visit visit) {
  ForEachStoredSlot(packed.bytes, packed.size, slots, [&](size_t s, const uint8_t* item) {
    if (TakesPartInScan(ItemSerial(item))) visit(s, item);
  });
}

// Calls visit(inWarehouse, row, slot, item) for every entry, in collection order.
template <typename Visit>
void ForEachEntry(const std::vector<WarehouseRecord>& warehouses, const std::vector<CharacterRecord>& characters,
                  Visit visit) {
  for (size_t w = 0; w < warehouses.size(); ++w)
    ForEachEntry(warehouses[w].Items, kWarehouseSlots, [&](size_t s, const uint8_t* item) { visit(1, w, s, item); });
  for (size_t c = 0; c < characters.size(); ++c)
    ForEachEntry(characters[c].Inventory, kInventorySlots,
                 [&](size_t s, const uint8_t* item) { visit(0, c, s, item); });
}

// An in-place radix sort on the key's bytes, most significant first (no second array: the keys are most of
// the run's memory), finishing small ranges by insertion, which makes the comparisons counted.
class KeySorter {
 public:
  explicit KeySorter(const std::function<void(uint32_t)>& onProgress) : onProgress_(onProgress) {}

  void Sort(uint32_t* keys, size_t n, int shift) {
    if (n < kInsertionBelow) {
      Insert(keys, n);
      return;
    }
    size_t count[256] = {}, start[256], next[256];
    for (size_t i = 0; i < n; ++i) ++count[(keys[i] >> shift) & 0xFF];
    for (size_t d = 0, at = 0; d < 256; at += count[d], ++d) start[d] = next[d] = at;
    // Every key is swapped straight into the range of its byte.
    for (size_t d = 0; d < 256; ++d) {
      const size_t end = start[d] + count[d];
      while (next[d] < end) {
        uint32_t key = keys[next[d]];
        for (size_t kd = (key >> shift) & 0xFF; kd != d; kd = (key >> shift) & 0xFF) std::swap(key, keys[next[kd]++]);
        keys[next[d]++] = key;
      }
    }
    if (shift == 0) return;
    for (size_t d = 0; d < 256; ++d)
      if (count[d] > 1) Sort(keys + start[d], count[d], shift - 8);
  }

  uint32_t comparisons() const { return comparisons_; }

 private:
  static const size_t kInsertionBelow = 32;

  bool Less(uint32_t a, uint32_t b) {
    if ((++comparisons_ & 0xFFFF) == 0) onProgress_(comparisons_);
    return a < b;
  }

  void Insert(uint32_t* keys, size_t n) {
    for (size_t i = 1; i < n; ++i) {
      const uint32_t key = keys[i];
      size_t j = i;
      for (; j > 0 && Less(key, keys[j - 1]); --j) keys[j] = keys[j - 1];
      keys[j] = key;
    }
  }

  const std::function<void(uint32_t)>& onProgress_;
  uint32_t comparisons_ = 0;
};

// A quick test that a key is none of a few: a bit per hash of the key.
class KeyFilter {
 public:
  explicit KeyFilter(const std::vector<uint32_t>& keys) : bits_(kBits / 64) {
    for (uint32_t key : keys) bits_[Hash(key) / 64] |= uint64_t(1) << (Hash(key) % 64);
  }
  bool MayHold(uint32_t key) const { return bits_[Hash(key) / 64] >> (Hash(key) % 64) & 1; }

 private:
  static const uint32_t kBits = 1 << 20;
  static uint32_t Hash(uint32_t key) { return (key * 2654435761u) >> 12; }

  std::vector<uint64_t> bits_;
};

}  // namespace

std::vector<uint32_t> CollectSortKeys(const std::vector<WarehouseRecord>& warehouses,
                                      const std::vector<CharacterRecord>& characters, size_t expected) {
  std::vector<uint32_t> keys;
  keys.reserve(expected);
  ForEachEntry(warehouses, characters,
               [&](int, size_t, size_t, const uint8_t* item) { keys.push_back(ItemSortKey(item)); });
  return keys;
}

uint32_t SortKeys(std::vector<uint32_t>& keys, const std::function<void(uint32_t)>& onProgress) {
  KeySorter sorter(onProgress);
  sorter.Sort(keys.data(), keys.size(), 24);
  return sorter.comparisons();
}

std::vector<FoundItem> CollectCopies(const std::vector<uint32_t>& sortedKeys,
                                     const std::vector<WarehouseRecord>& warehouses,
                                     const std::vector<CharacterRecord>& characters) {
  std::vector<uint32_t> repeated;
  for (size_t i = 1; i < sortedKeys.size(); ++i)
    if (sortedKeys[i] == sortedKeys[i - 1] && (repeated.empty() || repeated.back() != sortedKeys[i]))
      repeated.push_back(sortedKeys[i]);
  std::vector<FoundItem> copies;
  if (repeated.empty()) return copies;
  const KeyFilter filter(repeated);
  ForEachEntry(warehouses, characters, [&](int inWarehouse, size_t row, size_t slot, const uint8_t* item) {
    const uint32_t key = ItemSortKey(item);
    if (filter.MayHold(key) && std::binary_search(repeated.begin(), repeated.end(), key))
      copies.push_back(FoundItem{key, static_cast<uint32_t>(row), item[0], static_cast<uint8_t>(slot),
                                 static_cast<uint8_t>(inWarehouse)});
  });
  // Collected in collection order, which the stable sort keeps among equal keys and first bytes.
  std::stable_sort(copies.begin(), copies.end(), [](const FoundItem& a, const FoundItem& b) {
    return a.sortKey != b.sortKey ? a.sortKey < b.sortKey : a.firstByte < b.firstByte;
  });
  return copies;
}

bool IsSameItem(const FoundItem& a, const FoundItem& b) { return a.firstByte == b.firstByte && a.sortKey == b.sortKey; }

void CheckDupes(const std::vector<uint32_t>& sortedKeys, const std::vector<FoundItem>& copies,
                const std::function<void(uint32_t pass, uint32_t n)>& onPass,
                const std::function<void(const std::vector<CopyPair>&)>& onPairs) {
  const uint32_t n = static_cast<uint32_t>(sortedKeys.size());
  size_t c = 0;  // the first copy not yet passed
  for (uint32_t i = 0; i < n;) {
    if (c == copies.size() || copies[c].sortKey != sortedKeys[i]) {
      onPass(i++, n);
      continue;
    }
    // The copies of this key, in the places its keys take in sorted order.
    size_t end = c;
    while (end < copies.size() && copies[end].sortKey == sortedKeys[i]) ++end;
    std::vector<CopyPair> pairs;
    for (size_t a = c; a < end && i < n; ++a, ++i) {
      onPass(i, n);
      for (size_t b = a + 1; b < end && IsSameItem(copies[a], copies[b]); ++b)
        pairs.push_back({&copies[a], &copies[b]});
    }
    if (!pairs.empty()) onPairs(pairs);
    c = end;
  }
  onPass(n, n);
}

}  // namespace tarnby
