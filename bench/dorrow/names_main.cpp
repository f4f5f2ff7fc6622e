// The start's list load through the library alone: Dorrow's own read of every character name, on a fresh
// connection each time, against the data source named by argument 1 (which holds the table already).
// Prints one line a run (argument 2, at least 3):   names=N read=S   (seconds)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "benchclock.h"
#include "characterdb.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: dorrow_names_bench DATA-SOURCE [RUNS]\n");
    return 2;
  }
  const int runs = std::max(3, argc > 2 ? std::atoi(argv[2]) : 3);
  try {
    odbc::Environment env;
    for (int run = 0; run < runs; ++run) {
      DataComponent query(env);
      query.SetLogin(argv[1], "", "");
      const double start = benchprobe::Now();
      const size_t names = ReadCharacterNames(query).size();
      std::printf("names=%zu read=%.3f\n", names, benchprobe::Now() - start);
      std::fflush(stdout);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dorrow_names_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
