// Builds the benchmark table Character in a data source (argument 1), each row with an inventory image of
// argument 2 bytes (none when 0 or left out), with argument 3 rows (100,000 when left out).
#include <cstdio>
#include <cstdlib>

#include "charactertable.h"
#include "connection.h"
#include "environment.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: dorrow_benchtable DATA-SOURCE [IMAGE-BYTES [ROWS]]\n");
    return 2;
  }
  try {
    odbc::Environment env;
    odbc::Connection connection(env);
    connection.ConnectDataSource(argv[1], "", "");
    odbc::Command c(connection);
    dorrowbench::BuildCharacterTable(c, argc > 3 ? std::atoi(argv[3]) : dorrowbench::kDefaultRows,
                                     argc > 2 ? std::atoi(argv[2]) : 0);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dorrow_benchtable: %s\n", e.what());
    return 1;
  }
  return 0;
}
