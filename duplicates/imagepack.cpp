#include "imagepack.h"

#include <cstring>

namespace tarnby {

namespace {

// The kind of one record. No branch depends on its bytes: most images mix empty and stored slots at random.
inline uint32_t KindOf(const uint8_t* record) {
  uint64_t head;
  uint16_t tail;
  std::memcpy(&head, record, sizeof head);
  std::memcpy(&tail, record + sizeof head, sizeof tail);
  const uint32_t filled = (head & (tail | ~uint64_t(0xFFFF))) == ~uint64_t(0);
  const uint32_t zero = (head | tail) == 0;
  return filled * kFilledSlot + (!filled && !zero) * kStoredSlot;
}

}  // namespace

size_t PackImage(const uint8_t* stored, size_t length, size_t slots, uint8_t* out) {
  // First the map, four slots to a byte; then the stored slots' records, found from the map.
  const size_t mapSize = (slots + 3) / 4;
  const size_t whole = length / kItemSize < slots ? length / kItemSize : slots;  // records the value holds whole
  // Stays 0 while every slot is zero.
  uint32_t anyKind = 0;
  size_t s = 0;
  for (; s + 4 <= whole; s += 4) {
    const uint8_t* r = stored + s * kItemSize;
    const uint32_t four =
        KindOf(r) | KindOf(r + kItemSize) << 2 | KindOf(r + 2 * kItemSize) << 4 | KindOf(r + 3 * kItemSize) << 6;
    out[s / 4] = static_cast<uint8_t>(four);
    anyKind |= four;
  }
  if (s < slots) {
    // The last records the value reaches, the one it ends inside completed with zero bytes, fall into the next
    // four slots; every slot after them is zero.
    uint8_t rest[4 * kItemSize] = {};
    const size_t from = s * kItemSize;
    if (length > from) std::memcpy(rest, stored + from, length - from < sizeof rest ? length - from : sizeof rest);
    for (; s < slots; s += 4) {
      uint32_t four = 0;
      for (size_t k = 0; k < 4 && s + k < slots; ++k) four |= KindOf(rest + k * kItemSize) << (2 * k);
      out[s / 4] = static_cast<uint8_t>(four);
      anyKind |= four;
      std::memset(rest, 0, sizeof rest);
    }
  }
  uint8_t* p = out + mapSize;
  ForEachStoredSlotOfMap(out, slots, [&](size_t slot) {
    const uint8_t* record = stored + slot * kItemSize;
    uint8_t completed[kItemSize];
    if ((slot + 1) * kItemSize > length) {
      // Stored, so the value reaches into it: the record it ends inside.
      std::memset(completed, 0, kItemSize);
      std::memcpy(completed, record, length - slot * kItemSize);
      record = completed;
    }
    std::memcpy(p, record, kItemSize);
    p += kItemSize;
  });
  return anyKind == 0 ? 0 : static_cast<size_t>(p - out);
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
