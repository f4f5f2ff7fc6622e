#include "fixture.h"

#include <gtest/gtest.h>

#include "paths.h"

GameDb::GameDb(Engine engine) : engine_(engine), connection_(env_) {
  connection_.ConnectDataSource(dataSource(), user(), password());
  command_.emplace(connection_);
}

GameDb::~GameDb() { Close(); }

void GameDb::Close() {
  command_.reset();
  connection_.Disconnect();
}

void GameDb::Exec(const std::string& sql) {
  command_->SetCommandText(sql);
  command_->Execute();
  command_->Close();
}

void GameDb::Create(const std::vector<CharacterRow>& rows) {
  if (engine_ == Engine::Postgres) {
    Exec("DROP TABLE IF EXISTS Character CASCADE");
    Exec("DROP FUNCTION IF EXISTS refuse_update() CASCADE");
  } else {
    Exec("DROP TABLE IF EXISTS Character");
  }
  Exec(
      "CREATE TABLE Character (Name VARCHAR(10) NOT NULL PRIMARY KEY, AccountID VARCHAR(10) NOT NULL, "
      "cLevel INTEGER NOT NULL, Experience BIGINT NOT NULL, Money INTEGER NOT NULL, Class INTEGER NOT NULL, "
      "MapNumber INTEGER, pkLevel INTEGER NOT NULL, pkTime INTEGER NOT NULL)");
  if (engine_ == Engine::Sqlite) Exec("BEGIN");
  for (const CharacterRow& row : rows) Insert(row);
  if (engine_ == Engine::Sqlite) Exec("COMMIT");
}

void GameDb::Insert(const CharacterRow& r) {
  command_->SetCommandText(
      "INSERT INTO Character (Name, AccountID, cLevel, Experience, Money, Class, MapNumber, pkLevel, pkTime) "
      "VALUES (?, ?, ?, " +
      std::to_string(r.experience) + ", " + std::to_string(r.money) + ", ?, " +
      (r.map ? std::to_string(*r.map) : std::string("NULL")) + ", ?, ?)");
  command_->BindText(1, r.name);
  command_->BindText(2, r.accountId);
  command_->BindInteger(3, r.level);
  command_->BindInteger(4, r.classCode);
  command_->BindInteger(5, r.pkLevel);
  command_->BindInteger(6, r.pkTime);
  command_->Execute();
}

void GameDb::RefuseUpdatesOf(const std::string& name) {
  // Names in the fixtures are plain words; this text is test data, not input from outside.
  if (engine_ == Engine::Sqlite) {
    Exec("CREATE TRIGGER refuse_" + name + " BEFORE UPDATE ON Character WHEN old.Name = '" + name +
         "' BEGIN SELECT RAISE(ABORT, 'update refused'); END");
  } else {
    Exec("CREATE OR REPLACE FUNCTION refuse_update() RETURNS trigger AS $$ BEGIN "
         "IF OLD.name = TG_ARGV[0] THEN RAISE EXCEPTION 'update refused'; END IF; RETURN NEW; END $$ "
         "LANGUAGE plpgsql");
    Exec("CREATE TRIGGER refuse_" + name + " BEFORE UPDATE ON Character FOR EACH ROW EXECUTE PROCEDURE "
         "refuse_update('" + name + "')");
  }
}

std::optional<CharacterRow> GameDb::Row(const std::string& name) {
  command_->SetCommandText(
      "SELECT Name, AccountID, cLevel, Experience, Money, Class, MapNumber, pkLevel, pkTime FROM Character "
      "WHERE Name = ?");
  command_->BindText(1, name);
  command_->Execute();
  std::optional<CharacterRow> row;
  if (command_->FetchNext()) {
    CharacterRow r;
    r.name = command_->Field("Name").AsString();
    r.accountId = command_->Field("AccountID").AsString();
    r.level = command_->Field("cLevel").AsLong();
    r.experience = std::stoll(command_->Field("Experience").AsString());
    r.money = command_->Field("Money").AsLong();
    r.classCode = command_->Field("Class").AsLong();
    if (command_->Field("MapNumber").IsNull())
      r.map.reset();
    else
      r.map = command_->Field("MapNumber").AsLong();
    r.pkLevel = command_->Field("pkLevel").AsLong();
    r.pkTime = command_->Field("pkTime").AsLong();
    row = r;
  }
  command_->Close();
  return row;
}

std::vector<CharacterRow> StandardRows() {
  std::vector<CharacterRow> rows(6);
  rows[0] = {"Aldren", "acc01", 350, 2100000000, 5000, 16, 3, 1, 600};
  rows[1] = {"O'Brien", "acc02", 120, 450000, 2147483647, 48, 13, 3, 0};
  rows[2] = {"Corvin", "acc03", 400, 900, 999, 2, 5, 4, 1200};
  rows[3] = {"dhalia", "acc04", 15, 300, 500, 0, std::nullopt, 3, 0};
  rows[4] = {"Elwin", "acc05", 300, 77, 0, 32, 17, 3, 0};
  rows[5] = {"Faro", "acc05", 299, 55, 1000000, 33, -1, 3, 0};
  return rows;
}

void AllowProgramLogin(GameDb& db) {
  db.Exec(std::string("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '") + kPgUser +
          "') THEN CREATE ROLE " + kPgUser + " LOGIN PASSWORD '" + kPgPassword + "'; END IF; END $$");
  db.Exec(std::string("ALTER ROLE ") + kPgUser + " LOGIN");
  db.Exec(std::string("GRANT ALL ON Character TO ") + kPgUser);
}

bool CreatePgGameDbWithLogin(std::optional<GameDb>& db) {
  if (testkit::Env("KIT_PG_PORT").empty()) return false;
  db.emplace(Engine::Postgres);
  db->Create(StandardRows());
  AllowProgramLogin(*db);
  return true;
}

void CutProgramSessions(GameDb& db, bool away) {
  if (away) db.Exec(std::string("ALTER ROLE ") + kPgUser + " NOLOGIN");
  db.Exec(std::string("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = '") + kPgUser + "'");
}
