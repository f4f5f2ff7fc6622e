#include "imagepack.h"

#include <cstring>

namespace tarnby {

size_t PackImage(const uint8_t* stored, size_t length, size_t slots, uint8_t* out, size_t& entries) {
  entries = 0;
  const size_t mapSize = (slots + 3) / 4;
  std::memset(out, 0, mapSize);
  uint8_t* p = out + mapSize;
  bool allZero = true;
  for (size_t s = 0; s < slots; ++s) {
    const size_t offset = s * kItemSize;
    const uint8_t* record = stored + offset;
    uint8_t completed[kItemSize] = {};
    if (offset + kItemSize > length) {
      // The value ends before or inside this record: the rest of it is zero.
      if (offset < length) std::memcpy(completed, record, length - offset);
      record = completed;
    }
    uint64_t head;
    uint16_t tail;
    std::memcpy(&head, record, sizeof head);
    std::memcpy(&tail, record + sizeof head, sizeof tail);
    if ((head | tail) == 0) continue;  // kZeroSlot
    allZero = false;
    SlotKind kind = kFilledSlot;
    if (head != ~uint64_t(0) || tail != 0xFFFF) {
      kind = kStoredSlot;
      std::memcpy(p, record, kItemSize);
      p += kItemSize;
      if (TakesPartInScan(ItemSerial(record))) ++entries;
    }
    out[s / 4] |= kind << (2 * (s % 4));
  }
  return allZero ? 0 : static_cast<size_t>(p - out);
}

void UnpackImage(const uint8_t* packed, size_t size, uint8_t* image, size_t slots) {
  if (size == 0) {
    std::memset(image, 0, slots * kItemSize);
    return;
  }
  for (size_t s = 0; s < slots; ++s)
    std::memset(image + s * kItemSize, (packed[s / 4] >> (2 * (s % 4)) & 3) == kFilledSlot ? 0xFF : 0, kItemSize);
  ForEachStoredSlot(packed, size, slots,
                    [&](size_t s, const uint8_t* record) { std::memcpy(image + s * kItemSize, record, kItemSize); });
}

}  // namespace tarnby
