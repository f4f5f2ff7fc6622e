// tarnby wipes nothing that its log cannot record: an old log that cannot be removed, or a log that cannot be
// created, stops the run with status 1 before the first wipe.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "files.h"
#include "immutable.h"
#include "tarnbyrun.h"
#include "transcript.h"

namespace {

TEST_P(TarnbyRun, OldLogThatCannotBeRemovedStopsTheRunBeforeAnyWipe) {
  struct Case {
    const char* what;
    // Prepares the old log; what it returns is held until tarnby has ended.
    std::function<std::shared_ptr<void>(const std::string& log)> prepare;
    const char* logAfter;  // "<folder>" when the log is a folder
  };
  const Case cases[] = {
      {"a folder where the log belongs",
       [](const std::string& log) {
         CreateDirectoryA(log.c_str(), nullptr);
         return std::shared_ptr<void>();
       },
       "<folder>"},
      {"a read-only old log",
       [](const std::string& log) {
         testkit::WriteFile(log, "an old log\r\n");
         SetFileAttributesA(log.c_str(), FILE_ATTRIBUTE_READONLY);
         return std::shared_ptr<void>(nullptr,
                                      [log](void*) { SetFileAttributesA(log.c_str(), FILE_ATTRIBUTE_NORMAL); });
       },
       "an old log\r\n"},
      {"an old log that another program holds open without sharing",
       [](const std::string& log) {
         testkit::WriteFile(log, "an old log\r\n");
         HANDLE h = CreateFileA(log.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
         EXPECT_NE(INVALID_HANDLE_VALUE, h);
         return std::shared_ptr<void>(h, [](HANDLE held) { CloseHandle(held); });
       },
       "an old log\r\n"},
      {"an immutable old log",
       [](const std::string& log) {
         testkit::WriteFile(log, "an old log\r\n");
         return std::shared_ptr<void>(std::make_shared<testkit::Immutable>(log));
       },
       "an old log\r\n"},
  };
  const Item x{0, 1, 0x00000102}, y{1, 1, 0x00000102};
  const std::string bob = Image(kInventory, {x}), eve = Image(kInventory, {y});
  db_->AddCharacter("Bob", "acc1", bob);
  db_->AddCharacter("Eve", "acc2", eve);
  WriteIni(db_->databaseSetting());
  const std::string log = dir_ / "tarnby.log";
  for (const Case& c : cases) {
    testkit::RunResult run;
    {
      std::shared_ptr<void> held = c.prepare(log);
      run = RunTarnby();
    }
    EXPECT_EQ(1u, run.exitCode) << c.what;
    EXPECT_TRUE(StartsWith(run.output, "Tarnby v1.0a\r\r\nERROR: cannot remove the old tarnby.log ("))
        << c.what << ": " << run.output;
    EXPECT_TRUE(EndsWith(run.output, "): nothing is wiped\r\n")) << c.what << ": " << run.output;
    EXPECT_TRUE(db_->Audit().empty()) << c.what;
    EXPECT_TRUE(bob == db_->Inventory("Bob")) << c.what;
    EXPECT_TRUE(eve == db_->Inventory("Eve")) << c.what;
    if (std::string(c.logAfter) == "<folder>") {
      EXPECT_TRUE(GetFileAttributesA(log.c_str()) & FILE_ATTRIBUTE_DIRECTORY) << c.what;
      RemoveDirectoryA(log.c_str());
    } else {
      EXPECT_EQ(c.logAfter, Log()) << c.what;
      DeleteFileA(log.c_str());
    }
  }
}

TEST_P(TarnbyRun, LogThatCannotBeCreatedStopsTheRunBeforeTheFirstWipe) {
  const Item x{0, 1, 0x00000102}, y{1, 1, 0x00000102};
  const std::string bob = Image(kInventory, {x}), eve = Image(kInventory, {y});
  db_->AddCharacter("Bob", "acc1", bob);
  db_->AddCharacter("Eve", "acc2", eve);
  // tarnby runs in a folder of its own that takes no new file; the SQLite database lies outside it.
  const std::string folder = dir_ / "run";
  CreateDirectoryA(folder.c_str(), nullptr);
  WriteIni(GetParam() == GameDb::Sqlite ? "../game.db" : db_->databaseSetting(), "kit", folder);
  testkit::RunResult run;
  {
    testkit::Immutable flag(folder);
    run = RunTarnby(folder);
  }
  EXPECT_EQ(1u, run.exitCode) << run.output;
  // It stops at the first finding: the displays show where, the error line says why.
  const StoppedRun stopped = SplitAtError(run.output);
  EXPECT_TRUE(EndsWith(stopped.before, Shown("1"))) << run.output;
  EXPECT_TRUE(StartsWith(stopped.error, "ERROR: cannot write tarnby.log (")) << run.output;
  EXPECT_TRUE(EndsWith(stopped.error, "): nothing more is wiped\r\n")) << run.output;
  EXPECT_EQ("<none>", Log(folder));
  EXPECT_TRUE(db_->Audit().empty());
  EXPECT_TRUE(bob == db_->Inventory("Bob"));
  EXPECT_TRUE(eve == db_->Inventory("Eve"));
}

}  // namespace
