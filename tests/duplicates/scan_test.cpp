// Collecting, sorting and pairing entries without a database.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "imagepack.h"
#include "itemrules.h"
#include "scan.h"

namespace {

using tarnby::CharacterRecord;
using tarnby::FoundItem;
using tarnby::WarehouseRecord;

struct Placed {
  size_t slot;
  uint8_t first;
  uint32_t serial;
};

std::string Image(size_t slots, const std::vector<Placed>& items) {
  std::vector<uint8_t> image(slots * tarnby::kItemSize, 0xFF);
  for (const Placed& p : items) {
    uint8_t* r = image.data() + p.slot * tarnby::kItemSize;
    r[0] = p.first;
    r[1] = r[2] = 0;
    r[3] = p.serial >> 24;
    r[4] = (p.serial >> 16) & 0xFF;
    r[5] = (p.serial >> 8) & 0xFF;
    r[6] = p.serial & 0xFF;
  }
  return tarnby::PackImage(image.data(), slots);
}

CharacterRecord Character(const std::vector<Placed>& items) {
  return CharacterRecord{Image(tarnby::kInventorySlots, items), "n", "a"};
}

// (inWarehouse, row, slot) of an entry.
using Where = std::tuple<int, int, int>;
Where At(const FoundItem& e) { return Where(e.inWarehouse, e.row, e.slot); }

std::vector<std::pair<Where, Where>> Pairs(std::vector<FoundItem> entries) {
  tarnby::SortFoundItems(entries, [](uint32_t) {});
  std::vector<std::pair<Where, Where>> pairs;
  tarnby::CheckDupes(
      entries, [](uint32_t, uint32_t) {},
      [&](const FoundItem& a, const FoundItem& b) { pairs.emplace_back(At(a), At(b)); });
  return pairs;
}

TEST(Collect, WarehousesFirstThenCharactersInRowAndSlotOrder) {
  std::vector<WarehouseRecord> warehouses = {
      {Image(tarnby::kWarehouseSlots, {{119, 1, 0x10}, {0, 1, 0x11}}), "w0"},
      {std::string(), "w1"},  // no value taken
  };
  std::vector<CharacterRecord> characters = {
      Character({{75, 2, 0x20}, {3, 2, 0}, {4, 2, 0xFFFFFFFF}}),
      Character({{0, 2, 0x21}}),
  };
  const auto entries = tarnby::CollectFoundItems(warehouses, characters);
  ASSERT_EQ(4u, entries.size());
  EXPECT_EQ(Where(1, 0, 0), At(entries[0]));
  EXPECT_EQ(Where(1, 0, 119), At(entries[1]));
  EXPECT_EQ(Where(0, 0, 75), At(entries[2]));
  EXPECT_EQ(Where(0, 1, 0), At(entries[3]));
  EXPECT_EQ(0x10u, entries[1].serial);
  EXPECT_EQ(1, entries[1].firstByte);
}

TEST(Pairing, GroupsAndInterleavedFirstBytes) {
  struct Case {
    const char* what;
    std::vector<CharacterRecord> characters;
    std::vector<std::pair<Where, Where>> pairs;
  };
  const Case cases[] = {
      {"two characters", {Character({{5, 1, 0x102}}), Character({{9, 1, 0x102}})}, {{{0, 0, 5}, {0, 1, 9}}}},
      {"three copies give three pairs",
       {Character({{0, 3, 0x1000000}}), Character({{1, 3, 0x1000000}}), Character({{2, 3, 0x1000000}})},
       {{{0, 0, 0}, {0, 1, 1}}, {{0, 0, 0}, {0, 2, 2}}, {{0, 1, 1}, {0, 2, 2}}}},
      {"two copies in one inventory", {Character({{8, 4, 0x500}, {9, 4, 0x500}})}, {{{0, 0, 8}, {0, 0, 9}}}},
      {"same serial, other first byte", {Character({{0, 7, 0x777777}}), Character({{0, 8, 0x777777}})}, {}},
      {"5/6/5 first bytes: both 5s pair",
       {Character({{0, 5, 0x12345678}}), Character({{0, 6, 0x12345678}}), Character({{0, 5, 0x12345678}})},
       {{{0, 0, 0}, {0, 2, 0}}}},
      {"6/5/6/5 first bytes",
       {Character({{0, 6, 0x42}}), Character({{0, 5, 0x42}}), Character({{0, 6, 0x42}}), Character({{0, 5, 0x42}})},
       {{{0, 1, 0}, {0, 3, 0}}, {{0, 0, 0}, {0, 2, 0}}}},
      {"different serials", {Character({{0, 1, 0x102}, {1, 1, 0x201}})}, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.pairs, Pairs(tarnby::CollectFoundItems({}, c.characters))) << c.what;
}

TEST(Pairing, WarehouseCopyComesBeforeInventoryCopy) {
  std::vector<WarehouseRecord> warehouses = {{Image(tarnby::kWarehouseSlots, {{2, 1, 0x0A0B0C0D}}), "acc"}};
  std::vector<CharacterRecord> characters = {Character({{5, 1, 0x0A0B0C0D}})};
  const std::vector<std::pair<Where, Where>> expected = {{{1, 0, 2}, {0, 0, 5}}};
  EXPECT_EQ(expected, Pairs(tarnby::CollectFoundItems(warehouses, characters)));
}

TEST(Pairing, PassesRunFromZeroToN) {
  std::vector<CharacterRecord> characters = {Character({{0, 1, 0x10}, {1, 1, 0x11}})};
  auto entries = tarnby::CollectFoundItems({}, characters);
  std::vector<std::pair<uint32_t, uint32_t>> passes;
  tarnby::CheckDupes(
      entries, [&](uint32_t i, uint32_t n) { passes.emplace_back(i, n); }, [](const FoundItem&, const FoundItem&) {});
  const std::vector<std::pair<uint32_t, uint32_t>> expected = {{0, 2}, {1, 2}, {2, 2}};
  EXPECT_EQ(expected, passes);
  passes.clear();
  tarnby::CheckDupes(
      {}, [&](uint32_t i, uint32_t n) { passes.emplace_back(i, n); }, [](const FoundItem&, const FoundItem&) {});
  EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{0, 0}}), passes);
}

TEST(Sorting, LargeGroupsStayTogetherAndCountComparisons) {
  // 3000 entries with 1000 serials, every serial with first bytes 1 and 2 mixed in: every copy
  // of one item must end next to the others.
  std::vector<CharacterRecord> characters;
  for (uint32_t c = 0; c < 60; ++c) {
    std::vector<Placed> items;
    for (size_t s = 0; s < 50; ++s) {
      const uint32_t k = c * 50 + static_cast<uint32_t>(s);
      items.push_back({s, static_cast<uint8_t>(1 + (k * 7) % 2), 0x100 + (k * 37) % 1000});
    }
    characters.push_back(Character(items));
  }
  auto entries = tarnby::CollectFoundItems({}, characters);
  ASSERT_EQ(3000u, entries.size());
  uint32_t lastHeard = 0;
  const uint32_t comparisons = tarnby::SortFoundItems(entries, [&](uint32_t n) { lastHeard = n; });
  EXPECT_GT(comparisons, 3000u);
  EXPECT_LE(lastHeard, comparisons);
  for (size_t i = 1; i < entries.size(); ++i) {
    const FoundItem& a = entries[i - 1];
    const FoundItem& b = entries[i];
    const uint32_t ka = __builtin_bswap32(a.serial), kb = __builtin_bswap32(b.serial);
    ASSERT_LE(ka, kb) << i;
    if (ka == kb) {
      ASSERT_LE(a.firstByte, b.firstByte) << i;
    }
    if (ka == kb && a.firstByte == b.firstByte) {
      ASSERT_LT(std::make_pair(a.row, a.slot), std::make_pair(b.row, b.slot));
    }
  }
  // No two equal items are separated by another item.
  for (size_t i = 0; i < entries.size(); ++i)
    for (size_t j = i + 2; j < entries.size() && entries[j].serial == entries[i].serial; ++j)
      if (tarnby::IsSameItem(entries[i], entries[j])) {
        ASSERT_TRUE(tarnby::IsSameItem(entries[i], entries[j - 1])) << i;
      }
}

}  // namespace
