// Termination by exe name: every process of that name goes, whatever its folder or letter case.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "files.h"
#include "killbyexename.h"
#include "paths.h"
#include "process.h"
#include "tempdir.h"

namespace {

struct MatchCase {
  const char* exeFile;
  const char* name;
  bool matches;
};

TEST(ExeNameMatch, ComparesFileNamePartOrWholeTextWithoutCase) {
  const MatchCase cases[] = {
      {"world.exe", "world.exe", true},
      {"World.EXE", "world.exe", true},
      {"world.exe", "WORLD.EXE", true},
      {"C:\\Servers\\Game\\World.exe", "world.exe", true},
      {"C:world.exe", "world.exe", true},
      {"C:\\Servers\\World.exe", "c:\\servers\\world.exe", true},
      {"C:\\Servers\\World.exe", "servers\\world.exe", false},
      {"world.exe", "world", false},
      {"world.exe.bak", "world.exe", false},
      {"xworld.exe", "world.exe", false},
      {"", "", false},
      {"world.exe", "", false},
      // Only A to Z are folded: other bytes must match exactly.
      {"\xC4server.exe", "\xE4server.exe", false},
  };
  for (const MatchCase& c : cases)
    EXPECT_EQ(ExeFileMatches(c.exeFile, c.name), c.matches) << c.exeFile << " vs " << c.name;
}

std::unique_ptr<testkit::Process> StartCopy(const testkit::TempDir& dir, const std::string& folder,
                                            const std::string& exe) {
  const std::string where = dir / folder;
  testkit::MakeDirs(where);
  const std::string path = where + "\\" + exe;
  EXPECT_TRUE(CopyFileA(testkit::BinPath("fakeserver.exe").c_str(), path.c_str(), FALSE));
  testkit::WriteFile(where + "\\fake.ini", "[fake]\r\nlifetime=60000\r\n");
  return std::make_unique<testkit::Process>(testkit::Quote(path), where);
}

TEST(KillByExeName, EndsEverySameNamedProcessInAnyFolderAndCase) {
  testkit::TempDir dir;
  auto first = StartCopy(dir, "one", "f2kgame.exe");
  auto second = StartCopy(dir, "two", "F2KGAME.EXE");
  auto other = StartCopy(dir, "three", "f2kother.exe");
  ASSERT_TRUE(first->running());
  ASSERT_TRUE(second->running());
  Sleep(300);  // let the snapshot see all three

  killbyexename("F2kGame.exe");

  EXPECT_TRUE(first->wait(10000));
  EXPECT_TRUE(second->wait(10000));
  EXPECT_EQ(first->exitCode(), 0u);
  EXPECT_EQ(second->exitCode(), 0u);
  EXPECT_TRUE(other->running()) << "a process of another exe name was ended";
  other->terminate();
}

TEST(KillByExeName, NameWithoutProcessEndsQuietly) {
  testkit::TempDir dir;
  auto other = StartCopy(dir, "one", "f2kkeep.exe");
  killbyexename("nosuchprogram.exe");
  killbyexename("");
  Sleep(200);
  EXPECT_TRUE(other->running());
  other->terminate();
}

}  // namespace
