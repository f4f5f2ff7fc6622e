// The private ODBC setup: "Meridal" on SQLite, "SQL Server" served by SQLite, "MeridalPg" on PostgreSQL.
#include <windows.h>
#include <sql.h>
#include <sqlext.h>

#include <gtest/gtest.h>

#include <string>

#include "files.h"
#include "paths.h"
#include "tempdir.h"

namespace {

// Only the first diagnostic record is read; the 6-byte state buffer fits the five-character
// SQLSTATE and its terminator. Without a record a fixed text is returned, so the assertion message
// still says something.
std::string Diag(SQLSMALLINT type, SQLHANDLE h) {
  SQLCHAR state[6] = {}, text[512] = {};
  SQLINTEGER native = 0;
  SQLSMALLINT len = 0;
  if (SQLGetDiagRec(type, h, 1, state, &native, text, sizeof text, &len) != SQL_SUCCESS) return "(no diagnostics)";
  return std::string(reinterpret_cast<char*>(state)) + " " + reinterpret_cast<char*>(text);
}

// Connects, creates a table, round-trips a bound text parameter and reads it back.
void RoundTrip(const std::string& how, bool viaDsn, const std::string& user = "", const std::string& pass = "") {
  SQLHENV env = nullptr;
  SQLHDBC dbc = nullptr;
  SQLHSTMT st = nullptr;
  ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)));
  // The ODBC version must be set on the environment before a connection handle is allocated from
  // it.
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc)));
  SQLRETURN rc;
  // A data source name takes user and password separately. A connection string carries everything
  // and is opened without prompting, so no dialog can stall the run.
  if (viaDsn) {
    rc = SQLConnect(dbc, (SQLCHAR*)how.c_str(), SQL_NTS, (SQLCHAR*)user.c_str(), SQL_NTS, (SQLCHAR*)pass.c_str(),
                    SQL_NTS);
  } else {
    SQLCHAR out[1024];
    SQLSMALLINT outLen = 0;
    rc = SQLDriverConnect(dbc, nullptr, (SQLCHAR*)how.c_str(), SQL_NTS, out, sizeof out, &outLen, SQL_DRIVER_NOPROMPT);
  }
  ASSERT_TRUE(SQL_SUCCEEDED(rc)) << Diag(SQL_HANDLE_DBC, dbc);
  ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st)));
  // Clears a table left by an earlier run; when there is none the drop fails and its result is
  // ignored. Closing the cursor readies the handle for the create.
  SQLExecDirect(st, (SQLCHAR*)"DROP TABLE probe", SQL_NTS);
  SQLFreeStmt(st, SQL_CLOSE);
  ASSERT_TRUE(SQL_SUCCEEDED(SQLExecDirect(st, (SQLCHAR*)"CREATE TABLE probe (name VARCHAR(20))", SQL_NTS)))
      << Diag(SQL_HANDLE_STMT, st);
  // The apostrophe shows the value travels as a bound parameter, not as text spliced into the SQL.
  char name[] = "O'Neil";
  SQLLEN ind = SQL_NTS;
  SQLBindParameter(st, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 20, 0, name, 0, &ind);
  ASSERT_TRUE(SQL_SUCCEEDED(SQLExecDirect(st, (SQLCHAR*)"INSERT INTO probe (name) VALUES (?)", SQL_NTS)))
      << Diag(SQL_HANDLE_STMT, st);
  // Unbinding before the select keeps the name buffer from being tied to later statements on this
  // handle.
  SQLFreeStmt(st, SQL_RESET_PARAMS);
  ASSERT_TRUE(SQL_SUCCEEDED(SQLExecDirect(st, (SQLCHAR*)"SELECT name FROM probe", SQL_NTS)));
  ASSERT_TRUE(SQL_SUCCEEDED(SQLFetch(st)));
  char got[32] = {};
  SQLLEN gotLen = 0;
  SQLGetData(st, 1, SQL_C_CHAR, got, sizeof got, &gotLen);
  EXPECT_STREQ("O'Neil", got);
  SQLFreeStmt(st, SQL_CLOSE);
  SQLExecDirect(st, (SQLCHAR*)"DROP TABLE probe", SQL_NTS);
  SQLFreeHandle(SQL_HANDLE_STMT, st);
  SQLDisconnect(dbc);
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  SQLFreeHandle(SQL_HANDLE_ENV, env);
}

}  // namespace

TEST(Harness, OdbcDataSourceMeridalIsSqlite) { RoundTrip("Meridal", true); }

TEST(Harness, OdbcSqlServerDriverNameReachesSqlite) {
  testkit::TempDir dir;
  // The SQLite driver is a Unix library: a Windows path would name a file "Z:\..." in its current folder.
  RoundTrip(
      "DRIVER={SQL Server};SERVER=(local);DATABASE=" + testkit::UnixPath(dir / "probe.db") + ";UID={sa};PWD={x;y}",
      false);
  // The file appearing in the temporary folder shows the driver took the DATABASE path. The braces
  // let PWD keep its semicolon as a single value.
  EXPECT_TRUE(testkit::FileExists(dir / "probe.db")) << "the database is not where the connection string put it";
}

TEST(Harness, OdbcPostgresDataSource) {
  if (testkit::Env("KIT_PG_PORT").empty()) GTEST_SKIP() << "PostgreSQL was not started by scripts/testenv.sh";
  RoundTrip("MeridalPg", true, "kit", "kit");
}
