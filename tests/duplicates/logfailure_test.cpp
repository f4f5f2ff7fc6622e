// tarnby wipes nothing that its log cannot record: an old log that cannot be removed, or a log that cannot be
// created, stops the run with status 1 before the first wipe; a log that fills the disk stops it before the
// next wipe.
#include <windows.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "files.h"
#include "immutable.h"
#include "smalldisk.h"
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

// The disk fills up while the log is written. A pair's block fits; of the three copies of a second item, the
// first block fits and the second is cut off. Then nothing of that item is wiped, though its first block is
// whole: every block naming a copy is written before any copy is wiped, so a later run finds all three again.
TEST_P(TarnbyRun, FullDiskStopsTheRunBeforeTheNextWipe) {
  const std::string folder = dir_ / "run";
  CreateDirectoryA(folder.c_str(), nullptr);
  SmallDisk disk(folder, 8192);
  if (!disk.Mounted()) GTEST_SKIP() << "no small file system to fill up: " << disk.Failure();
  WriteIni(GetParam() == GameDb::Sqlite ? "../game.db" : db_->databaseSetting(), "kit", folder);
  const uint64_t room = disk.FreeBytes();  // what the log can take

  const Item p1{0, 1, 0x00000102}, p2{4, 1, 0x00000102};  // sorts first
  const Item g{2, 3, 0x00000203};
  const std::string bob = Image(kInventory, {p1}), eve = Image(kInventory, {p2}), copy = Image(kInventory, {g});
  db_->AddCharacter("Bob", "a1", bob);
  db_->AddCharacter("Eve", "a2", eve);
  const std::string pairBlock = kPairHeader + InventoryLines("a1", "Bob", 0x102) + InventoryLines("a2", "Eve", 0x102);
  // Each block of the three copies takes two thirds of the room the pair leaves, in lines short enough to be
  // logged whole.
  const size_t block = room > 2 * pairBlock.size() ? (room - pairBlock.size()) * 2 / 3 : 0;
  const size_t nameLength = (block - strlen(kPairHeader)) / 4 - 24;
  if (block == 0 || nameLength < 2 || nameLength > 1000)
    GTEST_SKIP() << "the small file system leaves " << room
                 << " bytes for the log, which this test's lines cannot fill";
  std::string names[3], accounts[3], lines[3];
  for (int c = 0; c < 3; ++c) {
    names[c] = std::string(nameLength - 1, 'N') + std::to_string(c);
    accounts[c] = std::string(nameLength - 1, 'A') + std::to_string(c);
    lines[c] = InventoryLines(accounts[c], names[c], 0x203);
    db_->AddCharacter(names[c], accounts[c], copy);
  }
  const std::string firstBlock = kPairHeader + lines[0] + lines[1];
  const std::string whole =
      pairBlock + firstBlock + kPairHeader + lines[0] + lines[2] + kPairHeader + lines[1] + lines[2];
  ASSERT_LT(pairBlock.size() + firstBlock.size(), room);
  ASSERT_GT(pairBlock.size() + 2 * firstBlock.size(), room);

  const testkit::RunResult run = RunTarnby(folder);
  const std::string log = Log(folder);
  EXPECT_EQ(1u, run.exitCode) << run.output;
  const StoppedRun stopped = SplitAtError(run.output);
  EXPECT_TRUE(StartsWith(stopped.error, "ERROR: cannot write tarnby.log (")) << run.output;
  EXPECT_TRUE(EndsWith(stopped.error, "): nothing more is wiped\r\n")) << run.output;
  // The log ends inside the second block of the three copies, as far as the disk took it.
  EXPECT_GT(log.size(), pairBlock.size() + firstBlock.size());
  EXPECT_LT(log.size(), pairBlock.size() + 2 * firstBlock.size());
  EXPECT_EQ(whole.substr(0, log.size()), log);
  EXPECT_TRUE(Wiped(bob, 0) == db_->Inventory("Bob"));
  EXPECT_TRUE(Wiped(eve, 4) == db_->Inventory("Eve"));
  for (int c = 0; c < 3; ++c) EXPECT_TRUE(copy == db_->Inventory(names[c])) << "copy " << c;
  std::vector<std::string> written;
  for (const GameDb::Write& w : db_->Audit()) {
    written.push_back(w.key);
    for (int c = 0; c < 3; ++c)
      if (w.key == names[c]) written.back() = "copy " + std::to_string(c);
  }
  EXPECT_EQ((std::vector<std::string>{"Bob", "Eve"}), written);
}

}  // namespace
