#include "autoreset.h"

#include "characterdb.h"
#include "groupedwrites.h"
#include "money.h"
#include "texts.h"

namespace {

std::string Joined(const std::vector<std::string>& items) {
  std::string joined;
  for (const std::string& item : items) joined += (joined.empty() ? "" : ", ") + item;
  return joined;
}

}  // namespace

TickReport RunAutoResetTick(DataComponent& query, DataComponent& command, int32_t level, int32_t gold, bool pkReset,
                            const std::function<void(const std::string&)>& setLog) {
  TickReport report;
  std::vector<TickRow> rows = ReadTickRows(query);
  setLog("");
  GroupedWrites writes(command, kCharactersPerCommit);
  for (const TickRow& row : rows) {
    if (!row.unreadable.empty()) {
      report.unreadable.push_back(row.name + " (" + row.unreadable + ")");
      continue;
    }
    bool wrote = false;
    if (row.level >= level && row.money >= gold) {
      setLog(TickTryText(row.name));
      std::optional<int32_t> money = MoneyAfterCharge(row.money, gold);
      bool ok = false;
      if (money) {
        try {
          writes.Run([name = row.name, m = *money](odbc::Command& c) { ResetWithCharge(c, name, m); });
          ok = true;
        } catch (const DatabaseError&) {
        }
        wrote = true;
      } else {
        report.moneyOutOfRange.push_back(row.name);
      }
      setLog(TickResetText(row.name, ok));
    }
    if (pkReset && row.pkLevel != 3) {
      writes.Run([name = row.name](odbc::Command& c) { ResetPlayerKill(c, name); });
      wrote = true;
    }
    if (wrote) writes.CharacterDone();
  }
  writes.Finish();
  if (!report.moneyOutOfRange.empty())
    report.statusText += text::kMoneyOutOfRange + Joined(report.moneyOutOfRange) + ". ";
  if (!report.unreadable.empty()) report.statusText += text::kValueBeyond32Bits + Joined(report.unreadable) + ". ";
  report.statusText += text::kNextCheck;
  return report;
}
