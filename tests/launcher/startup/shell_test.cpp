// The main window's countdown and its switch to manual start, seen from outside the launcher.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "handled.h"
#include "launcherrun.h"
#include "windriver.h"

using launcherharness::LauncherRun;

namespace {

int CountLines(const LauncherRun& run, const std::string& line) {
  int n = 0;
  for (const std::string& l : run.logLines())
    if (l == line) ++n;
  return n;
}

// The seconds the countdown shows ("<n> sec"); -1 when it shows none.
int SecondsLeft(HWND main) {
  for (HWND label : windriver::Children(main)) {
    if (windriver::ClassName(label) != "Static") continue;
    const std::string text = windriver::GetText(label);
    const size_t unit = text.find(" sec");
    if (unit != std::string::npos && unit > 0 && unit + 4 == text.size() &&
        text.find_first_not_of("0123456789") == unit)
      return std::stoi(text.substr(0, unit));
  }
  return -1;
}

// Moves the launcher's clock on: every timer it has ticks `ticks` times, each tick handled before the next comes.
// The window layer numbers a program's timers from 1 and passes over a number it has not handed out, so going
// through more numbers than the launcher has timers reaches them all.
void TickEveryTimer(const LauncherRun& run, int ticks) {
  const UINT_PTR kMoreIdsThanTimers = 32;
  for (int tick = 0; tick < ticks; ++tick)
    for (UINT_PTR id = 1; id <= kMoreIdsThanTimers; ++id)
      ASSERT_TRUE(windriver::DeliverTimerTick(run.pid(), id, 30000)) << "timer " << id << " tick " << tick;
}

}  // namespace

TEST(MainWindowShell, StopAutostartDuringTheCountdownLeavesTheStartToTheOperator) {
  LauncherRun run("stavrun_shell1.exe");
  run.addFakeServer("a", "GameA.exe", "");
  run.writeConfig(
      "[captions]\r\nv0v=Alpha\r\n[paths]\r\nv0v=a\\\r\n[exenames]\r\nv0v=GameA.exe\r\n[parametrs]\r\nv0v=\r\n"
      "[waitintervals]\r\nv0v=500\r\n[needrestart]\r\nv0v=NO\r\n[main]\r\nipadd=192.168.1.20\r\n");
  run.start();
  HWND main = run.mainWindow();
  ASSERT_TRUE(run.waitForLog("START COUNTER OK", 60000)) << run.log();

  // The countdown shows the IP it will start with and counts down in seconds: each second's text stands for a
  // second only, so any count below the five it starts from shows it.
  EXPECT_TRUE(windriver::ChildByText(main, "192.168.1.20", "Static"));
  EXPECT_TRUE(windriver::WaitUntil([&] { return SecondsLeft(main) >= 0 && SecondsLeft(main) < 5; }, 20000));
  HWND stop = windriver::ChildByText(main, "stop autostart", "Button");
  ASSERT_TRUE(stop);
  HWND start = windriver::ChildByText(main, "START", "Button");
  ASSERT_TRUE(start);
  EXPECT_FALSE(windriver::IsVisible(start));

  windriver::Click(stop);
  ASSERT_TRUE(windriver::WaitUntil([&] { return windriver::IsVisible(start); }, 20000));
  // The click shows START before it stops the countdown: it is handled to its end once the launcher answers again.
  ASSERT_TRUE(windriver::SendAndWait(main, WM_NULL, 0, 0, 30000));
  EXPECT_FALSE(windriver::IsVisible(stop));
  // Well past the end of the countdown nothing has started by itself: every timer ticks as often as the whole
  // countdown has ticks.
  const int countedDown = CountLines(run, "START COUNTER");
  ASSERT_NO_FATAL_FAILURE(TickEveryTimer(run, 6));
  EXPECT_EQ(CountLines(run, "START COUNTER"), countedDown) << "the countdown went on";
  EXPECT_EQ(CountLines(run, "Start Button PUSH!"), 0);
  EXPECT_EQ("", run.records("a"));
  EXPECT_TRUE(windriver::IsVisible(start));
  EXPECT_TRUE(windriver::IsVisible(windriver::ChildByText(main, "Configuration", "Button")));
}
