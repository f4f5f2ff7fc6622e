// Dorrow's work through its library alone, once, on the benchmark table of a data source (argument 1), with
// the same code and the same groups as the window uses, so that the window's figures have something to
// stand beside:
//   dorrow_bench DATA-SOURCE tick     the auto-reset tick: its rows read, then its pass
//   dorrow_bench DATA-SOURCE batch    the batch reset at the table's level: its rows read, then its pass
//   dorrow_bench DATA-SOURCE search   the names read, then each searched name found among them with its quick info
// Prints one line, times in seconds:
//   read=S pass=S groups=N longest=S  (tick, batch: pass includes the read; groups the pass committed in, and the
//                                      longest time from the rows read or a group's end to the next group's end,
//                                      which the window would wait)
//   read=S search=S                   (search: the longest of the searches)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "autoreset.h"
#include "batchreset.h"
#include "benchclock.h"
#include "characterdb.h"
#include "charactertable.h"
#include "search.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: dorrow_bench DATA-SOURCE tick|batch|search\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Usage();
  const std::string what = argv[2];
  try {
    odbc::Environment env;
    DataComponent query(env), command(env);
    query.SetLogin(argv[1], "", "");
    command.CopyLoginFrom(query);
    using benchprobe::Now;
    const double start = Now();
    int groups = 0;
    double lastTurn = 0, longest = 0;
    auto between = [&] {
      ++groups;
      const double now = Now();
      longest = std::max(longest, now - lastTurn);
      lastTurn = now;
      return true;
    };
    auto nothing = [](const std::string&) {};
    if (what == "tick") {
      std::vector<TickRow> rows = ReadTickRows(query);
      const double read = lastTurn = Now();
      RunAutoResetTick(command, rows, dorrowbench::kLevel, dorrowbench::kGold, true, nothing, between);
      between();  // the last group ends with the pass
      std::printf("read=%.3f pass=%.3f groups=%d longest=%.3f\n", read - start, Now() - start, groups, longest);
    } else if (what == "batch") {
      std::vector<LevelRow> rows = ReadLevels(query);
      const double read = lastTurn = Now();
      RunBatchReset(command, rows, dorrowbench::kLevel, nothing, between);
      between();  // the last group ends with the pass
      std::printf("read=%.3f pass=%.3f groups=%d longest=%.3f\n", read - start, Now() - start, groups, longest);
    } else if (what == "search") {
      const std::vector<std::string> names = ReadCharacterNames(query);
      const double read = Now();
      double longest = 0;
      for (const char* name : dorrowbench::kSearchedNames) {
        const double searched = Now();
        if (FindCharacterEntry(names, name) < 0 || !ReadQuickInfo(query, name)) {
          std::fprintf(stderr, "dorrow_bench: %s was not found\n", name);
          return 1;
        }
        longest = std::max(longest, Now() - searched);
      }
      std::printf("read=%.3f search=%.3f\n", read - start, longest);
    } else {
      return Usage();
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dorrow_bench: %s\n", e.what());
    return 1;
  }
}
