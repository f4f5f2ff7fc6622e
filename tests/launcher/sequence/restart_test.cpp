// Periodic restart with the shortest interval (one unit, 30 s): the flagged program gets a new process, the
// other keeps its own; memory-pressure runs end with "All Done !" also when two overlap; and closing between
// the two restart phases still asks and ends every program.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "files.h"
#include "handled.h"
#include "launcherrun.h"
#include "processlist.h"
#include "windriver.h"

using launcherharness::LauncherRun;

namespace {

std::string Config(const std::string& keep, const std::string& again) {
  return "[captions]\r\nv0v=Keep\r\nv1v=Again\r\n[paths]\r\nv0v=a\\\r\nv1v=b\\\r\n"
         "[exenames]\r\nv0v=" +
         keep + "\r\nv1v=" + again +
         "\r\n[parametrs]\r\nv0v=\r\nv1v=-r\r\n"
         "[waitintervals]\r\nv0v=500\r\nv1v=500\r\n[needrestart]\r\nv0v=NO\r\nv1v=YES\r\n"
         "[main]\r\nenableautorestart=1\r\nrestartinterval=1\r\n";
}

int CountLines(const LauncherRun& run, const std::string& line) {
  int n = 0;
  for (const std::string& l : run.logLines())
    if (l == line) ++n;
  return n;
}

HWND List(const LauncherRun& run) { return windriver::ChildByClass(run.mainWindow(), "SysListView32"); }

HWND Status(const LauncherRun& run) { return windriver::ChildByClass(run.mainWindow(), "msctls_statusbar32"); }

// Two launchers run side by side, so their 30-second restart intervals pass once for both. The one whose cycle
// is watched starts once the other one's first memory-pressure run has ended, some seven seconds after that one's
// cycle: so its restart normally comes after the other launcher has been closed.
class Restart : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    cycle = new LauncherRun("stavrun_rs.exe");
    closing = new LauncherRun("stavrun_rc.exe");
    cycle->addFakeServer("a", "f2rskeep.exe");
    cycle->addFakeServer("b", "f2rsagain.exe");
    cycle->writeConfig(Config("f2rskeep.exe", "f2rsagain.exe"));
    closing->addFakeServer("a", "f2rckeep.exe");
    closing->addFakeServer("b", "f2rcagain.exe");
    closing->writeConfig(Config("f2rckeep.exe", "f2rcagain.exe"));
    for (LauncherRun* run : {closing, cycle}) run->start();
    for (LauncherRun* run : {closing, cycle}) {
      if (!run->waitForLog("SplashTimer Form - > center\r", 60000)) return fail("no splash end\n" + run->log());
    }
    windriver::Click(closing->control(closing->mainWindow(), "START", "Button"));
    if (!closing->waitForLog("Free memory ... all ok!", 60000)) return fail("no cycle end\n" + closing->log());
    HWND closingStatus = Status(*closing);
    if (!windriver::WaitUntil([&] { return windriver::StatusText(closingStatus, 0) == "All Done !"; }, 60000))
      return fail("the first memory run did not end: " + windriver::StatusText(closingStatus, 0));
    windriver::Click(cycle->control(cycle->mainWindow(), "START", "Button"));

    // What the launch cycle left, before the restart changes it.
    if (!cycle->waitForLog("Free memory ... all ok!", 60000)) return fail("no cycle end\n" + cycle->log());
    HWND list = List(*cycle);
    first.keepHandle = windriver::ListViewText(list, 0, 2);
    first.againHandle = windriver::ListViewText(list, 1, 2);
    first.keep = cycle->startedPrograms("a");
    first.again = cycle->startedPrograms("b");
    if (first.keep.size() != 1 || first.again.size() != 1 || !first.keep[0].running() || !first.again[0].running())
      return fail("the launch cycle's programs do not run\n" + cycle->records("a") + cycle->records("b"));
    HWND status = Status(*cycle);
    first.runDone = windriver::WaitUntil([&] { return windriver::StatusText(status, 0) == "All Done !"; }, 60000);
    // The report shows its text before it switches the button on: it is whole once the launcher answers again.
    if (!windriver::SendAndWait(cycle->mainWindow(), WM_NULL, 0, 0, 30000)) return fail("the launcher did not answer");
    first.buttonEnabled = windriver::IsEnabled(cycle->control(cycle->mainWindow(), "$", "Button"));
    first.reported = testkit::Now();
  }
  static void fail(const std::string& what) { setupFailure = what; }
  static void TearDownTestSuite() {
    delete cycle;
    delete closing;
  }
  struct FirstCycle {
    std::string keepHandle, againHandle;
    std::vector<testkit::HeldProcess> keep, again;  // held while they were known to be the launcher's
    bool runDone = false, buttonEnabled = false;
    FILETIME reported{};  // after the run's report: the restart's threads start later
  };
  static LauncherRun* cycle;
  static LauncherRun* closing;
  static FirstCycle first;
  static std::string setupFailure;
};
LauncherRun* Restart::cycle = nullptr;
LauncherRun* Restart::closing = nullptr;
Restart::FirstCycle Restart::first;
std::string Restart::setupFailure;

TEST_F(Restart, ClosingBetweenThePhasesStillAsksAndEndsEveryProgram) {
  ASSERT_EQ(setupFailure, "");
  LauncherRun& run = *closing;
  ASSERT_TRUE(run.waitForLog("Free memory ... all ok!", 60000)) << run.log();
  HWND list = List(run);
  // Phase A: the flagged row's program is ended and its row waits for phase B, two seconds on. The row's state
  // comes before its handle.
  ASSERT_TRUE(windriver::WaitUntil(
      [&] {
        return windriver::ListViewText(list, 1, 1) == "NeedRestart" && windriver::ListViewText(list, 1, 2) == "0";
      },
      45000, 20));
  EXPECT_EQ(windriver::ListViewText(list, 1, 2), "0");
  EXPECT_EQ(windriver::ListViewText(list, 0, 1), "ready");
  // Held while they are known to be the launcher's programs: their ids may name other programs once they have gone.
  std::vector<testkit::HeldProcess> programs = run.startedPrograms("a");
  ASSERT_EQ(programs.size(), 1u) << run.records("a");
  ASSERT_TRUE(programs[0].running()) << "the row that is not restarted lost its program";
  for (testkit::HeldProcess& again : run.startedPrograms("b")) programs.push_back(std::move(again));
  windriver::Command(run.mainWindow(), 1234);  // "SHUTDOWN!!"
  HWND box = windriver::FindMessageBox(run.pid(), "Are you sure?", 20000);
  ASSERT_TRUE(box) << "the launcher ended without asking while programs ran";
  windriver::PressButton(box, IDOK);
  ASSERT_TRUE(run.process().wait(30000));
  EXPECT_EQ(run.process().exitCode(), 0u);
  for (const testkit::HeldProcess& program : programs) EXPECT_TRUE(program.waitGone(30000));
  const std::vector<std::string> lines = run.logLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Closing Programm");
}

TEST_F(Restart, CycleRestartsOnlyTheFlaggedRowAndMemoryRunsMayOverlap) {
  ASSERT_EQ(setupFailure, "");
  LauncherRun& run = *cycle;
  HWND main = run.mainWindow();
  HWND list = List(run);
  HWND status = Status(run);
  HWND freeButton = run.control(main, "$", "Button");
  ASSERT_EQ(first.keep.size(), 1u);
  ASSERT_EQ(first.again.size(), 1u);
  const testkit::HeldProcess& keep = first.keep[0];
  const testkit::HeldProcess& firstAgain = first.again[0];
  // The run at the end of the launch cycle.
  EXPECT_TRUE(first.runDone);
  EXPECT_TRUE(first.buttonEnabled);

  // A restart cycle has ended and its memory run is under way: the first restart's, 30 s after the launch cycle,
  // or, when this test comes too late for that run, the next restart's, 30 s after the first.
  ASSERT_TRUE(windriver::WaitUntil(
      [&] {
        return CountLines(run, "Free memory ... all ok!") >= 2 &&
               windriver::StatusText(status, 0) == "Trying to free some memory.";
      },
      90000))
      << run.log();
  const size_t restarts = static_cast<size_t>(CountLines(run, "Free memory ... all ok!") - 1);
  // A second run beside it. What the click shows stands only until the first run reports, a few seconds on: it is
  // read as soon as the click has been handled.
  ASSERT_TRUE(windriver::SendAndWait(freeButton, BM_CLICK, 0, 0, 30000));
  EXPECT_EQ(windriver::StatusText(status, 0), "Moving some data to SWP.");
  EXPECT_FALSE(windriver::IsEnabled(freeButton));

  EXPECT_TRUE(firstAgain.waitGone(30000));
  EXPECT_TRUE(keep.running());
  EXPECT_EQ(run.startedPrograms("a").size(), 1u);
  ASSERT_EQ(run.startedPrograms("b").size(), restarts + 1);
  EXPECT_EQ(windriver::ListViewText(list, 0, 1), "ready");
  EXPECT_EQ(windriver::ListViewText(list, 0, 2), first.keepHandle);
  EXPECT_EQ(windriver::ListViewText(list, 1, 1), "ready");
  EXPECT_NE(windriver::ListViewText(list, 1, 2), first.againHandle);
  EXPECT_NE(windriver::ListViewText(list, 1, 2), "0");

  // Each restart's own lines follow the end of the cycle before it.
  const std::vector<std::string> lines = run.logLines();
  std::vector<std::string> tail;
  bool after = false;
  for (const std::string& l : lines) {
    if (after) tail.push_back(l);
    if (l == "Free memory ... all ok!") after = true;
  }
  ASSERT_EQ(tail.size(), 3 * restarts) << run.log();
  for (size_t at = 0; at < tail.size(); at += 3) {
    EXPECT_EQ(tail[at].rfind("Start\"", 0), 0u) << tail[at];
    EXPECT_NE(tail[at].find("\\b\\f2rsagain.exe\" -r"), std::string::npos) << tail[at];
    EXPECT_EQ(tail[at + 1], "Main Window finded!, hiding (f2rsagain.exe)");
    EXPECT_EQ(tail[at + 2], "Free memory ... all ok!");
  }

  // Both runs end well. A run hands its report to the user-interface thread just before its thread ends, so once
  // every thread started since the first cycle's run has ended, a question asked from the icon's menu comes after
  // both reports.
  EXPECT_TRUE(windriver::WaitUntil(
      [&] { return windriver::StatusText(status, 0) == "All Done !" && windriver::IsEnabled(freeButton); }, 60000));
  ASSERT_TRUE(
      windriver::WaitUntil([&] { return testkit::ThreadsStartedSince(run.pid(), first.reported).empty(); }, 60000))
      << "threads still running: " << testkit::ThreadsStartedSince(run.pid(), first.reported).size();
  windriver::Command(main, 1234);  // "SHUTDOWN!!"
  HWND question = windriver::FindMessageBox(run.pid(), "Are you sure?", 30000);
  ASSERT_TRUE(question);
  EXPECT_EQ(windriver::StatusText(status, 0), "All Done !");
  EXPECT_TRUE(windriver::IsEnabled(freeButton));
  EXPECT_EQ(CountLines(run, "exception 2"), 0);
  windriver::PressButton(question, IDCANCEL);
}

}  // namespace
