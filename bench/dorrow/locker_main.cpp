// Another client of the game database holding its write lock a while, as a game server's long write does: on a
// connection of its own to the data source (argument 1) it takes the lock, writes file "locked" into a folder
// (argument 3) to say that it holds it, keeps it for argument 2 seconds and lets it go with a commit.
// On SQLite the lock is taken whole (BEGIN EXCLUSIVE), so that every statement of an operation started meanwhile
// waits for it, its reads as well as its writes: a plain write lock lets reads through, and at half a million
// rows the reads alone would outlast it.
// Exit status 0 once the lock was held and given back; 1 on a database failure, 2 on misuse.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "charactertable.h"
#include "command.h"
#include "connection.h"
#include "environment.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: dorrow_bench_locker DATA-SOURCE SECONDS FOLDER\n");
    return 2;
  }
  const DWORD heldMs = static_cast<DWORD>(std::atof(argv[2]) * 1000);
  const std::string signal = std::string(argv[3]) + "\\locked";
  try {
    odbc::Environment env;
    odbc::Connection connection(env);
    connection.ConnectDataSource(argv[1], "", "");
    odbc::Command c(connection);
    dorrowbench::Exec(c, "BEGIN EXCLUSIVE");
    HANDLE file = CreateFileA(signal.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      std::fprintf(stderr, "dorrow_bench_locker: cannot write %s\n", signal.c_str());
      dorrowbench::Exec(c, "ROLLBACK");
      return 1;
    }
    CloseHandle(file);
    // How long the other client keeps the lock: the time the bench puts the program through.
    Sleep(heldMs);
    dorrowbench::Exec(c, "COMMIT");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dorrow_bench_locker: %s\n", e.what());
    return 1;
  }
  return 0;
}
