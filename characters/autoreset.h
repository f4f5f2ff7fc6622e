#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "characterdb.h"
#include "dataaccess.h"
#include "groupedwrites.h"

struct TickReport {
  std::vector<std::string> moneyOutOfRange;  // qualifying characters left alone: their new money would not fit
  std::vector<std::string> unreadable;       // characters left alone: "<name> (<column> <value>)", beyond 32 bits
  std::string statusText;                    // the status line's text at the end of the tick
};

// Characters named in the status line among those left alone for a value beyond 32 bits (all are counted).
constexpr size_t kBeyondRangeNamed = 3;

// One auto-reset pass over the rows read for it: reset and charge those at or above level that hold at
// least gold, and, when pkReset is on, set the player-kill state of every character whose pkLevel is not 3.
// setLog receives each text of the log label, an outcome only once its update was committed or given up.
// A failing player-kill update, or a group that cannot be committed, ends the pass with DatabaseError,
// keeping what the pass committed before; a failing reset with charge is logged and the pass goes on.
// The updates are committed in groups within limits, with between run after each.
TickReport RunAutoResetTick(DataComponent& command, const std::vector<TickRow>& rows, int32_t level, int32_t gold,
                            bool pkReset, const std::function<void(const std::string&)>& setLog,
                            const BetweenGroups& between, GroupLimits limits = kWindowGroups);

// The same pass on the rows that query reads first, going straight on between groups.
TickReport RunAutoResetTick(DataComponent& query, DataComponent& command, int32_t level, int32_t gold, bool pkReset,
                            const std::function<void(const std::string&)>& setLog, GroupLimits limits = kWindowGroups);
