// Another client of the game database reading table Character whole, again and again, as a report or a backup
// tool does: on a connection of its own to the data source (argument 1) it fetches every row with every column,
// inventory images included. In a folder (argument 2) it writes file "reading" once it holds its first row (its
// read is under way), stops at the next thousand rows once file "stop" is there, and then writes file "passes"
// with the number of whole passes it made. A pass that fails (the database busy longer than its data source
// waits, say) is begun again.
// Exit status 0 once stopped; 2 on misuse.
#include <windows.h>

#include <cstdio>
#include <string>

#include "command.h"
#include "connection.h"
#include "environment.h"

namespace {

bool FileThere(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void Write(const std::string& path, const std::string& text) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: dorrow_bench_reader DATA-SOURCE FOLDER\n");
    return 2;
  }
  const std::string folder = argv[2];
  const std::string stop = folder + "\\stop";
  long long passes = 0, failures = 0;
  bool told = false;
  odbc::Environment env;
  while (!FileThere(stop)) {
    try {
      odbc::Connection connection(env);
      connection.ConnectDataSource(argv[1], "", "");
      odbc::Command c(connection);
      while (!FileThere(stop)) {
        c.SetCommandText("SELECT * FROM Character");
        c.Execute();
        c.ReadAsBinary("Inventory");
        bool whole = true;
        for (long long row = 1; c.FetchNext(); ++row) {
          if (!told) {
            Write(folder + "\\reading", "");
            told = true;
          }
          if (row % 1000 == 0 && FileThere(stop)) {
            whole = false;
            break;
          }
        }
        c.Close();
        if (whole) ++passes;
      }
    } catch (const std::exception& e) {
      ++failures;
      std::fprintf(stderr, "dorrow_bench_reader: %s\n", e.what());
    }
  }
  Write(folder + "\\passes", std::to_string(passes) + " " + std::to_string(failures));
  return 0;
}
