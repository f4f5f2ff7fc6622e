#include "itemrules.h"

#include <cstring>

namespace tarnby {

uint32_t ItemSerial(const uint8_t* item) {
  return (uint32_t(item[3]) << 24) | (uint32_t(item[4]) << 16) | (uint32_t(item[5]) << 8) | uint32_t(item[6]);
}

uint32_t ItemSortKey(const uint8_t* item) {
  return (uint32_t(item[6]) << 24) | (uint32_t(item[5]) << 16) | (uint32_t(item[4]) << 8) | uint32_t(item[3]);
}

bool IsSameItem(const uint8_t* a, const uint8_t* b) {
  return a[0] == b[0] && std::memcmp(a + 3, b + 3, 4) == 0;
}

bool TakesPartInScan(uint32_t serial) { return serial != kNoSerial && serial != kEmptySlot; }

void WipeSlot(uint8_t* image, size_t slot) { std::memset(image + slot * kItemSize, 0xFF, kItemSize); }

bool TakesStoredValue(size_t length, size_t imageBytes) { return length >= 1 && length <= imageBytes; }

}  // namespace tarnby
