#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "records.h"

// Collecting, sorting and pairing the items: no database, no console. Every slot whose serial takes part
// in the scan is an entry; the entries are held as their sort keys alone (millions of them), and only the
// few whose key occurs more than once are looked at again in full.
namespace tarnby {

// The collection order of the entries: warehouse rows first, then character rows, each in row order and, within
// a row, in slot order. Copies that tie (CollectCopies) keep it.

// The sort key of every entry, sorted ascending, collected straight into the range of each key's most significant
// byte, so that no pass has to move the keys across the whole array. comparisons receives the number of
// comparisons made; onProgress hears the running count now and then (every 65536 comparisons), so a display can
// follow without slowing the sort.
std::vector<uint32_t> CollectSortedKeys(const std::vector<WarehouseRecord>& warehouses,
                                        const std::vector<CharacterRecord>& characters,
                                        const std::function<void(uint32_t)>& onProgress, uint32_t& comparisons);

// The entries whose key occurs more than once among the sorted keys, sorted by key, then by first byte,
// then in collection order, so every copy of one item lies next to the others.
std::vector<FoundItem> CollectCopies(const std::vector<uint32_t>& sortedKeys,
                                     const std::vector<WarehouseRecord>& warehouses,
                                     const std::vector<CharacterRecord>& characters);

// The item's serial (bytes 3-6, most significant first).
inline uint32_t SerialOf(const FoundItem& e) { return __builtin_bswap32(e.sortKey); }
bool IsSameItem(const FoundItem& a, const FoundItem& b);

// Two copies of one item, in the order they are handled.
struct CopyPair {
  const FoundItem* first;
  const FoundItem* second;
};

// Passes i = 0 .. n over the n sorted entries (the last only reports); the copies take the places of their
// keys. Each entry is paired with every following entry that is the same item, up to the first one that is not.
// onPairs hears every pair of one serial at once, in the order found, after the passes over its copies: the
// run logs them all before it wipes any of those copies.
void CheckDupes(const std::vector<uint32_t>& sortedKeys, const std::vector<FoundItem>& copies,
                const std::function<void(uint32_t pass, uint32_t n)>& onPass,
                const std::function<void(const std::vector<CopyPair>&)>& onPairs);

}  // namespace tarnby
