#include "autoreset.h"

#include "characterdb.h"
#include "money.h"
#include "texts.h"

TickReport RunAutoResetTick(DataComponent& query, DataComponent& command, int32_t level, int32_t gold, bool pkReset,
                            const std::function<void(const std::string&)>& setLog) {
  TickReport report;
  std::vector<TickRow> rows = ReadTickRows(query);
  setLog("");
  for (const TickRow& row : rows) {
    if (row.level >= level && row.money >= gold) {
      setLog(TickTryText(row.name));
      std::optional<int32_t> money = MoneyAfterCharge(row.money, gold);
      bool ok = false;
      if (money) {
        try {
          ResetWithCharge(command, row.name, *money);
          ok = true;
        } catch (const DatabaseError&) {
        }
      } else {
        report.moneyOutOfRange.push_back(row.name);
      }
      setLog(TickResetText(row.name, ok));
    }
    if (pkReset && row.pkLevel != 3) ResetPlayerKill(command, row.name);
  }
  report.statusText = text::kNextCheck;
  if (!report.moneyOutOfRange.empty()) {
    std::string names;
    for (const std::string& name : report.moneyOutOfRange) names += (names.empty() ? "" : ", ") + name;
    report.statusText = text::kMoneyOutOfRange + names + ". " + text::kNextCheck;
  }
  return report;
}
