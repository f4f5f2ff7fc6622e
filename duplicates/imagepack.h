#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "itemrules.h"

// A lossless compact form of an item image: a map of two bits per slot (all zero, all 0xFF, or stored),
// then the ten bytes of each stored slot in slot order. An all-zero image packs to nothing.
namespace tarnby {

// The room a packed image of this many slots may need.
constexpr size_t MaxPackedSize(size_t slots) { return (slots + 3) / 4 + slots * kItemSize; }

// Packs, in one pass, the image that a stored value fills: its length bytes from offset 0 and zero bytes after
// them (length at most slots * 10). out has room for MaxPackedSize(slots). Returns the packed size, 0 for an
// all-zero image.
size_t PackImage(const uint8_t* stored, size_t length, size_t slots, uint8_t* out);
void UnpackImage(const uint8_t* packed, size_t size, uint8_t* image, size_t slots);

enum SlotKind : uint8_t { kZeroSlot = 0, kFilledSlot = 1, kStoredSlot = 2 };

// Calls visit(slot) for every slot that a map marks stored, in slot order.
template <typename Visit>
void ForEachStoredSlotOfMap(const uint8_t* map, size_t slots, Visit visit) {
  const size_t mapSize = (slots + 3) / 4;
  // A word (32 slots) at a time, going straight from one stored slot to the next: most slots are not stored,
  // and a scan walks every image. Windows is little-endian: the word's bits are the map's in order.
  for (size_t at = 0; at < mapSize; at += 8) {
    uint64_t word = 0;
    if (mapSize - at >= 8) {
      std::memcpy(&word, map + at, 8);
    } else {
      for (size_t b = 0; b < mapSize - at; ++b) word |= uint64_t(map[at + b]) << (8 * b);
    }
    // Kind kStoredSlot (binary 10): the high bit of a slot's pair set, its low bit clear.
    static_assert(kStoredSlot == 2, "the mask below picks kind 2");
    for (uint64_t stored = word & ~(word << 1) & 0xAAAAAAAAAAAAAAAAull; stored != 0; stored &= stored - 1)
      visit(at * 4 + __builtin_ctzll(stored) / 2);
  }
}

// Calls visit(slot, record) for every stored slot of a packed image, in slot order, without unpacking it.
template <typename Visit>
void ForEachStoredSlot(const uint8_t* packed, size_t size, size_t slots, Visit visit) {
  if (size == 0) return;
  const uint8_t* record = packed + (slots + 3) / 4;
  ForEachStoredSlotOfMap(packed, slots, [&](size_t s) {
    visit(s, record);
    record += kItemSize;
  });
}

}  // namespace tarnby
