// Times one auto-reset tick over 100,000 characters on a SQLite data source of the bench's own (argument 1),
// against set-based UPDATEs doing the same work through the same ODBC path. Every tenth character is
// eligible for a reset and every twentieth holds a player-kill state to clear, half of those among the
// eligible. Each figure is taken `runs` times (argument 2, at least 3) on a freshly built table and the
// median printed; tick and set-based runs must end in the same table.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "autoreset.h"
#include "characterdb.h"
#include "charactertable.h"
#include "command.h"

namespace {

using dorrowbench::BuildCharacterTable;
using dorrowbench::kGold;
using dorrowbench::kLevel;
using dorrowbench::kRows;

std::string State(odbc::Command& c) {
  c.SetCommandText(
      "SELECT COUNT(*) AS n, SUM(cLevel) AS l, SUM(Money) AS m, SUM(Experience) AS e, SUM(pkLevel) AS p, "
      "SUM(pkTime) AS t FROM Character");
  c.Execute();
  c.FetchNext();
  std::string s;
  for (const char* column : {"n", "l", "m", "e", "p", "t"}) s += (s.empty() ? "" : "/") + c.Field(column).AsString();
  c.Close();
  return s;
}

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  return double(to.QuadPart - from.QuadPart) / double(f.QuadPart);
}

template <class Work>
double Timed(Work&& work) {
  LARGE_INTEGER t0, t1;
  QueryPerformanceCounter(&t0);
  work();
  QueryPerformanceCounter(&t1);
  return Seconds(t0, t1);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string Runs(const std::vector<double>& values) {
  std::string s;
  char buffer[32];
  for (double v : values) {
    std::snprintf(buffer, sizeof buffer, "%s%.3f", s.empty() ? "" : " ", v);
    s += buffer;
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::printf("usage: dorrow_bench DATA-SOURCE [RUNS]\n(the table Character of that data source is rebuilt)\n");
    return 2;
  }
  const std::string dsn = argv[1];
  const int runs = std::max(3, argc > 2 ? std::atoi(argv[2]) : 3);
  try {
    odbc::Environment env;
    odbc::Connection setup(env);
    setup.ConnectDataSource(dsn, "", "");
    odbc::Command c(setup);

    std::vector<double> ticks, reads, sets;
    std::string afterTick, afterSet;
    for (int run = 0; run < runs; ++run) {
      BuildCharacterTable(c);
      DataComponent query(env), command(env);
      query.SetLogin(dsn, "", "");
      command.CopyLoginFrom(query);
      // The row source alone, to tell reading from writing.
      reads.push_back(Timed([&] { ReadTickRows(query); }));
      ticks.push_back(Timed([&] { RunAutoResetTick(query, command, kLevel, kGold, true, [](const std::string&) {}); }));
      afterTick = State(c);
    }
    for (int run = 0; run < runs; ++run) {
      BuildCharacterTable(c);
      odbc::Connection other(env);
      other.ConnectDataSource(dsn, "", "");
      odbc::Command update(other);
      sets.push_back(Timed([&] {
        update.SetCommandText(
            "UPDATE Character SET cLevel = 1, Experience = 0, Money = Money - ? WHERE cLevel >= ? AND Money >= ?");
        update.BindInteger(1, kGold);
        update.BindInteger(2, kLevel);
        update.BindInteger(3, kGold);
        update.Execute();
        update.SetCommandText("UPDATE Character SET pkLevel = 3, pkTime = -100 WHERE pkLevel <> 3");
        update.Execute();
      }));
      afterSet = State(c);
    }

    double tick = Median(ticks), read = Median(reads), setBased = Median(sets);
    std::printf("data source %s, medians of %d runs\n", dsn.c_str(), runs);
    std::printf("dorrow tick over %d characters (%d eligible, %d player-kill): %.3f s  (runs %s)\n", kRows, kRows / 10,
                kRows / 20, tick, Runs(ticks).c_str());
    std::printf("  reading the rows alone:                               %.3f s  (runs %s)\n", read,
                Runs(reads).c_str());
    std::printf("set-based UPDATEs, same work:                           %.3f s  (runs %s)\n", setBased,
                Runs(sets).c_str());
    std::printf("ratio tick / set-based: %.1f\n", tick / setBased);
    std::printf("end state tick %s, set-based %s: %s\n", afterTick.c_str(), afterSet.c_str(),
                afterTick == afterSet ? "same" : "DIFFERENT");
    std::printf("tick under 1 s: %s\n", tick < 1.0 ? "yes" : "NO");
    return afterTick == afterSet ? 0 : 1;
  } catch (const std::exception& e) {
    std::printf("bench failed: %s\n", e.what());
    return 2;
  }
}
