#pragma once
#include <cstdint>
#include <string>
#include <vector>

// What the scan holds in memory: one record per loaded row and one entry per occupied item slot.
// Images are kept packed (see imagepack.h): the scan holds every row at once, and most slots are empty.
namespace tarnby {

struct CharacterRecord {
  std::string Inventory;  // packed inventory image
  std::string Name;
  std::string AccountID;
};

struct WarehouseRecord {
  std::string Items;  // packed warehouse image
  std::string AccountID;
};

// One collected slot: what the comparison and the log need of the item, and where it lies.
struct FoundItem {
  uint32_t serial;      // bytes 3-6 of the item, most significant first
  uint32_t row;         // index of the warehouse or character record
  uint8_t firstByte;    // byte 0 of the item
  uint8_t slot;         // record number inside the image
  uint8_t inWarehouse;  // 1: warehouse image, 0: inventory image
};
// Millions of entries are held at once: keep each at 12 bytes on both builds.
static_assert(sizeof(FoundItem) == 12, "FoundItem grew");

}  // namespace tarnby
