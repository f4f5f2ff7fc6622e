// The floor tarnby is measured against: the same connection and SELECTs, fetching every column of every row
// whole (the images as binary, as tarnby reads them) and doing nothing with it.
//   tarnby_bareread <database as tarnby.ini names it>
#include <cstdio>
#include <string>

#include "command.h"
#include "connection.h"
#include "environment.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: tarnby_bareread DATABASE\n");
    return 2;
  }
  try {
    odbc::Environment env;
    odbc::Connection conn(env);
    conn.ConnectDriver(
        {{"DRIVER", "SQL Server"}, {"SERVER", "(local)"}, {"DATABASE", argv[1]}, {"UID", ""}, {"PWD", ""}});
    odbc::Command cmd(conn);
    unsigned long long rows = 0, bytes = 0;
    cmd.SetCommandText("select AccountID, Name, Inventory from character");
    cmd.Execute();
    cmd.ReadAsBinary("Inventory");  // as tarnby reads it, whatever type the driver reports
    while (cmd.FetchNext()) {
      ++rows;
      bytes += cmd.Field("AccountID").AsString().size() + cmd.Field("Name").AsString().size() +
               cmd.Field("Inventory").AsBinary().size();
    }
    cmd.SetCommandText("select AccountID, Items from warehouse");
    cmd.Execute();
    cmd.ReadAsBinary("Items");
    while (cmd.FetchNext()) {
      ++rows;
      bytes += cmd.Field("AccountID").AsString().size() + cmd.Field("Items").AsBinary().size();
    }
    printf("read %llu rows, %llu bytes\n", rows, bytes);
  } catch (const odbc::Error& e) {
    fprintf(stderr, "ERROR: %s\n", e.what());
    return 1;
  }
  return 0;
}
