#pragma once
#include <cstddef>
#include <cstdint>

// The stored item format: images are runs of 10-byte item records with no header.
namespace tarnby {

const size_t kItemSize = 10;
const size_t kInventorySlots = 76;
const size_t kWarehouseSlots = 120;
const size_t kInventoryBytes = kInventorySlots * kItemSize;  // 760
const size_t kWarehouseBytes = kWarehouseSlots * kItemSize;  // 1200

const uint32_t kNoSerial = 0x00000000;
const uint32_t kEmptySlot = 0xFFFFFFFF;

// The first three are asked millions of times in a scan: they are defined here, where callers can inline them.

// Bytes 3-6, most significant byte first.
inline uint32_t ItemSerial(const uint8_t* item) {
  return (uint32_t(item[3]) << 24) | (uint32_t(item[4]) << 16) | (uint32_t(item[5]) << 8) | uint32_t(item[6]);
}
// Bytes 3-6, least significant byte first: the serial's bytes reversed.
inline uint32_t ItemSortKey(const uint8_t* item) {
  return (uint32_t(item[6]) << 24) | (uint32_t(item[5]) << 16) | (uint32_t(item[4]) << 8) | uint32_t(item[3]);
}
// Serials 0 (no serial) and 0xFFFFFFFF (empty slot) stay out of the scan.
inline bool TakesPartInScan(uint32_t serial) { return serial != kNoSerial && serial != kEmptySlot; }
// Equal first byte and equal bytes 3-6.
bool IsSameItem(const uint8_t* a, const uint8_t* b);
// Sets the slot's ten bytes to 0xFF.
void WipeSlot(uint8_t* image, size_t slot);
// A stored value of 1 to imageBytes bytes is taken: it fills the image from offset 0 and the rest stays zero.
// Any other (empty, or longer than the image) is not: the image stays all zero.
bool TakesStoredValue(size_t length, size_t imageBytes);

}  // namespace tarnby
