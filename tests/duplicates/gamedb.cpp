/*
 * Creates a throwaway game database for one test over ODBC, either as a SQLite file in the test's
 * folder or as a new PostgreSQL database. The constructor builds the character, warehouse and
 * audit tables, plus AFTER UPDATE triggers that append each updated row's key and image to audit.
 * Audit() can then list every write in the order it happened. The Add methods seed rows before a
 * run, the Fail and DeleteWhenUpdated methods add triggers that provoke failures, and Inventory,
 * Items and Audit read the outcome. Every statement uses the single connection conn_, which the
 * destructor closes before it drops a PostgreSQL database.
 */
#include "gamedb.h"

#include <windows.h>

#include <stdexcept>

#include "paths.h"

namespace {

// Points at the local server, with the port taken from KIT_PG_PORT. Only the database name differs
// between the admin connection and the test's own.
odbc::ConnectionAttributes PgAttributes(const std::string& database) {
  return {{"DRIVER", "PostgreSQL ANSI"}, {"SERVER", "127.0.0.1"}, {"PORT", testkit::Env("KIT_PG_PORT")},
          {"DATABASE", database},        {"UID", "kit"},          {"PWD", "kit"}};
}

}  // namespace

// The audit table's image column keeps the binary type (BLOB or BYTEA) whatever imageType says, so
// the triggers store the updated values in a binary column.
GameDb::GameDb(Kind kind, const std::string& folder, const std::string& imageType) : kind_(kind), folder_(folder) {
  conn_ = std::make_unique<odbc::Connection>(env_);
  if (kind_ == Sqlite) {
    const std::string image = imageType.empty() ? "BLOB" : imageType;
    // A write that waits for a lock gives up after 20 s (the driver's own default is 100 s).
    conn_->ConnectDriver({{"DRIVER", "SQL Server"},
                          {"SERVER", "(local)"},
                          {"DATABASE", testkit::UnixPath(folder + "\\game.db")},
                          {"Timeout", "20000"}});
    Exec("CREATE TABLE character (Name VARCHAR(2000), AccountID VARCHAR(2000), Inventory " + image + ")");
    Exec("CREATE TABLE warehouse (AccountID VARCHAR(2000), Items " + image + ")");
    Exec(
        "CREATE TABLE audit (id INTEGER PRIMARY KEY AUTOINCREMENT, tbl VARCHAR(20), rowkey VARCHAR(2000), image BLOB)");
    // The trigger fires once per updated row, so an UPDATE that touches two rows adds two audit
    // rows, each keyed by the new Name.
    Exec(
        "CREATE TRIGGER character_audit AFTER UPDATE ON character BEGIN "
        "INSERT INTO audit (tbl, rowkey, image) VALUES ('character', NEW.Name, NEW.Inventory); END");
    Exec(
        "CREATE TRIGGER warehouse_audit AFTER UPDATE ON warehouse BEGIN "
        "INSERT INTO audit (tbl, rowkey, image) VALUES ('warehouse', NEW.AccountID, NEW.Items); END");
    return;
  }
  // A database of the test's own, so tests and other suites on the same server never meet.
  pgName_ = "tarnby_" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(GetTickCount());
  {
    // A short-lived admin connection to the existing database "meridal" issues CREATE DATABASE. It
    // closes at the end of the block, before conn_ connects to the new database. The generated
    // name holds only letters, digits and underscores, so it needs no quoting.
    odbc::Connection admin(env_);
    admin.ConnectDriver(PgAttributes("meridal"));
    odbc::Command cmd(admin);
    cmd.SetCommandText("CREATE DATABASE " + pgName_);
    cmd.Execute();
  }
  conn_->ConnectDriver(PgAttributes(pgName_));
  const std::string image = imageType.empty() ? "BYTEA" : imageType;
  Exec("CREATE TABLE character (Name VARCHAR(2000), AccountID VARCHAR(2000), Inventory " + image + ")");
  Exec("CREATE TABLE warehouse (AccountID VARCHAR(2000), Items " + image + ")");
  Exec("CREATE TABLE audit (id SERIAL PRIMARY KEY, tbl VARCHAR(20), rowkey VARCHAR(2000), image BYTEA)");
  // PostgreSQL folds unquoted identifiers to lower case, so the function reads NEW.name and
  // NEW.inventory for the columns created as Name and Inventory. Each function must exist before
  // the CREATE TRIGGER that names it.
  Exec(
      "CREATE FUNCTION character_audit() RETURNS trigger AS $$ BEGIN "
      "INSERT INTO audit (tbl, rowkey, image) VALUES ('character', NEW.name, NEW.inventory); RETURN NEW; "
      "END $$ LANGUAGE plpgsql");
  Exec("CREATE TRIGGER character_audit AFTER UPDATE ON character FOR EACH ROW EXECUTE FUNCTION character_audit()");
  Exec(
      "CREATE FUNCTION warehouse_audit() RETURNS trigger AS $$ BEGIN "
      "INSERT INTO audit (tbl, rowkey, image) VALUES ('warehouse', NEW.accountid, NEW.items); RETURN NEW; "
      "END $$ LANGUAGE plpgsql");
  Exec("CREATE TRIGGER warehouse_audit AFTER UPDATE ON warehouse FOR EACH ROW EXECUTE FUNCTION warehouse_audit()");
}

GameDb::~GameDb() {
  // The test's own connection is closed first because PostgreSQL refuses to drop a database that
  // still has sessions. A driver error on the drop is swallowed rather than thrown from the
  // destructor. The SQLite file stays in the folder.
  conn_.reset();
  if (kind_ != Postgres) return;
  try {
    odbc::Connection admin(env_);
    admin.ConnectDriver(PgAttributes("meridal"));
    odbc::Command cmd(admin);
    cmd.SetCommandText("DROP DATABASE IF EXISTS " + pgName_);
    cmd.Execute();
  } catch (const odbc::Error&) {
  }
}

// For SQLite this is the bare file name, which lies in the test's folder.
std::string GameDb::databaseSetting() const { return kind_ == Sqlite ? "game.db" : pgName_; }

// Runs one statement and discards any result. A failing statement throws out of Execute.
void GameDb::Exec(const std::string& sql) {
  odbc::Command cmd(*conn_);
  cmd.SetCommandText(sql);
  cmd.Execute();
}

void GameDb::AddCharacter(const std::string& name, const std::string& account, const std::string& image,
                          bool nullImage) {
  // With nullImage, the NULL is part of the statement text, so only two parameters are bound and
  // image is ignored.
  odbc::Command cmd(*conn_);
  cmd.SetCommandText(nullImage ? "INSERT INTO character (Name, AccountID, Inventory) VALUES (?, ?, NULL)"
                               : "INSERT INTO character (Name, AccountID, Inventory) VALUES (?, ?, ?)");
  cmd.BindText(1, name);
  cmd.BindText(2, account);
  if (!nullImage) cmd.BindBinary(3, image.data(), image.size());
  cmd.Execute();
}

void GameDb::AddWarehouse(const std::string& account, const std::string& image, bool nullImage) {
  odbc::Command cmd(*conn_);
  cmd.SetCommandText(nullImage ? "INSERT INTO warehouse (AccountID, Items) VALUES (?, NULL)"
                               : "INSERT INTO warehouse (AccountID, Items) VALUES (?, ?)");
  cmd.BindText(1, account);
  if (!nullImage) cmd.BindBinary(2, image.data(), image.size());
  cmd.Execute();
}

// For example, count 3 inserts filler1 to filler3 of account filler, each holding 760 zero bytes.
// SQLite builds them with zeroblob, PostgreSQL by decoding 760 "00" hex pairs.
void GameDb::AddFillerCharacters(int count) {
  const std::string n = std::to_string(count);
  if (kind_ == Sqlite) {
    Exec(
        "INSERT INTO character (Name, AccountID, Inventory) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
        "FROM n WHERE i < " +
        n + ") SELECT 'filler' || i, 'filler', zeroblob(760) FROM n");
    return;
  }
  Exec(
      "INSERT INTO character (Name, AccountID, Inventory) SELECT 'filler' || i, 'filler', "
      "decode(repeat('00', 760), 'hex') FROM generate_series(1, " +
      n + ") AS i");
}

void GameDb::DeleteWhenUpdated(const std::string& updated, const std::string& deleted) {
  // The names go into the trigger's text: tests pass plain names only.
  if (kind_ == Sqlite) {
    Exec("CREATE TRIGGER delete_on_update AFTER UPDATE ON character WHEN NEW.Name = '" + updated +
         "' BEGIN DELETE FROM character WHERE Name = '" + deleted + "'; END");
    return;
  }
  Exec("CREATE FUNCTION delete_on_update() RETURNS trigger AS $$ BEGIN IF NEW.name = '" + updated +
       "' THEN DELETE FROM character WHERE name = '" + deleted + "'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
  Exec("CREATE TRIGGER delete_on_update AFTER UPDATE ON character FOR EACH ROW EXECUTE FUNCTION delete_on_update()");
}

void GameDb::FailUpdatesOf(const std::string& name) {
  // The name goes into the trigger's text: tests pass plain names only.
  if (kind_ == Sqlite) {
    // BEFORE UPDATE tests OLD.Name, the name before the change. RAISE(ABORT) undoes the
    // statement's changes, so the audit trigger writes nothing for it.
    Exec("CREATE TRIGGER refuse_update BEFORE UPDATE ON character WHEN OLD.Name = '" + name +
         "' BEGIN SELECT RAISE(ABORT, 'updates refused for this row'); END");
    return;
  }
  Exec("CREATE FUNCTION refuse_update() RETURNS trigger AS $$ BEGIN IF OLD.name = '" + name +
       "' THEN RAISE EXCEPTION 'updates refused for this row'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
  Exec("CREATE TRIGGER refuse_update BEFORE UPDATE ON character FOR EACH ROW EXECUTE FUNCTION refuse_update()");
}

void GameDb::FailCommitsOf(const std::string& name) {
  // Throws before any SQL runs, so the SQLite database is left unchanged.
  if (kind_ != Postgres) throw std::runtime_error("only PostgreSQL checks an update when it is committed");
  // The name goes into the function's text: tests pass plain names only.
  Exec("CREATE FUNCTION refuse_commit() RETURNS trigger AS $$ BEGIN IF NEW.name = '" + name +
       "' THEN RAISE EXCEPTION 'commits refused for this row'; END IF; RETURN NULL; END $$ LANGUAGE plpgsql");
  // DEFERRABLE INITIALLY DEFERRED postpones the check until commit: the UPDATE succeeds and only
  // the COMMIT fails. RETURN NULL is harmless because an AFTER trigger's return value is ignored.
  Exec(
      "CREATE CONSTRAINT TRIGGER refuse_commit AFTER UPDATE ON character DEFERRABLE INITIALLY DEFERRED "
      "FOR EACH ROW EXECUTE FUNCTION refuse_commit()");
}

// The query must alias its column as image and take the key as its only parameter. ReadAsBinary
// comes before the fetch so the value is read as bytes. Only the first matching row is read.
std::string GameDb::Read(const std::string& sql, const std::string& key) {
  odbc::Command cmd(*conn_);
  cmd.SetCommandText(sql);
  cmd.BindText(1, key);
  cmd.Execute();
  cmd.ReadAsBinary("image");
  if (!cmd.FetchNext()) return "<no row>";
  const odbc::FieldValue& v = cmd.Field("image");
  return v.IsNull() ? "<NULL>" : v.AsBinary();
}

std::string GameDb::Inventory(const std::string& name) {
  return Read("SELECT Inventory AS image FROM character WHERE Name = ?", name);
}

std::string GameDb::Items(const std::string& account) {
  return Read("SELECT Items AS image FROM warehouse WHERE AccountID = ?", account);
}

// id grows with each insert (AUTOINCREMENT or SERIAL), so ordering by it gives the triggers'
// writes in the order the updates ran.
std::vector<GameDb::Write> GameDb::Audit() {
  odbc::Command cmd(*conn_);
  cmd.SetCommandText("SELECT tbl, rowkey, image FROM audit ORDER BY id");
  cmd.Execute();
  std::vector<Write> writes;
  while (cmd.FetchNext())
    writes.push_back({cmd.Field("tbl").AsString(), cmd.Field("rowkey").AsString(), cmd.Field("image").AsBinary()});
  return writes;
}
