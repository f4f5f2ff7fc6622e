// The main window's countdown and its switch to manual start, seen from outside the launcher.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "launcherrun.h"
#include "windriver.h"

using launcherharness::LauncherRun;

TEST(MainWindowShell, StopAutostartDuringTheCountdownLeavesTheStartToTheOperator) {
  LauncherRun run("stavrun_shell1.exe");
  run.addFakeServer("a", "GameA.exe", "");
  run.writeConfig(
      "[captions]\r\nv0v=Alpha\r\n[paths]\r\nv0v=a\\\r\n[exenames]\r\nv0v=GameA.exe\r\n[parametrs]\r\nv0v=\r\n"
      "[waitintervals]\r\nv0v=500\r\n[needrestart]\r\nv0v=NO\r\n[main]\r\nipadd=192.168.1.20\r\n");
  run.start();
  HWND main = run.mainWindow();
  ASSERT_TRUE(run.waitForLog("START COUNTER OK", 30000)) << run.log();

  // The countdown shows the IP it will start with and counts down in seconds.
  EXPECT_TRUE(windriver::ChildByText(main, "192.168.1.20", "Static"));
  EXPECT_TRUE(windriver::WaitUntil([&] { return windriver::ChildByText(main, "3 sec", "Static") != nullptr; }, 5000));
  HWND stop = windriver::ChildByText(main, "stop autostart", "Button");
  ASSERT_TRUE(stop);
  HWND start = windriver::ChildByText(main, "START", "Button");
  ASSERT_TRUE(start);
  EXPECT_FALSE(windriver::IsVisible(start));

  windriver::Click(stop);
  ASSERT_TRUE(windriver::WaitUntil([&] { return windriver::IsVisible(start); }, 5000));
  EXPECT_FALSE(windriver::IsVisible(stop));
  // Well past the end of the countdown nothing has started by itself.
  Sleep(6000);
  for (const std::string& line : run.logLines()) EXPECT_NE("Start Button PUSH!", line);
  EXPECT_EQ("", run.records("a"));
  EXPECT_TRUE(windriver::IsVisible(start));
  EXPECT_TRUE(windriver::IsVisible(windriver::ChildByText(main, "Configuration", "Button")));
}
