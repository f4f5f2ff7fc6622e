/*
 * Item record rules: one item means equal byte 0 and serial bytes 3-6, and a wiped slot holds
 * 0xFF.
 */
#include "itemrules.h"

#include <cstring>

namespace tarnby {

bool IsSameItem(const uint8_t* a, const uint8_t* b) { return a[0] == b[0] && std::memcmp(a + 3, b + 3, 4) == 0; }

void WipeSlot(uint8_t* image, size_t slot) { std::memset(image + slot * kItemSize, 0xFF, kItemSize); }

bool TakesStoredValue(size_t length, size_t imageBytes) { return length >= 1 && length <= imageBytes; }

}  // namespace tarnby
