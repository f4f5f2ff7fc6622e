// A program known from the record it wrote at its start is held by a handle only while the id still names that
// very program: Wine hands a gone program's id to the next one at once, whichever test started it.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>

#include "files.h"
#include "launcherrun.h"
#include "paths.h"
#include "process.h"
#include "processlist.h"
#include "tempdir.h"
#include "windriver.h"

namespace {

struct StartRecord {
  DWORD pid = 0;
  ULONGLONG created = 0;
};

// A fake server started in folder\sub, and the start record it wrote there.
std::unique_ptr<testkit::Process> StartFake(const testkit::TempDir& dir, const std::string& sub, StartRecord& record) {
  auto process = launcherharness::StartFakeServer(dir, sub, "heldfake.exe");
  const std::string records = dir / (sub + "\\started.txt");
  std::string line;
  EXPECT_TRUE(windriver::WaitUntil(
      [&] {
        line = testkit::FileExists(records) ? testkit::ReadFile(records) : "";
        return line.find("\r\n") != std::string::npos;
      },
      30000))
      << "no start record";
  const size_t created = line.find(" created=");
  if (line.rfind("start pid=", 0) == 0 && created != std::string::npos) {
    record.pid = static_cast<DWORD>(std::stoul(line.substr(10)));
    record.created = std::stoull(line.substr(created + 9));
  }
  return process;
}

TEST(HeldProcess, AStartRecordHoldsItsOwnProgramAndNoOtherThatBearsItsId) {
  testkit::TempDir dir;
  StartRecord first, second;
  auto firstProgram = StartFake(dir, "a", first);
  auto secondProgram = StartFake(dir, "b", second);
  ASSERT_EQ(first.pid, firstProgram->pid());
  ASSERT_EQ(second.pid, secondProgram->pid());

  testkit::HeldProcess held = testkit::HoldIfCreatedAt(first.pid, first.created);
  ASSERT_TRUE(held.held());
  EXPECT_EQ(held.pid(), first.pid);
  EXPECT_TRUE(held.running());
  EXPECT_FALSE(held.waitGone(0));

  // The first program's record read once its id names the second program: what bears the id is not taken for it.
  testkit::HeldProcess stranger = testkit::HoldIfCreatedAt(second.pid, first.created);
  EXPECT_FALSE(stranger.held());
  EXPECT_FALSE(stranger.running());
  EXPECT_TRUE(stranger.waitGone(0)) << "the program the record names has gone";
  stranger.end(7);
  EXPECT_TRUE(secondProgram->running()) << "another program was ended in its place";

  // Ended through the handle, the program is gone for every wait on it.
  held.end(7);
  EXPECT_FALSE(held.running());
  EXPECT_TRUE(held.waitGone(0));
  ASSERT_TRUE(firstProgram->wait(30000));
  EXPECT_EQ(firstProgram->exitCode(), 7u);
}

}  // namespace
