// The database layer against real databases: SQLite through the "SQL Server" driver name and
// PostgreSQL through its own ODBC driver.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "command.h"
#include "connection.h"
#include "environment.h"
#include "error.h"
#include "paths.h"
#include "tempdir.h"
#include "testserver.h"
#include "windriver.h"

namespace {

struct Backend {
  const char* name;
  const char* blobType;
};

void PrintTo(const Backend& b, std::ostream* os) { *os << b.name; }

class Database : public ::testing::TestWithParam<Backend> {
 protected:
  bool postgres() const { return std::string(GetParam().name) == "postgres"; }

  void SetUp() override {
    if (postgres() && testkit::Env("KIT_PG_PORT").empty())
      GTEST_SKIP() << "PostgreSQL was not started by scripts/testenv.sh";
    conn_ = Open();
    Run("DROP TABLE IF EXISTS odbc_probe");
    Run(std::string("CREATE TABLE odbc_probe (id INTEGER, name VARCHAR(300), data ") + GetParam().blobType + ")");
  }
  void TearDown() override {
    if (conn_ && conn_->connected()) {
      try {
        Run("DROP TABLE IF EXISTS odbc_probe");
      } catch (const odbc::Error&) {
      }
    }
  }

  // busyTimeoutMs: SQLite's wait for a lock (its driver's default otherwise).
  std::unique_ptr<odbc::Connection> Open(const std::string& busyTimeoutMs = "") {
    auto c = std::make_unique<odbc::Connection>(env_);
    if (postgres())
      c->ConnectDataSource("MeridalPg", "kit", "kit");
    else {
      // The SQLite driver takes a Unix path; the "SQL Server" name is served by SQLite in the test setup.
      odbc::ConnectionAttributes attributes = {
          {"DRIVER", "SQL Server"}, {"SERVER", "(local)"}, {"DATABASE", testkit::UnixPath(dir_ / "probe.db")}};
      if (!busyTimeoutMs.empty()) attributes.push_back({"Timeout", busyTimeoutMs});
      c->ConnectDriver(attributes);
    }
    return c;
  }

  void Run(const std::string& sql) {
    odbc::Command cmd(*conn_);
    cmd.SetCommandText(sql);
    cmd.Execute();
  }

  int Count(odbc::Connection& c) {
    odbc::Command cmd(c);
    cmd.SetCommandText("select count(*) as rowcount from odbc_probe");
    cmd.Execute();
    EXPECT_TRUE(cmd.IsResultSet());
    EXPECT_TRUE(cmd.FetchNext());
    int n = cmd.Field("ROWCOUNT").AsLong();
    EXPECT_FALSE(cmd.FetchNext());
    return n;
  }

  testkit::TempDir dir_;
  odbc::Environment env_;
  std::unique_ptr<odbc::Connection> conn_;
};

std::string AllByteValues(size_t length) {
  std::string bytes(length, '\0');
  for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
  return bytes;
}

TEST_P(Database, ValuesComeBackAsStoredWhateverTheirLength) {
  const std::string big = AllByteValues(100000);
  const std::string longName(280, 'n');
  {
    odbc::Command cmd(*conn_);
    cmd.SetCommandText("insert into odbc_probe (id, name, data) values (?, ?, ?)");
    cmd.BindInteger(1, 1);
    cmd.BindText(2, "O'Neil %s %d");
    cmd.BindBinary(3, big.data(), big.size());
    cmd.Execute();
    EXPECT_FALSE(cmd.IsResultSet());
    cmd.SetCommandText("insert into odbc_probe (id, name, data) values (?, ?, ?)");
    cmd.BindInteger(1, 2);
    cmd.BindText(2, longName);
    cmd.BindBinary(3, "\x00\x01", 2);
    cmd.Execute();
    cmd.SetCommandText("insert into odbc_probe (id, name, data) values (3, NULL, NULL)");
    cmd.Execute();
    cmd.SetCommandText("insert into odbc_probe (id, name, data) values (?, ?, ?)");
    cmd.BindInteger(1, 4);
    cmd.BindText(2, "");
    cmd.BindBinary(3, "", 0);
    cmd.Execute();
  }
  odbc::Command cmd(*conn_);
  cmd.SetCommandText("select Id, Name, Data from odbc_probe order by id");
  cmd.Execute();
  ASSERT_TRUE(cmd.IsResultSet());

  ASSERT_TRUE(cmd.FetchNext());
  EXPECT_EQ(1, cmd.Field("ID").AsLong());
  EXPECT_EQ("O'Neil %s %d", cmd.Field("name").AsString());
  EXPECT_TRUE(big == cmd.Field("DaTa").AsBinary()) << "length " << cmd.Field("data").AsBinary().size();

  ASSERT_TRUE(cmd.FetchNext());
  EXPECT_EQ(longName, cmd.Field("name").AsString());
  EXPECT_EQ(std::string("\x00\x01", 2), cmd.Field("data").AsBinary());

  ASSERT_TRUE(cmd.FetchNext());
  EXPECT_TRUE(cmd.Field("name").IsNull());
  EXPECT_EQ("", cmd.Field("name").AsString());
  EXPECT_EQ(0u, cmd.Field("data").AsBinary().size());
  EXPECT_EQ(0, cmd.Field("data").AsLong());

  ASSERT_TRUE(cmd.FetchNext());
  EXPECT_FALSE(cmd.Field("name").IsNull());
  EXPECT_EQ("", cmd.Field("name").AsString());
  EXPECT_EQ(0u, cmd.Field("data").AsBinary().size());

  EXPECT_FALSE(cmd.FetchNext());
  EXPECT_THROW(cmd.Field("nosuchcolumn"), odbc::Error);
}

TEST_P(Database, UpdateTellsHowManyRowsItChanged) {
  Run("insert into odbc_probe (id, name) values (1, 'a')");
  Run("insert into odbc_probe (id, name) values (2, 'a')");
  Run("insert into odbc_probe (id, name) values (3, 'c')");
  struct Case {
    const char* name;  // rows with this name are changed
    long long changed;
  };
  // A statement that matches no row is no failure.
  for (const Case c : {Case{"x", 0}, Case{"c", 1}, Case{"a", 2}}) {
    odbc::Command cmd(*conn_);
    cmd.SetCommandText("update odbc_probe set id = id + 10 where name = ?");
    cmd.BindText(1, c.name);
    EXPECT_NO_THROW(cmd.Execute()) << c.name;
    EXPECT_EQ(c.changed, cmd.RowsAffected()) << c.name;
  }
}

// SQLite keeps a column's declared type, whatever the value stored, and its driver reports a column declared
// IMAGE or VARCHAR as text and hands its values out as hex text ("X'0041...'") when they are read as such.
// PostgreSQL keeps no bytes of this kind in a text column: SQLite only.
class SqliteDatabase : public Database {};

TEST_P(SqliteDatabase, BinaryValuesReadAsStoredWhateverTheDeclaredType) {
  Run("create table odbc_types (a IMAGE, b TEXT, c VARCHAR(100), d BLOB, e)");
  const std::string bytes("\x00\x41\xFF\x80\x00\x01", 6);
  odbc::Command cmd(*conn_);
  cmd.SetCommandText("insert into odbc_types (a, b, c, d, e) values (?, ?, ?, ?, ?)");
  for (int i = 1; i <= 5; ++i) cmd.BindBinary(i, bytes.data(), bytes.size());
  cmd.Execute();
  cmd.SetCommandText("select a, b, c, d, e from odbc_types");
  cmd.Execute();
  for (const char* column : {"A", "b", "c", "d", "e"}) cmd.ReadAsBinary(column);
  EXPECT_THROW(cmd.ReadAsBinary("f"), odbc::Error);
  ASSERT_TRUE(cmd.FetchNext());
  for (const char* column : {"a", "b", "c", "d", "e"}) EXPECT_TRUE(bytes == cmd.Field(column).AsBinary()) << column;
  EXPECT_FALSE(cmd.FetchNext());
  Run("drop table odbc_types");
}

TEST_P(Database, CommitKeepsAndRollbackDropsWithAutocommitOff) {
  conn_->SetAutoCommit(false);
  Run("insert into odbc_probe (id) values (1)");
  conn_->Rollback();
  Run("insert into odbc_probe (id) values (2)");
  conn_->Commit();
  auto other = Open();
  EXPECT_EQ(1, Count(*other));
  conn_->SetAutoCommit(true);
}

TEST_P(Database, ReopenedCursorSeesEveryRowAgain) {
  Run("insert into odbc_probe (id) values (1)");
  Run("insert into odbc_probe (id) values (2)");
  odbc::Command cmd(*conn_);
  for (int pass = 0; pass < 2; ++pass) {
    cmd.SetCommandText("select id from odbc_probe order by id");
    cmd.Execute();
    ASSERT_TRUE(cmd.FetchNext());
    EXPECT_EQ(1, cmd.Field("id").AsLong());
    // The next statement runs with this cursor still open: the command closes it first.
  }
  cmd.SetCommandText("update odbc_probe set id = 3 where id = 2");
  cmd.Execute();
  EXPECT_EQ(2, Count(*conn_));
}

TEST_P(Database, FailureCarriesStateAndDriverText) {
  odbc::Command cmd(*conn_);
  cmd.SetCommandText("select id from no_such_table");
  try {
    cmd.Execute();
    FAIL() << "no error raised";
  } catch (const odbc::Error& e) {
    EXPECT_EQ(5u, e.sqlState().size()) << e.what();
    EXPECT_NE(std::string::npos, std::string(e.what()).find("no_such_table")) << e.what();
    EXPECT_FALSE(e.connectionLost()) << e.what();
  }
  cmd.SetCommandText("select id from odbc_probe where id = ?");
  EXPECT_THROW(cmd.Execute(), odbc::Error) << "a statement with an unbound parameter runs";
}

// A statement that waits for a lock another connection holds ends with the driver's error once the query
// time-out has passed where the driver keeps one (PostgreSQL's); SQLite's driver takes the time-out without a word,
// reads back none and keeps the busy time-out of the connection instead, so the caller hears that it keeps no
// such bound. The connection works again once the lock is gone.
TEST_P(Database, AStatementWaitingForALockFailsOnceItsTimeOutHasPassed) {
  Run("insert into odbc_probe (id) values (1)");
  auto holder = Open();
  holder->SetAutoCommit(false);
  odbc::Command hold(*holder);
  hold.SetCommandText("update odbc_probe set id = 2");
  hold.Execute();

  auto waiter = Open("1000");
  odbc::Command update(*waiter);
  EXPECT_EQ(postgres(), update.SetQueryTimeout(2));
  update.SetCommandText("update odbc_probe set id = 3");
  const auto start = std::chrono::steady_clock::now();
  try {
    update.Execute();
    ADD_FAILURE() << "the update did not wait for the lock";
  } catch (const odbc::Error& e) {
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(e.connectionLost()) << e.what();
    if (postgres()) {
      EXPECT_EQ("57014", e.sqlState()) << e.what();
      EXPECT_NE(std::string::npos, std::string(e.what()).find("statement timeout")) << e.what();
      // Not an answer of its own: it came once the time-out had passed (give or take the clocks' steps).
      EXPECT_LE(1900, waited) << e.what();
    } else {
      EXPECT_NE(std::string::npos, std::string(e.what()).find("database is locked")) << e.what();
    }
  }
  holder->Rollback();
  update.Execute();
  odbc::Command read(*conn_);
  read.SetCommandText("select id from odbc_probe");
  read.Execute();
  ASSERT_TRUE(read.FetchNext());
  EXPECT_EQ(3, read.Field("id").AsLong());
}

std::string BackendName(const ::testing::TestParamInfo<Backend>& info) { return info.param.name; }

const Backend kSqlite{"sqlite", "BLOB"}, kPostgres{"postgres", "BYTEA"};
INSTANTIATE_TEST_SUITE_P(Both, Database, ::testing::Values(kSqlite, kPostgres), BackendName);
INSTANTIATE_TEST_SUITE_P(Sqlite, SqliteDatabase, ::testing::Values(kSqlite), BackendName);

TEST(Connect, UnknownDataSourceFailsWithoutShowingThePassword) {
  odbc::Environment env;
  odbc::Connection conn(env);
  try {
    conn.ConnectDataSource("NoSuchSource", "kit", "s3cret-word");
    FAIL() << "connected";
  } catch (const odbc::Error& e) {
    EXPECT_EQ(std::string::npos, std::string(e.what()).find("s3cret-word")) << e.what();
  }
  EXPECT_FALSE(conn.connected());
}

// PostgreSQL through the driver string: a password holding ";UID=" must stay the password.
TEST(Connect, PasswordCannotAddAttributes) {
  const std::string port = testkit::Env("KIT_PG_PORT");
  if (port.empty()) GTEST_SKIP() << "PostgreSQL was not started by scripts/testenv.sh";
  odbc::Environment env;
  odbc::Connection conn(env);
  conn.ConnectDriver({{"DRIVER", "PostgreSQL ANSI"},
                      {"SERVER", "127.0.0.1"},
                      {"PORT", port},
                      {"DATABASE", "meridal"},
                      {"UID", "kit"},
                      {"PWD", "x};UID=nobody;PWD={y"}});
  odbc::Command cmd(conn);
  cmd.SetCommandText("select current_user as who");
  cmd.Execute();
  ASSERT_TRUE(cmd.FetchNext());
  EXPECT_EQ("kit", cmd.Field("who").AsString());
}

// A server that takes the connection and never answers the login: the connect fails once the login time-out has
// passed, with the driver's words, where it would wait as long as the server likes.
TEST(Connect, AServerThatNeverAnswersFailsOnceTheLoginTimeOutHasPassed) {
  testkit::TempDir served;
  testkit::TestServer silent(testkit::TestServer::Http, served.path(), "kit", "kit", {"--silent"});
  odbc::Environment env;
  odbc::Connection conn(env);
  conn.SetLoginTimeout(2);
  const auto start = std::chrono::steady_clock::now();
  try {
    conn.ConnectDriver({{"DRIVER", "PostgreSQL ANSI"},
                        {"SERVER", "127.0.0.1"},
                        {"PORT", std::to_string(silent.port())},
                        {"DATABASE", "meridal"},
                        {"UID", "kit"},
                        {"PWD", "kit"}});
    FAIL() << "connected to a server that never answered";
  } catch (const odbc::Error& e) {
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ("08001", e.sqlState()) << e.what();
    EXPECT_NE(std::string::npos, std::string(e.what()).find("timeout expired")) << e.what();
    EXPECT_LE(1900, waited) << e.what();
  }
  EXPECT_FALSE(conn.connected());
}

// A server that drops the connection: the error says so, and the caller can reopen.
TEST(Connect, LostConnectionIsRecognised) {
  if (testkit::Env("KIT_PG_PORT").empty()) GTEST_SKIP() << "PostgreSQL was not started by scripts/testenv.sh";
  odbc::Environment env;
  odbc::Connection victim(env), killer(env);
  victim.ConnectDataSource("MeridalPg", "kit", "kit");
  killer.ConnectDataSource("MeridalPg", "kit", "kit");
  auto who = std::make_unique<odbc::Command>(victim);
  who->SetCommandText("select pg_backend_pid() as pid");
  who->Execute();
  ASSERT_TRUE(who->FetchNext());
  const int pid = who->Field("pid").AsLong();
  who->Close();
  odbc::Command kill(killer);
  kill.SetCommandText("select pg_terminate_backend(?)");
  kill.BindInteger(1, pid);
  kill.Execute();
  kill.Close();
  // The server ends the session a moment after it has been asked to.
  ASSERT_TRUE(windriver::WaitUntil(
      [&] {
        odbc::Command alive(killer);
        alive.SetCommandText("select count(*) as n from pg_stat_activity where pid = ?");
        alive.BindInteger(1, pid);
        alive.Execute();
        return alive.FetchNext() && alive.Field("n").AsLong() == 0;
      },
      30000, 50))
      << "the session was not ended";
  try {
    who->SetCommandText("select 1 as one");
    who->Execute();
    FAIL() << "statement ran on a dropped connection";
  } catch (const odbc::Error& e) {
    EXPECT_TRUE(e.connectionLost()) << e.what();
  }
  who.reset();
  victim.Disconnect();
  victim.ConnectDataSource("MeridalPg", "kit", "kit");
  who = std::make_unique<odbc::Command>(victim);
  who->SetCommandText("select 1 as one");
  who->Execute();
  ASSERT_TRUE(who->FetchNext());
  EXPECT_EQ(1, who->Field("one").AsLong());
}

}  // namespace
