#include "imagepack.h"

#include <cstring>

#include "itemrules.h"

namespace tarnby {
namespace {

const char kZeroSlot = 0, kFilledSlot = 1, kStoredSlot = kPackedStoredSlot;

bool AllBytes(const uint8_t* record, uint8_t value) {
  for (size_t i = 0; i < kItemSize; ++i)
    if (record[i] != value) return false;
  return true;
}

}  // namespace

std::string PackImage(const uint8_t* image, size_t slots) {
  bool allZero = true;
  for (size_t i = 0; i < slots * kItemSize && allZero; ++i) allZero = image[i] == 0;
  if (allZero) return std::string();
  std::string packed;
  size_t stored = 0;
  for (size_t s = 0; s < slots; ++s)
    if (!AllBytes(image + s * kItemSize, 0) && !AllBytes(image + s * kItemSize, 0xFF)) ++stored;
  packed.reserve(slots + stored * kItemSize);
  for (size_t s = 0; s < slots; ++s) {
    const uint8_t* record = image + s * kItemSize;
    if (AllBytes(record, 0)) {
      packed += kZeroSlot;
    } else if (AllBytes(record, 0xFF)) {
      packed += kFilledSlot;
    } else {
      packed += kStoredSlot;
      packed.append(reinterpret_cast<const char*>(record), kItemSize);
    }
  }
  return packed;
}

void UnpackImage(const std::string& packed, uint8_t* image, size_t slots) {
  if (packed.empty()) {
    std::memset(image, 0, slots * kItemSize);
    return;
  }
  const char* p = packed.data();
  for (size_t s = 0; s < slots; ++s) {
    uint8_t* record = image + s * kItemSize;
    const char kind = *p++;
    if (kind == kStoredSlot) {
      std::memcpy(record, p, kItemSize);
      p += kItemSize;
    } else {
      std::memset(record, kind == kFilledSlot ? 0xFF : 0, kItemSize);
    }
  }
}

}  // namespace tarnby
