/*
 * Reads character rows and runs the single-character updates, each read through DataComponent::Run
 * and closing its command before it returns. Integer columns of the level and tick rows go through
 * ReadIntegers, so a value beyond 32 bits marks that row unreadable instead of failing the whole
 * read.
 */
#include "characterdb.h"

#include <initializer_list>
#include <utility>

#include "groupedwrites.h"
#include "texts.h"

namespace {

// Reads the named integer columns of the current row into the targets, in order. A value beyond 32 bits
// stops the reading and is given back as "<column> <value>".
Unreadable ReadIntegers(const odbc::Command& c, std::initializer_list<std::pair<const char*, int32_t*>> columns) {
  // Columns are read in the given order; an out-of-range one stops the loop, so later targets keep
  // whatever they held before.
  for (const auto& column : columns) {
    try {
      *column.second = c.Field(column.first).AsLong();
    } catch (const odbc::Error& error) {
      // SQLSTATE 22003 is the ODBC numeric-value-out-of-range state; any other error propagates. A
      // Money of 5000000000 is given back as "Money 5000000000".
      if (error.sqlState() != "22003") throw;
      return std::string(column.first) + " " + c.Field(column.first).AsString();
    }
  }
  // Empty when every listed column fitted in 32 bits.
  return {};
}

}  // namespace

std::vector<std::string> ReadCharacterNames(DataComponent& query) {
  return query.Run([](odbc::Command& c) {
    std::vector<std::string> names;
    c.SetCommandText(sql::kNames);
    c.Execute();
    while (c.FetchNext())
      if (!c.Field("Name").IsNull()) names.push_back(c.Field("Name").AsString());
    c.Close();
    return names;
  });
}

std::optional<QuickInfo> ReadQuickInfo(DataComponent& query, const std::string& name) {
  return query.Run([&](odbc::Command& c) {
    std::optional<QuickInfo> info;
    c.SetCommandText(sql::kQuickInfo);
    c.BindText(1, name);
    c.Execute();
    // Only the first matching row is used; no row gives an empty optional.
    if (c.FetchNext()) {
      info = QuickInfo{c.Field("AccountID").AsString(), c.Field("cLevel").AsLong(), c.Field("Money").AsLong(),
                       c.Field("Class").AsLong(), c.Field("MapNumber").AsString()};
    }
    c.Close();
    return info;
  });
}

void ResetCharacter(DataComponent& command, const std::string& name) {
  // Committed by a commit of its own: an update whose wait was left behind is never committed afterwards.
  GroupedWrites writes(command, {1, std::chrono::milliseconds(0)});
  // The update itself is the odbc::Command overload below; this one wraps it for a caller that
  // holds only a DataComponent.
  writes.Run([name](odbc::Command& c) { ResetCharacter(c, name); });
  writes.Finish();
}

void ResetCharacter(odbc::Command& c, const std::string& name) {
  c.SetCommandText(sql::kReset);
  c.BindText(1, name);
  c.Execute();
}

std::vector<LevelRow> ReadLevels(DataComponent& query) {
  return query.Run([](odbc::Command& c) {
    std::vector<LevelRow> rows;
    c.SetCommandText(sql::kBatchRows);
    c.Execute();
    while (c.FetchNext()) {
      // A row with a null name is skipped, so it is never reset.
      if (c.Field("name").IsNull()) continue;
      LevelRow row;
      row.name = c.Field("name").AsString();
      row.unreadable = ReadIntegers(c, {{"cLevel", &row.level}});
      rows.push_back(row);
    }
    c.Close();
    return rows;
  });
}

std::vector<TickRow> ReadTickRows(DataComponent& query) {
  return query.Run([](odbc::Command& c) {
    std::vector<TickRow> rows;
    c.SetCommandText(sql::kTickRows);
    c.Execute();
    while (c.FetchNext()) {
      if (c.Field("name").IsNull()) continue;
      TickRow row;
      row.name = c.Field("name").AsString();
      // Read in this order: if cLevel is out of range, Money and pkLevel are not read for that
      // row.
      row.unreadable = ReadIntegers(c, {{"cLevel", &row.level}, {"Money", &row.money}, {"pkLevel", &row.pkLevel}});
      rows.push_back(row);
    }
    c.Close();
    return rows;
  });
}

void ResetWithCharge(odbc::Command& c, const std::string& name, int32_t money) {
  c.SetCommandText(sql::kResetWithCharge);
  // The new money is parameter 1 and the name parameter 2, the order sql::kResetWithCharge takes
  // them in.
  c.BindInteger(1, money);
  c.BindText(2, name);
  c.Execute();
}

void ResetPlayerKill(odbc::Command& c, const std::string& name) {
  c.SetCommandText(sql::kPlayerKillReset);
  c.BindText(1, name);
  c.Execute();
}
