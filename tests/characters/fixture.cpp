/*
 * Connects to the game database on SQLite or PostgreSQL through the odbc layer and reads and
 * changes the Character table directly. Create rebuilds the table with given rows, the lock,
 * trigger and session methods make the database wait or fail in chosen ways, and Row and Table
 * read rows back for comparison. One Command is reused for every statement, so each method
 * replaces its text and closes its result before the next, and Close destroys it before
 * disconnecting.
 */
#include "fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "paths.h"

// The command is made only after the connect succeeds, in optional storage, so Close can destroy
// it before the connection goes.
GameDb::GameDb(Engine engine) : engine_(engine), connection_(env_) {
  connection_.ConnectDataSource(dataSource(), user(), password());
  command_.emplace(connection_);
}

GameDb::~GameDb() { Close(); }

void GameDb::Close() {
  command_.reset();
  connection_.Disconnect();
}

// Closing after each statement leaves no cursor or read lock open on the connection between calls.
void GameDb::Exec(const std::string& sql) {
  command_->SetCommandText(sql);
  command_->Execute();
  command_->Close();
}

// On SQLite the lock is a transaction begun EXCLUSIVE for Everything and IMMEDIATE for Writes;
// PostgreSQL takes an explicit table lock inside BEGIN. Either holds until ReleaseLock.
void GameDb::LockTable(Lock lock) {
  if (engine_ == Engine::Sqlite) {
    ASSERT_NE(Lock::NewSessions, lock) << "SQLite has no sessions to keep waiting";
    Exec(lock == Lock::Everything ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE");
    return;
  }
  Exec("BEGIN");
  switch (lock) {
    case Lock::Everything:
      Exec("LOCK TABLE Character IN ACCESS EXCLUSIVE MODE");
      break;
    case Lock::Writes:
      Exec("LOCK TABLE Character IN SHARE MODE");
      break;
    case Lock::NewSessions:
      // NewSessions locks the catalog of databases rather than Character, the one lock aimed at
      // sessions still to come.
      Exec("LOCK TABLE pg_catalog.pg_database IN ACCESS EXCLUSIVE MODE");
      break;
  }
}

void GameDb::ReleaseLock() { Exec("ROLLBACK"); }

bool operator==(const CharacterRow& a, const CharacterRow& b) {
  return a.name == b.name && a.accountId == b.accountId && a.level == b.level && a.experience == b.experience &&
         a.money == b.money && a.classCode == b.classCode && a.map == b.map && a.pkLevel == b.pkLevel &&
         a.pkTime == b.pkTime && a.nullName == b.nullName;
}

void PrintTo(const CharacterRow& r, std::ostream* out) {
  *out << (r.nullName ? std::string("NULL") : "'" + r.name + "'") << " " << r.accountId << " level " << r.level
       << " exp " << r.experience << " money " << r.money << " class " << r.classCode << " map "
       << (r.map ? std::to_string(*r.map) : std::string("NULL")) << " pk " << r.pkLevel << "/" << r.pkTime;
}

void GameDb::Create(const std::vector<CharacterRow>& rows, bool nullableNames) {
  // A case that failed half-way may have left the table renamed away ("the database is away").
  if (engine_ == Engine::Postgres) {
    Exec("DROP TABLE IF EXISTS Character CASCADE");
    Exec("DROP TABLE IF EXISTS CharacterAway CASCADE");
    Exec("DROP FUNCTION IF EXISTS refuse_update() CASCADE");
  } else {
    Exec("DROP TABLE IF EXISTS Character");
    Exec("DROP TABLE IF EXISTS CharacterAway");
  }
  // nullableNames leaves Name without NOT NULL PRIMARY KEY, so rows with a NULL or a repeated name
  // can be created.
  Exec(std::string("CREATE TABLE Character (Name VARCHAR(10) ") + (nullableNames ? "" : "NOT NULL PRIMARY KEY") +
       ", AccountID VARCHAR(10) NOT NULL, "
       "cLevel INTEGER NOT NULL, Experience BIGINT NOT NULL, Money INTEGER NOT NULL, Class INTEGER NOT NULL, "
       "MapNumber INTEGER, pkLevel INTEGER NOT NULL, pkTime INTEGER NOT NULL)");
  if (engine_ == Engine::Sqlite) Exec("BEGIN");
  for (const CharacterRow& row : rows) Insert(row);
  if (engine_ == Engine::Sqlite) Exec("COMMIT");
}

void GameDb::WidenIntegers() {
  if (engine_ == Engine::Postgres)
    Exec("ALTER TABLE Character ALTER COLUMN cLevel TYPE BIGINT, ALTER COLUMN Money TYPE BIGINT");
}

void GameDb::Insert(const CharacterRow& r) {
  // The numbers go in as literals: some are beyond what a 32-bit parameter holds.
  command_->SetCommandText(
      "INSERT INTO Character (Name, AccountID, cLevel, Experience, Money, Class, MapNumber, pkLevel, pkTime) "
      "VALUES (" +
      std::string(r.nullName ? "NULL" : "?") + ", ?, " + std::to_string(r.level) + ", " + std::to_string(r.experience) +
      ", " + std::to_string(r.money) + ", " + std::to_string(r.classCode) + ", " +
      (r.map ? std::to_string(*r.map) : std::string("NULL")) + ", " + std::to_string(r.pkLevel) + ", " +
      std::to_string(r.pkTime) + ")");
  // A NULL name is written into the text, so the account's marker is number 1 then, and number 2
  // otherwise.
  int parameter = 1;
  if (!r.nullName) command_->BindText(parameter++, r.name);
  command_->BindText(parameter, r.accountId);
  command_->Execute();
}

void GameDb::RefuseUpdatesOf(const std::string& name) {
  // Names in the fixtures are plain words; this text is test data, not input from outside.
  if (engine_ == Engine::Sqlite) {
    Exec("CREATE TRIGGER refuse_" + name + " BEFORE UPDATE ON Character WHEN old.Name = '" + name +
         "' BEGIN SELECT RAISE(ABORT, 'update refused'); END");
  } else {
    // On PostgreSQL one shared function compares the old name with the trigger's argument; each
    // refused name gets its own trigger passing that name.
    Exec(
        "CREATE OR REPLACE FUNCTION refuse_update() RETURNS trigger AS $$ BEGIN "
        "IF OLD.name = TG_ARGV[0] THEN RAISE EXCEPTION 'update refused'; END IF; RETURN NEW; END $$ "
        "LANGUAGE plpgsql");
    Exec("CREATE TRIGGER refuse_" + name +
         " BEFORE UPDATE ON Character FOR EACH ROW EXECUTE PROCEDURE "
         "refuse_update('" +
         name + "')");
  }
}

// The deferred constraint trigger lets the UPDATE itself succeed and raises only when the
// transaction commits.
void GameDb::RefuseCommitsOf(const std::string& name) {
  Exec(
      "CREATE OR REPLACE FUNCTION refuse_commit() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'commit refused'; "
      "END $$ LANGUAGE plpgsql");
  Exec(
      "CREATE CONSTRAINT TRIGGER refuse_commit AFTER UPDATE ON Character DEFERRABLE INITIALLY DEFERRED FOR EACH "
      "ROW WHEN (OLD.name = '" +
      name + "') EXECUTE PROCEDURE refuse_commit()");
}

// The trigger ends the very backend that runs the update, so the updating session loses its
// connection in the middle of the statement.
void GameDb::CutSessionAtUpdateOf(const std::string& name) {
  Exec(
      "CREATE OR REPLACE FUNCTION cut_session() RETURNS trigger AS $$ BEGIN PERFORM "
      "pg_terminate_backend(pg_backend_pid()); RETURN NEW; END $$ LANGUAGE plpgsql");
  Exec("CREATE TRIGGER cut_session BEFORE UPDATE ON Character FOR EACH ROW WHEN (OLD.name = '" + name +
       "') EXECUTE PROCEDURE cut_session()");
}

namespace {
const char* const kAllColumns =
    "SELECT Name, AccountID, cLevel, Experience, Money, Class, MapNumber, pkLevel, pkTime FROM Character";
// Read as text: the values may be beyond what the layer's 32-bit reading accepts.
long long Number(const odbc::FieldValue& value) { return std::stoll(value.AsString()); }
}  // namespace

CharacterRow GameDb::Current() {
  CharacterRow r;
  r.nullName = command_->Field("Name").IsNull();
  r.name = command_->Field("Name").AsString();
  r.accountId = command_->Field("AccountID").AsString();
  r.level = Number(command_->Field("cLevel"));
  r.experience = Number(command_->Field("Experience"));
  r.money = Number(command_->Field("Money"));
  r.classCode = static_cast<int>(Number(command_->Field("Class")));
  if (command_->Field("MapNumber").IsNull())
    r.map.reset();
  else
    r.map = static_cast<int>(Number(command_->Field("MapNumber")));
  r.pkLevel = static_cast<int>(Number(command_->Field("pkLevel")));
  r.pkTime = static_cast<int>(Number(command_->Field("pkTime")));
  return r;
}

// The name is bound as a parameter, so a name such as O'Brien needs no quoting; only the first
// matching row is read.
std::optional<CharacterRow> GameDb::Row(const std::string& name) {
  command_->SetCommandText(std::string(kAllColumns) + " WHERE Name = ?");
  command_->BindText(1, name);
  command_->Execute();
  std::optional<CharacterRow> row;
  if (command_->FetchNext()) row = Current();
  command_->Close();
  return row;
}

std::vector<CharacterRow> GameDb::Table() {
  command_->SetCommandText(kAllColumns);
  command_->Execute();
  std::vector<CharacterRow> rows;
  while (command_->FetchNext()) rows.push_back(Current());
  command_->Close();
  // Sorting makes the order the same on both engines: NULL names first (false sorts before true),
  // then by name as bytes, so "dhalia" comes after every capitalised name.
  std::sort(rows.begin(), rows.end(), [](const CharacterRow& a, const CharacterRow& b) {
    return std::make_pair(!a.nullName, a.name) < std::make_pair(!b.nullName, b.name);
  });
  return rows;
}

// Splits "Reset char: NAME - OUTCOME" at the last " - ", so a name holding " - " stays whole;
// "Reset char: Aldren - succesfull" gives Aldren and success, and any other outcome gives failure.
std::optional<ResetText> ParseResetText(const std::string& text) {
  const std::string head = "Reset char: ", dash = " - ";
  if (text.compare(0, head.size(), head) != 0) return std::nullopt;
  const size_t at = text.rfind(dash);
  if (at == std::string::npos || at < head.size()) return std::nullopt;
  const std::string outcome = text.substr(at + dash.size());
  return ResetText{text.substr(head.size(), at - head.size()), outcome == "succesfull" || outcome == "Succesfull"};
}

// Edge values: experience 2100000000, money 2147483647 (the largest 32-bit value), a name with a
// quote, a lowercase name, a NULL map, map -1, two characters on one account.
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

// Gives the program's login role rights on Character, creating the role only when missing and
// turning LOGIN back on, which CutProgramSessions may have turned off.
void AllowProgramLogin(GameDb& db) {
  db.Exec(std::string("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '") + kPgUser +
          "') THEN CREATE ROLE " + kPgUser + " LOGIN PASSWORD '" + kPgPassword + "'; END IF; END $$");
  db.Exec(std::string("ALTER ROLE ") + kPgUser + " LOGIN");
  db.Exec(std::string("GRANT ALL ON Character TO ") + kPgUser);
}

// False, with db left empty, when no PostgreSQL port is set, so a test can skip; otherwise db
// holds the standard table with the program allowed in.
bool CreatePgGameDbWithLogin(std::optional<GameDb>& db) {
  if (testkit::Env("KIT_PG_PORT").empty()) return false;
  db.emplace(Engine::Postgres);
  db->Create(StandardRows());
  AllowProgramLogin(*db);
  return true;
}

// With away the role can no longer log in, so the program cannot reconnect; then each of its
// sessions is ended.
void CutProgramSessions(GameDb& db, bool away) {
  if (away) db.Exec(std::string("ALTER ROLE ") + kPgUser + " NOLOGIN");
  db.Exec(std::string("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = '") + kPgUser + "'");
}
