// Builds the benchmark table Character in a data source (argument 1), for benchmarks that only read it.
#include <cstdio>

#include "charactertable.h"
#include "connection.h"
#include "environment.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: dorrow_benchtable DATA-SOURCE\n");
    return 2;
  }
  try {
    odbc::Environment env;
    odbc::Connection connection(env);
    connection.ConnectDataSource(argv[1], "", "");
    odbc::Command c(connection);
    dorrowbench::BuildCharacterTable(c);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dorrow_benchtable: %s\n", e.what());
    return 1;
  }
  return 0;
}
