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
#include "processlist.h"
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
  // Started first, so it stands before the other two in the process list: a termination meant for it would come
  // before theirs.
  auto other = StartCopy(dir, "three", "f2kother.exe");
  auto first = StartCopy(dir, "one", "f2kgame.exe");
  auto second = StartCopy(dir, "two", "F2KGAME.EXE");
  for (const testkit::Process* p : {other.get(), first.get(), second.get()})
    ASSERT_TRUE(testkit::WaitUntilListed(p->pid(), 30000)) << "the process list never gave pid " << p->pid();

  killbyexename("F2kGame.exe");

  EXPECT_TRUE(first->wait(30000));
  EXPECT_TRUE(second->wait(30000));
  EXPECT_EQ(first->exitCode(), 0u);
  EXPECT_EQ(second->exitCode(), 0u);
  EXPECT_TRUE(other->running()) << "a process of another exe name was ended";
  other->terminate();
}

TEST(KillByExeName, NameWithoutProcessEndsQuietly) {
  testkit::TempDir dir;
  auto other = StartCopy(dir, "one", "f2kkeep.exe");
  // Ended by the last call: once it has gone, what the calls before it ended would have gone too.
  auto last = StartCopy(dir, "two", "f2klast.exe");
  for (const testkit::Process* p : {other.get(), last.get()})
    ASSERT_TRUE(testkit::WaitUntilListed(p->pid(), 30000)) << "the process list never gave pid " << p->pid();
  killbyexename("nosuchprogram.exe");
  killbyexename("");
  killbyexename("f2klast.exe");
  ASSERT_TRUE(last->wait(30000));
  EXPECT_TRUE(other->running());
  other->terminate();
}

}  // namespace
