#include "scan.h"

#include <algorithm>

#include "imagepack.h"
#include "itemrules.h"

namespace tarnby {
namespace {

// Walks a packed image (see imagepack.h) without unpacking it: only stored slots can hold a serial
// that takes part. With out == nullptr only counts.
size_t CollectImage(const std::string& packed, size_t slots, uint32_t row, uint8_t inWarehouse,
                    std::vector<FoundItem>* out) {
  if (packed.empty()) return 0;  // no value taken: nothing to collect
  size_t found = 0;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(packed.data());
  for (size_t s = 0; s < slots; ++s) {
    if (*p++ != kPackedStoredSlot) continue;
    const uint8_t* item = p;
    p += kItemSize;
    const uint32_t serial = ItemSerial(item);
    if (!TakesPartInScan(serial)) continue;
    ++found;
    if (out) out->push_back(FoundItem{serial, row, item[0], static_cast<uint8_t>(s), inWarehouse});
  }
  return found;
}

uint32_t SortKey(const FoundItem& e) {
  return ((e.serial & 0xFF) << 24) | ((e.serial & 0xFF00) << 8) | ((e.serial >> 8) & 0xFF00) | (e.serial >> 24);
}

}  // namespace

std::vector<FoundItem> CollectFoundItems(const std::vector<WarehouseRecord>& warehouses,
                                         const std::vector<CharacterRecord>& characters) {
  // Counted first, so the array is created once at its final size.
  size_t count = 0;
  for (const WarehouseRecord& w : warehouses) count += CollectImage(w.Items, kWarehouseSlots, 0, 1, nullptr);
  for (const CharacterRecord& c : characters) count += CollectImage(c.Inventory, kInventorySlots, 0, 0, nullptr);
  std::vector<FoundItem> entries;
  entries.reserve(count);
  for (size_t w = 0; w < warehouses.size(); ++w)
    CollectImage(warehouses[w].Items, kWarehouseSlots, static_cast<uint32_t>(w), 1, &entries);
  for (size_t c = 0; c < characters.size(); ++c)
    CollectImage(characters[c].Inventory, kInventorySlots, static_cast<uint32_t>(c), 0, &entries);
  return entries;
}

bool IsSameItem(const FoundItem& a, const FoundItem& b) { return a.firstByte == b.firstByte && a.serial == b.serial; }

uint32_t SortFoundItems(std::vector<FoundItem>& entries, const std::function<void(uint32_t)>& onProgress) {
  uint32_t comparisons = 0;
  std::sort(entries.begin(), entries.end(), [&](const FoundItem& a, const FoundItem& b) {
    if ((++comparisons & 0xFFFF) == 0) onProgress(comparisons);
    const uint32_t ka = SortKey(a), kb = SortKey(b);
    if (ka != kb) return ka < kb;
    if (a.firstByte != b.firstByte) return a.firstByte < b.firstByte;
    // Collection order: warehouses before inventories, then row, then slot.
    if (a.inWarehouse != b.inWarehouse) return a.inWarehouse > b.inWarehouse;
    if (a.row != b.row) return a.row < b.row;
    return a.slot < b.slot;
  });
  return comparisons;
}

void CheckDupes(const std::vector<FoundItem>& entries, const std::function<void(uint32_t pass, uint32_t n)>& onPass,
                const std::function<void(const FoundItem&, const FoundItem&)>& onPair) {
  const uint32_t n = static_cast<uint32_t>(entries.size());
  for (uint32_t i = 0; i <= n; ++i) {
    onPass(i, n);
    for (uint32_t j = i + 1; j < n; ++j) {
      if (!IsSameItem(entries[j], entries[i])) break;
      onPair(entries[i], entries[j]);
    }
  }
}

}  // namespace tarnby
