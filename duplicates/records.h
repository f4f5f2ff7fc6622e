#pragma once
#include <cstdint>
#include <string>

#include "imagestore.h"

// What the scan holds in memory: one record per loaded row and one entry per occupied item slot.
// Images are kept packed (see imagepack.h): the scan holds every row at once, and most slots are empty.
namespace tarnby {

struct CharacterRecord {
  PackedImage Inventory;
  std::string Name;
  std::string AccountID;
};

struct WarehouseRecord {
  PackedImage Items;
  std::string AccountID;
};

// One collected slot that may hold a copy: what the comparison and the log need of the item, and where it lies.
struct FoundItem {
  uint32_t sortKey;     // bytes 3-6 of the item, least significant first (the serial's bytes reversed)
  uint32_t row;         // index of the warehouse or character record
  uint8_t firstByte;    // byte 0 of the item
  uint8_t slot;         // record number inside the image
  uint8_t inWarehouse;  // 1: warehouse image, 0: inventory image
};

}  // namespace tarnby
