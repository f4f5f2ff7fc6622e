// Times one auto-reset tick over 100,000 characters (every tenth one eligible) on a SQLite data source
// (argument 1, default "Meridal"), then one set-based UPDATE doing the same work through the same ODBC path, and
// prints both times and their ratio. Both runs start from the same table and must end in the same state.
#include <windows.h>

#include <cstdio>
#include <string>

#include "autoreset.h"
#include "characterdb.h"
#include "command.h"

namespace {

const int kRows = 100000;
const int kLevel = 300;
const int kGold = 1000;

void Exec(odbc::Command& c, const std::string& sql) {
  c.SetCommandText(sql);
  c.Execute();
  c.Close();
}

// Every tenth character is at level 350 with 5000 money; the rest stay below the level. No player-kill
// work: every pkLevel is already 3.
void BuildTable(odbc::Command& c) {
  Exec(c, "DROP TABLE IF EXISTS Character");
  Exec(c,
       "CREATE TABLE Character (Name VARCHAR(10) NOT NULL PRIMARY KEY, AccountID VARCHAR(10) NOT NULL, "
       "cLevel INTEGER NOT NULL, Experience BIGINT NOT NULL, Money INTEGER NOT NULL, Class INTEGER NOT NULL, "
       "MapNumber INTEGER, pkLevel INTEGER NOT NULL, pkTime INTEGER NOT NULL)");
  Exec(c,
       "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " + std::to_string(kRows) +
       ") INSERT INTO Character SELECT 'c' || i, 'a' || (i / 3), CASE WHEN i % 10 = 0 THEN 350 ELSE 100 + i % 150 "
       "END, 123456, CASE WHEN i % 10 = 0 THEN 5000 ELSE i % 900 END, 0, 0, 3, 0 FROM n");
}

std::string State(odbc::Command& c) {
  c.SetCommandText(
      "SELECT COUNT(*) AS n, SUM(cLevel) AS l, SUM(Money) AS m, SUM(Experience) AS e FROM Character");
  c.Execute();
  c.FetchNext();
  std::string s = c.Field("n").AsString() + "/" + c.Field("l").AsString() + "/" + c.Field("m").AsString() + "/" +
                  c.Field("e").AsString();
  c.Close();
  return s;
}

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  return double(to.QuadPart - from.QuadPart) / double(f.QuadPart);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dsn = argc > 1 ? argv[1] : "Meridal";
  try {
    odbc::Environment env;
    odbc::Connection setup(env);
    setup.ConnectDataSource(dsn, "", "");
    odbc::Command c(setup);

    BuildTable(c);
    DataComponent query(env), command(env);
    query.SetLogin(dsn, "", "");
    command.CopyLoginFrom(query);
    LARGE_INTEGER t0, t1;
    // The row source alone, to tell reading from writing.
    QueryPerformanceCounter(&t0);
    size_t rowCount = ReadTickRows(query).size();
    QueryPerformanceCounter(&t1);
    double read = Seconds(t0, t1);
    QueryPerformanceCounter(&t0);
    TickReport report = RunAutoResetTick(query, command, kLevel, kGold, true, [](const std::string&) {});
    QueryPerformanceCounter(&t1);
    double tick = Seconds(t0, t1);
    std::string afterTick = State(c);
    query.Drop();
    command.Drop();

    BuildTable(c);
    odbc::Connection other(env);
    other.ConnectDataSource(dsn, "", "");
    odbc::Command update(other);
    QueryPerformanceCounter(&t0);
    update.SetCommandText(
        "UPDATE Character SET cLevel = 1, Experience = 0, Money = Money - ? WHERE cLevel >= ? AND Money >= ?");
    update.BindInteger(1, kGold);
    update.BindInteger(2, kLevel);
    update.BindInteger(3, kGold);
    update.Execute();
    QueryPerformanceCounter(&t1);
    double setBased = Seconds(t0, t1);
    std::string afterSet = State(c);

    std::printf("data source %s\n", dsn.c_str());
    std::printf("dorrow tick over %d characters (%d eligible): %.3f s\n", kRows, kRows / 10, tick);
    std::printf("  of which reading the %zu rows:             %.3f s (alone)\n", rowCount, read);
    std::printf("  each single-row update:                    %.3f ms\n", (tick - read) * 1000.0 / (kRows / 10));
    std::printf("dorrow set-based UPDATE, same work:          %.3f s\n", setBased);
    std::printf("ratio tick / set-based: %.1f\n", tick / setBased);
    std::printf("end state tick %s, set-based %s: %s\n", afterTick.c_str(), afterSet.c_str(),
                afterTick == afterSet ? "same" : "DIFFERENT");
    std::printf("within the 30 s period: %s\n", tick < 30.0 ? "yes" : "NO");
    (void)report;
    return afterTick == afterSet ? 0 : 1;
  } catch (const std::exception& e) {
    std::printf("bench failed: %s\n", e.what());
    return 2;
  }
}
