#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "characterdb.h"
#include "dataaccess.h"
#include "groupedwrites.h"

// The batch reset over the rows read for it: level 1 and experience 0 for every character at or above
// threshold. setStatus receives each status text in row order: "Reset char: <name> - Succesfull" only once
// that reset was committed, " - FAIL" when it failed or its group was given up, and the text of a row left
// alone for a value beyond 32 bits. Every failure of an update or a commit is a row's FAIL and the batch
// goes on. The resets are committed in groups within limits, with between run after each.
void RunBatchReset(DataComponent& command, const std::vector<LevelRow>& rows, int32_t threshold,
                   const std::function<void(const std::string&)>& setStatus, const BetweenGroups& between,
                   GroupLimits limits = kWindowGroups);
