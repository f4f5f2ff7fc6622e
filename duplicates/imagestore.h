#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "imagepack.h"

// Where the run keeps every loaded image, packed: in large blocks rather than one allocation per row, which
// with hundreds of thousands of rows costs both time and memory.
namespace tarnby {

// A packed image (see imagepack.h) in the store; size 0: all zero, or no value taken.
struct PackedImage {
  uint8_t* bytes = nullptr;
  uint16_t size = 0;
};

class ImageStore {
 public:
  // Packs the image that a stored value fills (see PackImage) and keeps it.
  PackedImage Keep(const uint8_t* stored, size_t length, size_t slots);
  // Packs a changed image in place of the old one (a wiped slot packs smaller than the item it held).
  void Replace(PackedImage& packed, const uint8_t* image, size_t slots);

 private:
  // Makes sure the last block has room for size more bytes.
  void Reserve(size_t size);
  PackedImage Copy(const uint8_t* packed, size_t size);

  std::vector<std::unique_ptr<uint8_t[]>> blocks_;
  size_t used_ = 0;  // bytes used of the last block
};

}  // namespace tarnby
