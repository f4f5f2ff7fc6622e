// Closing the launcher: before any program ran it just ends; afterwards it asks, and OK ends every process of
// a configured program's exe name, removes the icon and ends every launcher of its own exe name.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "files.h"
#include "handled.h"
#include "launcherrun.h"
#include "windriver.h"

using launcherharness::LauncherRun;

namespace {

bool LogHas(const LauncherRun& run, const std::string& line) {
  for (const std::string& l : run.logLines())
    if (l == line) return true;
  return false;
}

TEST(Shutdown, BeforeAnyProgramRanTheLauncherJustEnds) {
  LauncherRun run("stavrun_sd1.exe");
  run.start();
  ASSERT_TRUE(run.waitForLog("SplashTimer Form - > center\r", 60000)) << run.log();
  HWND main = run.mainWindow();
  EXPECT_TRUE(launcherharness::IconPresent(main));
  windriver::Click(run.control(main, "X", "Button"));  // "Shutdown Server"
  ASSERT_TRUE(run.process().wait(30000)) << "no question expected; boxes: "
                                         << windriver::MessageBoxes(run.pid()).size();
  EXPECT_EQ(run.process().exitCode(), 0u);
  EXPECT_FALSE(launcherharness::IconPresent(main));
  EXPECT_FALSE(LogHas(run, "Closing Programm"));
}

TEST(Shutdown, CancelKeepsEverythingAndOkEndsEveryProgramEvenWithTheLogHeld) {
  LauncherRun run("stavrun_sd2.exe");
  run.addFakeServer("a", "f2sda.exe");
  run.addFakeServer("b", "f2sdb.exe");
  // The third program does not exist: the sequence waits at its row for good.
  run.writeConfig(
      "[captions]\r\nv0v=A\r\nv1v=B\r\nv2v=C\r\n[paths]\r\nv0v=a\\\r\nv1v=b\\\r\nv2v=c\\\r\n"
      "[exenames]\r\nv0v=f2sda.exe\r\nv1v=f2sdb.exe\r\nv2v=f2sdc.exe\r\n[parametrs]\r\nv0v=\r\nv1v=\r\nv2v=\r\n"
      "[waitintervals]\r\nv0v=500\r\nv1v=500\r\nv2v=500\r\n[needrestart]\r\nv0v=NO\r\nv1v=NO\r\nv2v=NO\r\n");
  // A copy of a configured program that the launcher does not start, and a second launcher of the same exe name.
  testkit::TempDir elsewhere;
  auto stray = launcherharness::StartFakeServer(elsewhere, "stray", "F2SDA.EXE", "title=stray\r\n");
  // Shown before START, which notes it as present already: a window of a configured exe name that comes up later
  // is taken by the search as that program's, here in place of the launcher's own f2sda.exe.
  ASSERT_TRUE(windriver::WaitForVisibleWindow(stray->pid(), "stray", "", 30000));
  LauncherRun second("stavrun_sd2.exe");
  second.start();
  run.start();
  ASSERT_TRUE(run.waitForLog("SplashTimer Form - > center\r", 60000)) << run.log();
  HWND main = run.mainWindow();
  windriver::Click(run.control(main, "START", "Button"));
  ASSERT_TRUE(run.waitForLog("Main Window finded!, hiding (f2sdb.exe)", 60000)) << run.log();
  // Held while they are known to be the launcher's programs: their ids may name other programs once they have gone.
  const std::vector<testkit::HeldProcess> a = run.startedPrograms("a"), b = run.startedPrograms("b");
  ASSERT_EQ(a.size(), 1u) << run.records("a");
  ASSERT_EQ(b.size(), 1u) << run.records("b");
  ASSERT_TRUE(a[0].running());
  ASSERT_TRUE(b[0].running());

  windriver::Click(run.control(main, "X", "Button"));
  HWND box = windriver::FindMessageBox(run.pid(), "Are you sure?", 20000);
  ASSERT_TRUE(box);
  EXPECT_EQ(windriver::MessageBoxText(box), "it's close all VeskServerSide Program, you sure ?");
  windriver::PressButton(box, IDCANCEL);
  ASSERT_TRUE(windriver::WaitUntil([&] { return windriver::MessageBoxes(run.pid()).empty(); }, 20000));
  // The launcher answers a sent message once the handler that asked has ended, or when it waits for another
  // program itself: on its way out that comes only with the removal of its icon, after the programs have gone.
  ASSERT_TRUE(windriver::SendAndWait(main, WM_NULL, 0, 0, 30000)) << "the launcher did not come back from the question";
  EXPECT_TRUE(run.process().running());
  EXPECT_TRUE(a[0].running());
  EXPECT_TRUE(b[0].running());
  EXPECT_TRUE(stray->running());
  EXPECT_FALSE(LogHas(run, "Closing Programm"));

  // The operator confirms while the log cannot be written: the exit goes on all the same.
  HANDLE held = run.holdLog();
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  windriver::Click(run.control(main, "X", "Button"));
  box = windriver::FindMessageBox(run.pid(), "Are you sure?", 20000);
  ASSERT_TRUE(box);
  windriver::PressButton(box, IDOK);
  EXPECT_TRUE(run.process().wait(30000));
  CloseHandle(held);
  EXPECT_EQ(run.process().exitCode(), 0u);
  EXPECT_TRUE(a[0].waitGone(30000));
  EXPECT_TRUE(b[0].waitGone(30000));
  EXPECT_TRUE(stray->wait(20000)) << "a same-named program elsewhere survived";
  EXPECT_TRUE(second.process().wait(20000)) << "a second launcher of the same exe name survived";
  EXPECT_FALSE(launcherharness::IconPresent(main));
}

}  // namespace
