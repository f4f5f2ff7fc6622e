#include "characterdb.h"

#include "texts.h"

std::vector<std::string> ReadCharacterNames(DataComponent& query) {
  return query.Run([](odbc::Command& c) {
    std::vector<std::string> names;
    c.SetCommandText(sql::kNames);
    c.Execute();
    while (c.FetchNext()) names.push_back(c.Field("Name").AsString());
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
    if (c.FetchNext()) {
      info = QuickInfo{c.Field("AccountID").AsString(), c.Field("cLevel").AsLong(), c.Field("Money").AsLong(),
                       c.Field("Class").AsLong(), c.Field("MapNumber").AsString()};
    }
    c.Close();
    return info;
  });
}

void ResetCharacter(DataComponent& command, const std::string& name) {
  command.Run([&](odbc::Command& c) {
    c.SetCommandText(sql::kReset);
    c.BindText(1, name);
    c.Execute();
  });
}

std::vector<LevelRow> ReadLevels(DataComponent& query) {
  return query.Run([](odbc::Command& c) {
    std::vector<LevelRow> rows;
    c.SetCommandText(sql::kBatchRows);
    c.Execute();
    while (c.FetchNext()) rows.push_back({c.Field("name").AsString(), c.Field("clevel").AsLong()});
    c.Close();
    return rows;
  });
}

std::vector<TickRow> ReadTickRows(DataComponent& query) {
  return query.Run([](odbc::Command& c) {
    std::vector<TickRow> rows;
    c.SetCommandText(sql::kTickRows);
    c.Execute();
    while (c.FetchNext())
      rows.push_back({c.Field("name").AsString(), c.Field("clevel").AsLong(), c.Field("money").AsLong(),
                      c.Field("pkLevel").AsLong()});
    c.Close();
    return rows;
  });
}

void ResetWithCharge(DataComponent& command, const std::string& name, int32_t money) {
  command.Run([&](odbc::Command& c) {
    c.SetCommandText(sql::kResetWithCharge);
    c.BindInteger(1, money);
    c.BindText(2, name);
    c.Execute();
  });
}

void ResetPlayerKill(DataComponent& command, const std::string& name) {
  command.Run([&](odbc::Command& c) {
    c.SetCommandText(sql::kPlayerKillReset);
    c.BindText(1, name);
    c.Execute();
  });
}
