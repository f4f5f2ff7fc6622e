/*
 * Keeps packed images in 1 MiB blocks that are never moved or freed while the store lives, so
 * every PackedImage pointer stays valid. Keep packs straight into the last block after Reserve
 * secures room for the largest packing, then counts only the bytes used. Replace overwrites in
 * place when the new form is no larger, else copies it to fresh room.
 */
#include "imagestore.h"

#include <cstring>

namespace tarnby {
namespace {

const size_t kBlockSize = 1 << 20;

}  // namespace

PackedImage ImageStore::Keep(const uint8_t* stored, size_t length, size_t slots) {
  // Packed straight into the store, where it takes only the room it needs.
  Reserve(MaxPackedSize(slots));
  PackedImage image;
  const size_t size = PackImage(stored, length, slots, blocks_.back().get() + used_);
  if (size == 0) return image;
  image.bytes = blocks_.back().get() + used_;
  image.size = static_cast<uint16_t>(size);
  used_ += size;
  return image;
}

void ImageStore::Replace(PackedImage& packed, const uint8_t* image, size_t slots) {
  // Sized for a warehouse: 120 slots pack to at most 30 + 1200 = 1230 bytes.
  uint8_t repacked[MaxPackedSize(kWarehouseSlots)];
  const size_t size = PackImage(image, slots * kItemSize, slots, repacked);
  if (size > packed.size) {
    packed = Copy(repacked, size);
    return;
  }
  std::memcpy(packed.bytes, repacked, size);
  packed.size = static_cast<uint16_t>(size);
}

void ImageStore::Reserve(size_t size) {
  if (!blocks_.empty() && used_ + size <= kBlockSize) return;
  blocks_.emplace_back(new uint8_t[kBlockSize]);  // no need to clear: every byte is written before use
  used_ = 0;
}

PackedImage ImageStore::Copy(const uint8_t* packed, size_t size) {
  PackedImage image;
  if (size == 0) return image;
  Reserve(size);
  image.bytes = blocks_.back().get() + used_;
  image.size = static_cast<uint16_t>(size);
  std::memcpy(image.bytes, packed, size);
  used_ += size;
  return image;
}

}  // namespace tarnby
