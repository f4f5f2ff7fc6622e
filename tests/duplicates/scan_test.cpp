// Collecting, sorting and pairing entries without a database.
#include <gtest/gtest.h>

#include <algorithm>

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

tarnby::PackedImage Image(size_t slots, const std::vector<Placed>& items) {
  static tarnby::ImageStore store;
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
  return store.Keep(image.data(), image.size(), slots);
}

CharacterRecord Character(const std::vector<Placed>& items) {
  return CharacterRecord{Image(tarnby::kInventorySlots, items), "n", "a"};
}

// (inWarehouse, row, slot) of an entry.
using Where = std::tuple<int, int, int>;
Where At(const FoundItem& e) { return Where(e.inWarehouse, e.row, e.slot); }

// The entries' keys as the run collects them.
std::vector<uint32_t> SortedKeys(const std::vector<WarehouseRecord>& warehouses,
                                 const std::vector<CharacterRecord>& characters) {
  uint32_t comparisons = 0;
  return tarnby::CollectSortedKeys(
      warehouses, characters, [](uint32_t) {}, comparisons);
}

// The pairs of a run over these rows, in the order they are handled.
std::vector<std::pair<Where, Where>> Pairs(const std::vector<WarehouseRecord>& warehouses,
                                           const std::vector<CharacterRecord>& characters) {
  const std::vector<uint32_t> keys = SortedKeys(warehouses, characters);
  const std::vector<FoundItem> copies = tarnby::CollectCopies(keys, warehouses, characters);
  std::vector<std::pair<Where, Where>> pairs;
  tarnby::CheckDupes(
      keys, copies, [](uint32_t, uint32_t) {},
      [&](const std::vector<tarnby::CopyPair>& found) {
        for (const tarnby::CopyPair& pair : found) pairs.emplace_back(At(*pair.first), At(*pair.second));
      });
  return pairs;
}

uint32_t Key(uint32_t serial) { return __builtin_bswap32(serial); }

// Every stored slot whose serial takes part is collected, in collection order: warehouses first, then
// characters, each in row and slot order. The order shows where copies of one item tie.
TEST(Collect, WarehousesFirstThenCharactersInRowAndSlotOrder) {
  struct Case {
    const char* what;
    uint32_t serial[4];  // of the four items that take part
    std::vector<Where> copies;
  };
  const Case cases[] = {
      {"four items", {0x11, 0x10, 0x20, 0x21}, {}},
      {"four copies of one item", {0x30, 0x30, 0x30, 0x30}, {{1, 0, 0}, {1, 0, 119}, {0, 0, 75}, {0, 1, 0}}},
  };
  for (const Case& c : cases) {
    std::vector<WarehouseRecord> warehouses = {
        {Image(tarnby::kWarehouseSlots, {{119, 1, c.serial[1]}, {0, 1, c.serial[0]}}), "w0"},
        {tarnby::PackedImage(), "w1"},  // no value taken
    };
    std::vector<CharacterRecord> characters = {
        Character({{75, 1, c.serial[2]}, {3, 1, 0}, {4, 1, 0xFFFFFFFF}}),
        Character({{0, 1, c.serial[3]}}),
    };
    std::vector<uint32_t> expected;
    for (uint32_t serial : c.serial) expected.push_back(Key(serial));
    std::sort(expected.begin(), expected.end());
    const std::vector<uint32_t> keys = SortedKeys(warehouses, characters);
    EXPECT_EQ(expected, keys) << c.what;
    std::vector<Where> copies;
    for (const FoundItem& e : tarnby::CollectCopies(keys, warehouses, characters)) copies.push_back(At(e));
    EXPECT_EQ(c.copies, copies) << c.what;
  }
}

// Only entries whose key occurs more than once are looked at again: by key, first byte, then collection order.
TEST(Collect, CopiesOfRepeatedKeysOnly) {
  std::vector<WarehouseRecord> warehouses = {{Image(tarnby::kWarehouseSlots, {{7, 2, 0x500}, {8, 1, 0x600}}), "w0"}};
  std::vector<CharacterRecord> characters = {
      Character({{1, 1, 0x500}, {2, 1, 0x700}}),
      Character({{3, 1, 0x600}, {4, 3, 0x800}}),
  };
  const std::vector<uint32_t> keys = SortedKeys(warehouses, characters);
  const std::vector<FoundItem> copies = tarnby::CollectCopies(keys, warehouses, characters);
  std::vector<std::tuple<uint32_t, int, Where>> got;
  for (const FoundItem& e : copies) got.emplace_back(tarnby::SerialOf(e), e.firstByte, At(e));
  const std::vector<std::tuple<uint32_t, int, Where>> expected = {
      {0x500, 1, Where(0, 0, 1)},
      {0x500, 2, Where(1, 0, 7)},  // first byte before collection order
      {0x600, 1, Where(1, 0, 8)},
      {0x600, 1, Where(0, 1, 3)},
  };
  EXPECT_EQ(expected, got);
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
  for (const Case& c : cases) EXPECT_EQ(c.pairs, Pairs({}, c.characters)) << c.what;
}

TEST(Pairing, WarehouseCopyComesBeforeInventoryCopy) {
  std::vector<WarehouseRecord> warehouses = {{Image(tarnby::kWarehouseSlots, {{2, 1, 0x0A0B0C0D}}), "acc"}};
  std::vector<CharacterRecord> characters = {Character({{5, 1, 0x0A0B0C0D}})};
  const std::vector<std::pair<Where, Where>> expected = {{{1, 0, 2}, {0, 0, 5}}};
  EXPECT_EQ(expected, Pairs(warehouses, characters));
}

// Every pass from 0 to n is shown; the pairs of one serial come together, after the passes over its copies.
TEST(Pairing, PassesRunFromZeroToN) {
  // Keys in sorted order: 0x01000000 (serial 1), 0x02000000 (serial 2) twice, 0x03000000 (serial 3).
  std::vector<CharacterRecord> characters = {Character({{0, 1, 3}, {1, 1, 2}}), Character({{0, 1, 1}, {1, 1, 2}})};
  const std::vector<uint32_t> keys = SortedKeys({}, characters);
  const std::vector<FoundItem> copies = tarnby::CollectCopies(keys, {}, characters);
  std::vector<std::string> events;
  tarnby::CheckDupes(
      keys, copies, [&](uint32_t i, uint32_t n) { events.push_back(std::to_string(i) + "/" + std::to_string(n)); },
      [&](const std::vector<tarnby::CopyPair>& pairs) {
        for (const tarnby::CopyPair& pair : pairs)
          events.push_back("pair " + std::to_string(pair.first->row) + std::to_string(pair.second->row));
      });
  EXPECT_EQ((std::vector<std::string>{"0/4", "1/4", "2/4", "pair 01", "3/4", "4/4"}), events);
  events.clear();
  tarnby::CheckDupes(
      {}, {}, [&](uint32_t i, uint32_t n) { events.push_back(std::to_string(i) + "/" + std::to_string(n)); },
      [](const std::vector<tarnby::CopyPair>&) {});
  EXPECT_EQ((std::vector<std::string>{"0/0"}), events);
}

// Warehouses holding one item of each serial, in order, first bytes counting up.
std::vector<WarehouseRecord> Warehouses(const std::vector<uint32_t>& serials) {
  std::vector<WarehouseRecord> rows;
  for (size_t i = 0; i < serials.size(); i += tarnby::kWarehouseSlots) {
    std::vector<Placed> placed;
    for (size_t s = 0; s < tarnby::kWarehouseSlots && i + s < serials.size(); ++s)
      placed.push_back({s, static_cast<uint8_t>(i + s), serials[i + s]});
    rows.push_back({Image(tarnby::kWarehouseSlots, placed), "w"});
  }
  return rows;
}

// The keys the run collects come sorted, whatever the keys, and the comparisons are counted.
TEST(Sorting, KeysEndInOrderAndComparisonsAreCounted) {
  struct Case {
    const char* what;
    std::vector<uint32_t> keys;
  };
  std::vector<uint32_t> many;
  uint32_t x = 12345;
  for (int i = 0; i < 200000; ++i) {
    x = x * 1664525u + 1013904223u;
    const uint32_t key = i % 3 == 0 ? x : __builtin_bswap32(0x100 + x % 5000);  // spread, and crowded with repeats
    if (tarnby::TakesPartInScan(__builtin_bswap32(key))) many.push_back(key);
  }
  const Case cases[] = {
      {"none", {}},
      {"one", {7}},
      {"a few", {5, 3, 9, 3, 0xFFFFFFFE, 1}},
      {"many", many},
      {"all equal", std::vector<uint32_t>(1000, 0x42)},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> serials, expected = c.keys;
    for (uint32_t key : c.keys) serials.push_back(__builtin_bswap32(key));
    std::sort(expected.begin(), expected.end());
    uint32_t comparisons = 99, lastHeard = 0;
    EXPECT_EQ(expected, tarnby::CollectSortedKeys(
                            Warehouses(serials), {}, [&](uint32_t count) { lastHeard = count; }, comparisons))
        << c.what;
    EXPECT_LE(lastHeard, comparisons) << c.what;
  }
}

// The keys the run collects are those of every entry, warehouses and characters alike, sorted.
TEST(Sorting, KeysCollectedSortedAreTheCollectedKeysSorted) {
  struct Case {
    const char* what;
    std::vector<WarehouseRecord> warehouses;
    std::vector<CharacterRecord> characters;
    std::vector<uint32_t> serials;  // of the entries
  };
  // Serials made by serialOf(i) for i = 0 .. count - 1.
  auto serials = [](size_t count, uint32_t (*serialOf)(uint32_t)) {
    std::vector<uint32_t> made;
    for (uint32_t i = 0; i < count; ++i) made.push_back(serialOf(i));
    return made;
  };
  // Serials counting up, the most significant byte of their keys spread: small ranges.
  const std::vector<uint32_t> spread = serials(300000, [](uint32_t i) { return 0x100 + i * 7; });
  // Every key with one most significant byte, many of them twice: one range too large for the buffer.
  const std::vector<uint32_t> crowded = serials(200000, [](uint32_t i) { return ((0x1000 + i % 150000) << 8) | 0x42; });
  const Case cases[] = {
      {"none", {}, {}, {}},
      {"rows without entries", {{tarnby::PackedImage(), "w"}}, {Character({{0, 1, 0}, {1, 1, 0xFFFFFFFF}})}, {}},
      {"a few, repeated",
       {{Image(tarnby::kWarehouseSlots, {{0, 1, 0x500}, {119, 2, 0x102}}), "w"}},
       {Character({{3, 1, 0x201}, {4, 1, 0x500}}), Character({{75, 9, 0x102}})},
       {0x500, 0x102, 0x201, 0x500, 0x102}},
      {"spread", Warehouses(spread), {}, spread},
      {"crowded", Warehouses(crowded), {}, crowded},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> expected;
    for (uint32_t serial : c.serials) expected.push_back(Key(serial));
    std::sort(expected.begin(), expected.end());
    uint32_t comparisons = 99, lastHeard = 0;
    EXPECT_EQ(expected, tarnby::CollectSortedKeys(
                            c.warehouses, c.characters, [&](uint32_t count) { lastHeard = count; }, comparisons))
        << c.what;
    EXPECT_LE(lastHeard, comparisons) << c.what;
  }
}

}  // namespace
