// tarnby on a real console: the in-place displays leave the screen reading label and final value.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files.h"
#include "gamedb.h"
#include "paths.h"
#include "tempdir.h"

namespace {

// Builds a 760-byte image filled with 0xFF, i.e. 76 ten-byte slots. Each item fills slot `first`
// with 1, 0, 0, then its 32-bit value high byte first, then three zeros. For example, {1, 0x103}
// writes 01 00 00 00 00 01 03 00 00 00 at offset 10.
std::string Image(const std::vector<std::pair<size_t, unsigned>>& items) {
  std::string image(760, '\xFF');
  for (const auto& item : items) {
    const unsigned s = item.second;
    const char r[10] = {1,
                        0,
                        0,
                        static_cast<char>(s >> 24),
                        static_cast<char>(s >> 16),
                        static_cast<char>(s >> 8),
                        static_cast<char>(s),
                        0,
                        0,
                        0};
    image.replace(item.first * 10, 10, r, 10);
  }
  return image;
}

// The screen's rows, trailing blanks cut.
std::vector<std::string> ScreenRows(HANDLE screen, int rows) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(screen, &info);
  std::vector<std::string> out;
  for (SHORT y = 0; y < rows; ++y) {
    std::string row(info.dwSize.X, ' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterA(screen, &row[0], info.dwSize.X, COORD{0, y}, &read);
    row.resize(read);
    // On an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the row becomes
    // empty.
    row.erase(row.find_last_not_of(' ') + 1);
    out.push_back(row);
  }
  return out;
}

struct ConsoleRun {
  bool ended = false;
  // Stays 99 when tarnby could not be started.
  DWORD exitCode = 99;
  std::vector<std::string> rows;  // the screen's first rows once tarnby has ended
};

// Runs tarnby in the folder on a console of our own that it shares, and reads the screen back.
ConsoleRun RunOnConsole(const std::string& folder, int rows) {
  ConsoleRun run;
  // A process can own only one console, so the test detaches from any inherited one before
  // AllocConsole.
  FreeConsole();
  if (!AllocConsole()) {
    ADD_FAILURE() << "no console";
    return run;
  }
  // CONOUT$ opens the new console's active screen buffer, from which the rows are read back.
  HANDLE screen = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(INVALID_HANDLE_VALUE, screen);
  std::string command = "\"" + testkit::BinPath("tarnby.exe") + "\"";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // Creation flags 0 let tarnby share this console. The working directory is the folder that holds
  // tarnby.ini and game.db.
  if (CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi)) {
    // A run that has not ended after 60 s is killed. Its exit code is still read, and for a killed
    // run that code is 1.
    run.ended = WaitForSingleObject(pi.hProcess, 60000) == WAIT_OBJECT_0;
    if (!run.ended) TerminateProcess(pi.hProcess, 1);
    GetExitCodeProcess(pi.hProcess, &run.exitCode);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    // The screen is read only after tarnby has ended, so the rows show its final state.
    run.rows = ScreenRows(screen, rows);
  } else {
    ADD_FAILURE() << "cannot start " << command;
  }
  CloseHandle(screen);
  FreeConsole();
  return run;
}

// Bob has items 0x102 and 0x103 and Eve has 0x102, three items in all, of which one value appears
// twice. Closing the database in the inner block releases the file before tarnby opens it.
TEST(TarnbyConsole, FinishedScreenShowsEveryLabelWithItsFinalValue) {
  testkit::TempDir dir;
  {
    GameDb db(GameDb::Sqlite, dir.path());
    db.AddCharacter("Bob", "acc1", Image({{0, 0x102}, {1, 0x103}}));
    db.AddCharacter("Eve", "acc2", Image({{5, 0x102}}));
    db.AddWarehouse("acc1", std::string(1200, '\xFF'));
  }
  testkit::WriteFile(dir / "tarnby.ini", "[Tarnby]\r\nDatabase=game.db\r\n");

  ConsoleRun run = RunOnConsole(dir.path(), 11);
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(0u, run.exitCode);
  ASSERT_EQ(11u, run.rows.size());
  std::vector<std::string>& rows = run.rows;
  const std::string sortLabel = "sorting...(this can take a looong while)";
  // The comparison count varies between runs, so its text is only checked for the phrase and then
  // replaced by a placeholder before the whole screen is compared.
  ASSERT_EQ(sortLabel, rows[6].substr(0, sortLabel.size())) << rows[6];
  const std::string sortCount = rows[6].substr(sortLabel.size());
  EXPECT_NE(std::string::npos, sortCount.find(" sort comparitions")) << rows[6];
  rows[6] = sortLabel + "<count>";
  const std::vector<std::string> expected = {"Tarnby v1.0a",
                                             "Accounts: 1",
                                             "Characters: 2",
                                             "",
                                             "getting inventories...2/2",
                                             "getting vaults...1/1",
                                             sortLabel + "<count>",
                                             "checking dupes...3/3",
                                             "totales dupes: 1",
                                             "",
                                             ""};
  EXPECT_EQ(expected, rows);
}

// A failed update: the displays keep the values reached, and the error line starts below the pair count.
TEST(TarnbyConsole, FailureLeavesTheLastValuesAboveTheErrorLine) {
  testkit::TempDir dir;
  {
    GameDb db(GameDb::Sqlite, dir.path());
    db.AddCharacter("Bob", "acc1", Image({{0, 0x102}}));
    db.AddCharacter("Eve", "acc2", Image({{5, 0x102}}));
    db.FailUpdatesOf("Eve");
  }
  testkit::WriteFile(dir / "tarnby.ini", "[Tarnby]\r\nDatabase=game.db\r\n");

  const ConsoleRun run = RunOnConsole(dir.path(), 10);
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(1u, run.exitCode);
  ASSERT_EQ(10u, run.rows.size());
  EXPECT_EQ("checking dupes...1/2", run.rows[7]);
  EXPECT_EQ("totales dupes: 1", run.rows[8]);
  const std::string error = "ERROR: the update of character \"Eve\" of account \"acc2\" failed (";
  EXPECT_EQ(error, run.rows[9].substr(0, error.size())) << run.rows[9];
}

}  // namespace
