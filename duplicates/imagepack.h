#pragma once
#include <cstddef>
#include <cstdint>

#include "itemrules.h"

// A lossless compact form of an item image: a map of two bits per slot (all zero, all 0xFF, or stored),
// then the ten bytes of each stored slot in slot order. An all-zero image packs to nothing.
namespace tarnby {

// The room a packed image of this many slots may need.
constexpr size_t MaxPackedSize(size_t slots) { return (slots + 3) / 4 + slots * kItemSize; }

// Packs, in one pass, the image that a stored value fills: its length bytes from offset 0 and zero bytes after
// them (length at most slots * 10). out has room for MaxPackedSize(slots). Returns the packed size, 0 for an
// all-zero image; entries receives the number of slots whose serial takes part in the scan.
size_t PackImage(const uint8_t* stored, size_t length, size_t slots, uint8_t* out, size_t& entries);
void UnpackImage(const uint8_t* packed, size_t size, uint8_t* image, size_t slots);

enum SlotKind : uint8_t { kZeroSlot = 0, kFilledSlot = 1, kStoredSlot = 2 };

// Calls visit(slot, record) for every stored slot of a packed image, in slot order, without unpacking it.
template <typename Visit>
void ForEachStoredSlot(const uint8_t* packed, size_t size, size_t slots, Visit visit) {
  if (size == 0) return;
  const uint8_t* record = packed + (slots + 3) / 4;
  for (size_t s = 0; s < slots; ++s) {
    if ((packed[s / 4] >> (2 * (s % 4)) & 3) != kStoredSlot) continue;
    visit(s, record);
    record += kItemSize;
  }
}

}  // namespace tarnby
