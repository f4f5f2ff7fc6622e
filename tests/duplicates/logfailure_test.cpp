// tarnby wipes nothing that its log cannot record: an old log that cannot be removed, or a log that cannot be
// created, stops the run with status 1 before the first wipe; a log that fills the disk stops it before the
// next wipe.
#include <windows.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "files.h"
#include "immutable.h"
#include "smalldisk.h"
#include "tarnbyrun.h"
#include "tempdir.h"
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
  EXPECT_EQ(
      "ERROR: cannot write tarnby.log (Access denied): nothing more is wiped; not wiped: the copies of serial "
      "0x00000102 in character \"Bob\" of account \"acc1\" and character \"Eve\" of account \"acc2\"\r\n",
      stopped.error)
      << run.output;
  EXPECT_EQ("<none>", Log(folder));
  EXPECT_TRUE(db_->Audit().empty());
  EXPECT_TRUE(bob == db_->Inventory("Bob"));
  EXPECT_TRUE(eve == db_->Inventory("Eve"));
}

// The disk fills up while the log is written, on a file system that an old log fills until the run removes it.
// A pair's block fits; the log of the three copies of a second item ends in its second block, inside a line
// (the write that fails has written part of its text) or where a line starts (it has written nothing). Then
// nothing of that item is wiped, though its first block is whole: every block naming a copy is written before
// any copy is wiped, so a later run finds all three again. The error line gives the reason of the write that
// failed, and names the copies the log names but the run did not wipe.
TEST_P(TarnbyRun, FullDiskStopsTheRunBeforeTheNextWipe) {
  struct Case {
    const char* what;
    // Where the disk's room ends in the second block of the three copies, given the length of one copy's lines.
    size_t (*cut)(size_t copyLines);
  };
  const Case cases[] = {
      {"inside a line", [](size_t copyLines) { return strlen(kPairHeader) + copyLines / 4; }},
      {"where a line starts", [](size_t copyLines) { return strlen(kPairHeader) + copyLines; }},
  };
  db_.reset();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A database and a folder of the case's own; tarnby runs on the small disk below it.
    testkit::TempDir dir;
    GameDb db(GetParam(), dir.path());
    const std::string folder = dir / "run";
    CreateDirectoryA(folder.c_str(), nullptr);
    SmallDisk disk(folder, 8192);
    if (!disk.Mounted()) GTEST_SKIP() << "no small file system to fill up: " << disk.Failure();
    WriteIni(GetParam() == GameDb::Sqlite ? "../game.db" : db.databaseSetting(), "kit", folder);
    const uint64_t room = disk.FreeBytes();  // what the log can take

    // Each block of the three copies takes about half the room, in lines short enough to be logged whole.
    const size_t nameLength =
        room > 2000 ? (room / 2 - strlen(kPairHeader) - 2 * InventoryLines("", "", 0).size()) / 4 : 0;
    if (nameLength < 2 || nameLength > 1000)
      GTEST_SKIP() << "the small file system leaves " << room
                   << " bytes for the log, which this test's lines cannot fill";
    std::string names[3], accounts[3], lines[3];
    const Item g{2, 3, 0x00000203};
    const std::string copy = Image(kInventory, {g});
    for (int k = 0; k < 3; ++k) {
      names[k] = std::string(nameLength - 1, 'N') + std::to_string(k);
      accounts[k] = std::string(nameLength - 1, 'A') + std::to_string(k);
      lines[k] = InventoryLines(accounts[k], names[k], 0x203);
    }
    const std::string firstBlock = kPairHeader + lines[0] + lines[1];
    // The pair sorts first; its names and accounts fill what the copies leave before the cut.
    const size_t cut = c.cut(lines[0].size());
    const size_t pairLines = strlen(kPairHeader) + 2 * InventoryLines("", "", 0).size();
    ASSERT_GT(room, pairLines + firstBlock.size() + cut + 4);
    const size_t texts = room - pairLines - firstBlock.size() - cut, quarter = texts / 4;
    const std::string bob(quarter, 'B'), eve(texts - 3 * quarter, 'E');
    const std::string bobAccount(quarter, 'b'), eveAccount(quarter, 'e');
    const Item p1{0, 1, 0x00000102}, p2{4, 1, 0x00000102};
    const std::string bobImage = Image(kInventory, {p1}), eveImage = Image(kInventory, {p2});
    db.AddCharacter(bob, bobAccount, bobImage);
    db.AddCharacter(eve, eveAccount, eveImage);
    for (int k = 0; k < 3; ++k) db.AddCharacter(names[k], accounts[k], copy);
    const std::string pairBlock =
        kPairHeader + InventoryLines(bobAccount, bob, 0x102) + InventoryLines(eveAccount, eve, 0x102);
    const std::string whole =
        pairBlock + firstBlock + kPairHeader + lines[0] + lines[2] + kPairHeader + lines[1] + lines[2];
    ASSERT_EQ(room, pairBlock.size() + firstBlock.size() + cut);
    // The old log takes the rest of the disk.
    testkit::WriteFile(folder + "\\tarnby.log", std::string(100, 'o'));
    ASSERT_LT(disk.FreeBytes(), room);

    const testkit::RunResult run = RunTarnby(folder);
    const std::string log = Log(folder);
    EXPECT_EQ(1u, run.exitCode) << run.output;
    auto row = [&](int k) { return "character \"" + names[k] + "\" of account \"" + accounts[k] + "\""; };
    EXPECT_EQ(
        "ERROR: cannot write tarnby.log (Disk full): nothing more is wiped; not wiped: the copies of serial "
        "0x00000203 in " +
            row(0) + ", " + row(1) + " and " + row(2) + "\r\n",
        SplitAtError(run.output).error)
        << run.output;
    // The log ends where the disk's room ends.
    EXPECT_EQ(whole.substr(0, room), log);
    EXPECT_TRUE(Wiped(bobImage, 0) == db.Inventory(bob));
    EXPECT_TRUE(Wiped(eveImage, 4) == db.Inventory(eve));
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(copy == db.Inventory(names[k])) << "copy " << k;
    std::vector<std::string> written;
    for (const GameDb::Write& w : db.Audit()) written.push_back(w.key);
    EXPECT_EQ((std::vector<std::string>{bob, eve}), written);
  }
}

}  // namespace
