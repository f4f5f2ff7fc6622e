#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "records.h"

// Collecting, sorting and pairing the item entries: no database, no console.
namespace tarnby {

// Every slot whose serial takes part in the scan: warehouse rows first, then character rows, each
// in row order and, within a row, in slot order.
std::vector<FoundItem> CollectFoundItems(const std::vector<WarehouseRecord>& warehouses,
                                         const std::vector<CharacterRecord>& characters);

bool IsSameItem(const FoundItem& a, const FoundItem& b);

// Ascending sort key; equal keys by first byte, then in collection order, so every copy of one
// item lies next to the others. Returns the number of comparisons made; onProgress hears the running
// count now and then (every 65536 comparisons), so a display can follow without slowing the sort.
uint32_t SortFoundItems(std::vector<FoundItem>& entries, const std::function<void(uint32_t)>& onProgress);

// Passes i = 0 .. n (the last only reports); each entry is paired with every following entry
// that is the same item, up to the first one that is not.
void CheckDupes(const std::vector<FoundItem>& entries, const std::function<void(uint32_t pass, uint32_t n)>& onPass,
                const std::function<void(const FoundItem&, const FoundItem&)>& onPair);

}  // namespace tarnby
