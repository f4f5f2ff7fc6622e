#include "scan.h"

#include <algorithm>
#include <cstring>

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

// Calls visit(key) for the sort key of every entry.
template <typename Visit>
void ForEachKey(const std::vector<WarehouseRecord>& warehouses, const std::vector<CharacterRecord>& characters,
                Visit visit) {
  ForEachEntry(warehouses, characters, [&](int, size_t, size_t, const uint8_t* item) { visit(ItemSortKey(item)); });
}

// A radix sort on the key's bytes, most significant first. A range that fits a small buffer is finished there
// by passes over its lower bits, least significant first (the keys of millions of entries go into ranges of a
// few ten thousand); a larger one is split in place by its next byte (no second array for all the keys: they
// are most of the run's memory). Ranges of a few keys are finished by insertion, which makes the comparisons
// counted.
class KeySorter {
 public:
  explicit KeySorter(const std::function<void(uint32_t)>& onProgress) : onProgress_(onProgress) {}

  // Sorts n keys that agree above bit shift + 8 (shift 16: the keys of one most significant byte).
  void Sort(uint32_t* keys, size_t n, int shift) {
    if (n < kInsertionBelow) {
      Insert(keys, n);
      return;
    }
    if (n <= kBufferedUpTo) {
      SortBuffered(keys, n);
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
  static const size_t kBufferedUpTo = 1 << 17;  // 512 KiB of keys, and as much buffer: both stay in the cache
  static const int kMaxDigitBits = 12;

  // Sorts n keys through the buffer: one stable pass for each digit of the bits in which they differ, the least
  // significant first. Keys that count up share their high bits, so those need no pass.
  void SortBuffered(uint32_t* keys, size_t n) {
    uint32_t differ = 0;
    for (size_t i = 1; i < n; ++i) differ |= keys[i] ^ keys[0];
    if (differ == 0) return;
    const int low = __builtin_ctz(differ);
    const int bits = 32 - __builtin_clz(differ) - low;
    const int passes = (bits + kMaxDigitBits - 1) / kMaxDigitBits;
    const int digitBits = (bits + passes - 1) / passes;
    const uint32_t digitMask = (uint32_t(1) << digitBits) - 1;
    const size_t digits = size_t(1) << digitBits;
    if (buffer_.size() < n) buffer_.resize(n);
    uint32_t* from = keys;
    uint32_t* to = buffer_.data();
    for (int pass = 0; pass < passes; ++pass) {
      const int shift = low + pass * digitBits;
      uint32_t* next = counts_;
      std::fill(next, next + digits, 0);
      for (size_t i = 0; i < n; ++i) ++next[(from[i] >> shift) & digitMask];
      for (uint32_t d = 0, at = 0; d < digits; ++d) {
        const uint32_t count = next[d];
        next[d] = at;
        at += count;
      }
      for (size_t i = 0; i < n; ++i) to[next[(from[i] >> shift) & digitMask]++] = from[i];
      std::swap(from, to);
    }
    if (from != keys) std::memcpy(keys, from, n * sizeof *keys);
  }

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
  std::vector<uint32_t> buffer_;
  uint32_t counts_[1 << kMaxDigitBits];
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

std::vector<uint32_t> CollectSortedKeys(const std::vector<WarehouseRecord>& warehouses,
                                        const std::vector<CharacterRecord>& characters,
                                        const std::function<void(uint32_t)>& onProgress, uint32_t& comparisons) {
  // One walk counts the keys of each most significant byte, the next puts every key into the range of its byte.
  size_t start[257] = {};
  ForEachKey(warehouses, characters, [&](uint32_t key) { ++start[(key >> 24) + 1]; });
  for (size_t d = 0; d < 256; ++d) start[d + 1] += start[d];
  std::vector<uint32_t> keys(start[256]);
  size_t next[256];
  std::copy(start, start + 256, next);
  ForEachKey(warehouses, characters, [&](uint32_t key) { keys[next[key >> 24]++] = key; });
  KeySorter sorter(onProgress);
  for (size_t d = 0; d < 256; ++d) sorter.Sort(keys.data() + start[d], start[d + 1] - start[d], 16);
  comparisons = sorter.comparisons();
  return keys;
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
