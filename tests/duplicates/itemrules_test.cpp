// The item rules on single records and images.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "imagepack.h"
#include "itemrules.h"
#include "scan.h"

namespace {

using tarnby::kItemSize;

std::vector<uint8_t> Record(uint8_t first, uint8_t b3, uint8_t b4, uint8_t b5, uint8_t b6, uint8_t other = 0x42) {
  return {first, other, other, b3, b4, b5, b6, other, other, other};
}

TEST(ItemRules, SerialAndSortKey) {
  struct Case {
    std::vector<uint8_t> item;
    uint32_t serial;
    uint32_t key;
    bool scanned;
  };
  const Case cases[] = {
      {Record(1, 0x00, 0x00, 0x01, 0x02), 0x00000102, 0x02010000, true},
      {Record(1, 0x00, 0x00, 0x02, 0x01), 0x00000201, 0x01020000, true},
      {Record(9, 0x12, 0x34, 0x56, 0x78), 0x12345678, 0x78563412, true},
      {Record(1, 0x00, 0x00, 0x00, 0x00), 0x00000000, 0x00000000, false},  // no serial
      {Record(0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF), 0x00000000, 0, false},  // whatever the rest holds
      {Record(1, 0xFF, 0xFF, 0xFF, 0xFF), 0xFFFFFFFF, 0xFFFFFFFF, false},  // empty slot, other bytes not 0xFF
      {Record(1, 0xFF, 0xFF, 0xFF, 0xFE), 0xFFFFFFFE, 0xFEFFFFFF, true},
      {Record(1, 0x00, 0x00, 0x00, 0x01), 0x00000001, 0x01000000, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.serial, tarnby::ItemSerial(c.item.data()));
    EXPECT_EQ(c.key, tarnby::ItemSortKey(c.item.data()));
    EXPECT_EQ(c.scanned, tarnby::TakesPartInScan(tarnby::ItemSerial(c.item.data()))) << std::hex << c.serial;
  }
  // Serial 0x201 sorts before 0x102.
  EXPECT_LT(tarnby::ItemSortKey(Record(1, 0, 0, 2, 1).data()), tarnby::ItemSortKey(Record(1, 0, 0, 1, 2).data()));
}

TEST(ItemRules, SameItemNeedsFirstByteAndSerial) {
  struct Case {
    std::vector<uint8_t> a, b;
    bool same;
  };
  const Case cases[] = {
      {Record(5, 0x12, 0x34, 0x56, 0x78), Record(5, 0x12, 0x34, 0x56, 0x78), true},
      {Record(5, 0x12, 0x34, 0x56, 0x78), Record(6, 0x12, 0x34, 0x56, 0x78), false},
      {Record(5, 0x12, 0x34, 0x56, 0x78), Record(5, 0x12, 0x34, 0x56, 0x79), false},
      {Record(5, 0x12, 0x34, 0x56, 0x78, 0x00), Record(5, 0x12, 0x34, 0x56, 0x78, 0x99), true},  // rest ignored
  };
  for (const Case& c : cases) EXPECT_EQ(c.same, tarnby::IsSameItem(c.a.data(), c.b.data()));
  // Different first bytes with one serial share a sort key.
  EXPECT_EQ(tarnby::ItemSortKey(Record(5, 0x12, 0x34, 0x56, 0x78).data()),
            tarnby::ItemSortKey(Record(6, 0x12, 0x34, 0x56, 0x78).data()));
}

TEST(ItemRules, WipeSetsTheWholeSlotOnly) {
  for (size_t slot : {size_t(0), size_t(37), size_t(75)}) {
    std::vector<uint8_t> image(tarnby::kInventoryBytes, 0x11);
    tarnby::WipeSlot(image.data(), slot);
    for (size_t i = 0; i < image.size(); ++i) {
      const bool inSlot = i / kItemSize == slot;
      ASSERT_EQ(inSlot ? 0xFF : 0x11, image[i]) << "slot " << slot << " byte " << i;
    }
    tarnby::WipeSlot(image.data(), slot);  // wiping again changes nothing
    EXPECT_EQ(0x11, image[slot == 0 ? 10 : 0]);
  }
  std::vector<uint8_t> warehouse(tarnby::kWarehouseBytes, 0);
  tarnby::WipeSlot(warehouse.data(), 119);
  EXPECT_EQ(std::vector<uint8_t>(10, 0xFF), std::vector<uint8_t>(warehouse.begin() + 1190, warehouse.end()));
}

// The sort keys a run collects from a packed inventory (76 slots) or warehouse (120 slots): those of the stored slots
// whose serial takes part in the scan, sorted.
std::vector<uint32_t> CollectedKeys(std::vector<uint8_t>& packed, size_t size, size_t slots) {
  const tarnby::PackedImage image{packed.data(), static_cast<uint16_t>(size)};
  uint32_t comparisons = 0;
  if (slots == tarnby::kInventorySlots)
    return tarnby::CollectSortedKeys(
        {}, {{image, "n", "a"}}, [](uint32_t) {}, comparisons);
  return tarnby::CollectSortedKeys(
      {{image, "a"}}, {}, [](uint32_t) {}, comparisons);
}

// Packs a stored value and unpacks it again: the image it fills.
std::vector<uint8_t> FilledImage(const std::string& stored, size_t slots) {
  std::vector<uint8_t> packed(tarnby::MaxPackedSize(slots));
  const size_t size =
      tarnby::PackImage(reinterpret_cast<const uint8_t*>(stored.data()), stored.size(), slots, packed.data());
  EXPECT_LE(size, packed.size());
  std::vector<uint8_t> image(slots * kItemSize, 0x55);
  tarnby::UnpackImage(packed.data(), size, image.data(), slots);
  return image;
}

TEST(ItemRules, StoredValueTakenOnlyWhenItFits) {
  struct Case {
    size_t length;
    size_t imageBytes;
    bool taken;
  };
  const Case cases[] = {{0, 760, false},  {1, 760, true},    {15, 760, true},    {500, 760, true},
                        {760, 760, true}, {761, 760, false}, {1200, 1200, true}, {1201, 1200, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.taken, tarnby::TakesStoredValue(c.length, c.imageBytes)) << c.length;
    if (!c.taken) continue;
    // A value taken fills the image from offset 0; the rest stays zero.
    const std::vector<uint8_t> image = FilledImage(std::string(c.length, '\x07'), c.imageBytes / kItemSize);
    for (size_t i = 0; i < image.size(); ++i)
      ASSERT_EQ(i < c.length ? 0x07 : 0x00, image[i]) << c.length << " byte " << i;
  }
  // A 15-byte value: record 1's serial reads bytes 13 and 14 followed by two zero bytes.
  std::string stored(15, '\0');
  stored[13] = 0x12;
  stored[14] = 0x34;
  EXPECT_EQ(0x12340000u, tarnby::ItemSerial(FilledImage(stored, tarnby::kInventorySlots).data() + 10));
}

TEST(ImagePack, RoundTripKeepsEveryByte) {
  std::vector<std::vector<uint8_t>> images;
  images.push_back(std::vector<uint8_t>(tarnby::kWarehouseBytes, 0));     // all zero
  images.push_back(std::vector<uint8_t>(tarnby::kWarehouseBytes, 0xFF));  // all wiped
  std::vector<uint8_t> mixed(tarnby::kWarehouseBytes, 0xFF);
  for (size_t i = 0; i < 500; ++i) mixed[i] = static_cast<uint8_t>(i * 13);
  std::memset(mixed.data() + 600, 0, 25);  // a zero slot and a half-zero one
  mixed[1199] = 0xFE;                      // last slot almost wiped
  mixed[1180] = 0x00;                      // a slot zero but for its last byte
  images.push_back(mixed);
  std::vector<size_t> sizes;
  for (const auto& image : images) {
    const std::string stored(image.begin(), image.end());
    EXPECT_EQ(image, FilledImage(stored, tarnby::kWarehouseSlots));
    std::vector<uint8_t> packed(tarnby::MaxPackedSize(tarnby::kWarehouseSlots));
    sizes.push_back(tarnby::PackImage(image.data(), image.size(), tarnby::kWarehouseSlots, packed.data()));
  }
  EXPECT_EQ(0u, sizes[0]);
  // Entries: stored slots whose serial takes part, not those stored with serial 0 or 0xFFFFFFFF.
  std::vector<uint8_t> image(tarnby::kInventoryBytes, 0xFF);
  const std::vector<uint8_t> items[] = {Record(1, 0, 0, 1, 2), Record(1, 0, 0, 0, 0), Record(1, 0xFF, 0xFF, 0xFF, 0xFF),
                                        Record(2, 0x12, 0x34, 0x56, 0x78)};
  for (size_t i = 0; i < 4; ++i) std::copy(items[i].begin(), items[i].end(), image.begin() + 10 * (3 + 20 * i));
  std::vector<uint8_t> packed(tarnby::MaxPackedSize(tarnby::kInventorySlots));
  const size_t size = tarnby::PackImage(image.data(), image.size(), tarnby::kInventorySlots, packed.data());
  EXPECT_EQ((std::vector<uint32_t>{0x02010000, 0x78563412}), CollectedKeys(packed, size, tarnby::kInventorySlots));
  EXPECT_EQ(tarnby::kWarehouseSlots / 4, sizes[1]);  // the map alone
}

// Every length a value can have, so that it ends before, inside and at the end of each of a row of slots of every
// kind: the packed image gives back the image the value fills, and a run collects the keys of the slots that take part.
TEST(ImagePack, ValuesOfEveryLengthRoundTrip) {
  const std::vector<uint8_t> kinds[] = {
      std::vector<uint8_t>(kItemSize, 0x00),
      std::vector<uint8_t>(kItemSize, 0xFF),
      Record(1, 0, 0, 1, 2),
      Record(1, 0, 0, 0, 0),
      Record(1, 0xFF, 0xFF, 0xFF, 0xFF),
      Record(0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF),
      Record(0, 0, 0, 0, 0, 0),
      Record(0, 0, 0, 0, 1, 0),
  };
  for (size_t slots : {tarnby::kInventorySlots, tarnby::kWarehouseSlots}) {
    std::vector<uint8_t> full;
    for (size_t s = 0; s < slots; ++s) {
      const std::vector<uint8_t>& kind = kinds[(s * 5 + s / 8) % 8];
      full.insert(full.end(), kind.begin(), kind.end());
    }
    for (size_t length = 1; length <= full.size(); ++length) {
      std::vector<uint8_t> image(full.begin(), full.begin() + length);
      image.resize(full.size(), 0);
      size_t kept = 0;
      std::vector<uint32_t> scanned;  // the sort keys of the slots that take part in the scan
      for (size_t s = 0; s < slots; ++s) {
        const uint8_t* r = image.data() + s * kItemSize;
        if (tarnby::TakesPartInScan(tarnby::ItemSerial(r))) scanned.push_back(tarnby::ItemSortKey(r));
        kept += std::count(r, r + kItemSize, 0x00) != kItemSize && std::count(r, r + kItemSize, 0xFF) != kItemSize;
      }
      std::sort(scanned.begin(), scanned.end());
      std::vector<uint8_t> packed(tarnby::MaxPackedSize(slots));
      const size_t size = tarnby::PackImage(image.data(), length, slots, packed.data());
      const bool allZero = std::count(image.begin(), image.end(), 0x00) == static_cast<long>(image.size());
      ASSERT_EQ(allZero ? 0 : (slots + 3) / 4 + kept * kItemSize, size) << slots << " slots, length " << length;
      ASSERT_EQ(scanned, CollectedKeys(packed, size, slots)) << slots << " slots, length " << length;
      std::vector<uint8_t> unpacked(image.size(), 0x55);
      tarnby::UnpackImage(packed.data(), size, unpacked.data(), slots);
      ASSERT_EQ(image, unpacked) << slots << " slots, length " << length;
    }
  }
}

}  // namespace
