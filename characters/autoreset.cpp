/*
 * Runs one auto-reset pass. Rows holding a value beyond 32 bits are only reported. Qualifying
 * characters are reset and charged, and player-kill updates are made when asked for, all through
 * GroupedWrites in committed groups. Each row's log text goes through SettledTexts. The status
 * line is built from what was left alone. The second overload reads the rows first and passes a
 * between that always goes on.
 */
#include "autoreset.h"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "characterdb.h"
#include "groupedwrites.h"
#include "money.h"
#include "settledtexts.h"
#include "texts.h"

namespace {

// Joins the items with ", " between them: {"a", "b", "c"} gives "a, b, c", and an empty list gives
// "".
std::string Joined(const std::vector<std::string>& items) {
  std::string joined;
  for (const std::string& item : items) joined += (joined.empty() ? "" : ", ") + item;
  return joined;
}

// The rows left alone for a value beyond 32 bits: how many come first, since the status line is cut at the
// window's edge, then the first few of them.
std::string BeyondRangeSummary(const std::vector<std::string>& rows) {
  // With kBeyondRangeNamed at 3 and five rows, named is 3, and the summary is "5", the text, the
  // first three entries, then " and 2 more. ".
  const size_t named = std::min(rows.size(), kBeyondRangeNamed);
  std::vector<std::string> first(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(named));
  std::string summary = std::to_string(rows.size()) + text::kCountNotResetBeyond32Bits + Joined(first);
  if (rows.size() > named) summary += " and " + std::to_string(rows.size() - named) + " more";
  return summary + ". ";
}

}  // namespace

TickReport RunAutoResetTick(DataComponent& command, const std::vector<TickRow>& rows, int32_t level, int32_t gold,
                            bool pkReset, const std::function<void(const std::string&)>& setLog,
                            const BetweenGroups& between, GroupLimits limits) {
  TickReport report;
  SettledTexts log(setLog);
  log.Add("");
  GroupedWrites writes(command, limits);
  for (const TickRow& row : rows) {
    // Such a row is neither reset nor given a player-kill update; it only appears in
    // report.unreadable.
    if (!row.unreadable.empty()) {
      report.unreadable.push_back(row.name + " (" + row.unreadable + ")");
      continue;
    }
    bool wrote = false;
    if (row.level >= level && row.money >= gold) {
      log.Add(TickTryText(row.name));
      // An empty result puts the row under moneyOutOfRange and logs its failure text, with no
      // update run for it.
      std::optional<int32_t> money = MoneyAfterCharge(row.money, gold);
      if (money) {
        // A DatabaseError from the reset with charge is swallowed so the pass goes on; log.Outcome
        // is given the success and failure texts for that row.
        try {
          writes.Run([name = row.name, m = *money](odbc::Command& c) { ResetWithCharge(c, name, m); },
                     log.Outcome(TickResetText(row.name, true), TickResetText(row.name, false)));
        } catch (const DatabaseError&) {
        }
        // Set even when the reset failed, so the row still counts toward its group.
        wrote = true;
      } else {
        report.moneyOutOfRange.push_back(row.name);
        log.Add(TickResetText(row.name, false));
      }
    }
    // Not caught here: a DatabaseError from this update leaves the loop, and the pass with it.
    if (pkReset && row.pkLevel != 3) {
      writes.Run([name = row.name](odbc::Command& c) { ResetPlayerKill(c, name); });
      wrote = true;
    }
    // Only a row that ran an update reports to CharacterDone; when that ends a group, a false from
    // between stops the pass, for example after STOP.
    if (wrote && writes.CharacterDone() && !between()) break;
  }
  // Reached also when between stopped the loop, before the status text is built.
  writes.Finish();
  if (!report.unreadable.empty()) report.statusText += BeyondRangeSummary(report.unreadable);
  if (!report.moneyOutOfRange.empty())
    report.statusText += text::kMoneyOutOfRange + Joined(report.moneyOutOfRange) + ". ";
  report.statusText += text::kNextCheck;
  return report;
}

// Reads the rows with query, then runs the pass with a between that always returns true.
TickReport RunAutoResetTick(DataComponent& query, DataComponent& command, int32_t level, int32_t gold, bool pkReset,
                            const std::function<void(const std::string&)>& setLog, GroupLimits limits) {
  return RunAutoResetTick(
      command, ReadTickRows(query), level, gold, pkReset, setLog, [] { return true; }, limits);
}
