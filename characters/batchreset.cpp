/*
 * Runs the batch reset. Rows with a value beyond 32 bits get their status text, and rows below
 * threshold are skipped. The rest are reset in groups through GroupedWrites. Every DatabaseError
 * from a reset, a group's end or the final Finish is swallowed, so the batch does not stop for
 * one.
 */
#include "batchreset.h"

#include "settledtexts.h"
#include "texts.h"

void RunBatchReset(DataComponent& command, const std::vector<LevelRow>& rows, int32_t threshold,
                   const std::function<void(const std::string&)>& setStatus, const BetweenGroups& between,
                   GroupLimits limits) {
  SettledTexts status(setStatus);
  GroupedWrites writes(command, limits);
  for (const LevelRow& row : rows) {
    if (!row.unreadable.empty()) {
      status.Add(BeyondRangeText(row.name, row.unreadable));
      continue;
    }
    if (row.level < threshold) continue;
    try {
      writes.Run([name = row.name](odbc::Command& c) { ResetCharacter(c, name); },
                 status.Outcome(BatchResetText(row.name, true), BatchResetText(row.name, false)));
    } catch (const DatabaseError&) {
    }
    // Stays true when CharacterDone throws, so between is still asked after a failed group.
    bool groupEnded = true;
    try {
      groupEnded = writes.CharacterDone();
    } catch (const DatabaseError&) {
    }
    if (groupEnded && !between()) break;
  }
  try {
    writes.Finish();
  } catch (const DatabaseError&) {
  }
}
