// The launcher's first show: configuration loaded or written, manual or countdown mode, its log lines;
// and a log that cannot be written, which stops none of it.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "files.h"
#include "immutable.h"
#include "handled.h"
#include "launcherrun.h"
#include "windriver.h"

using launcherharness::LauncherRun;

namespace {

const std::vector<std::string> kAfterConfig = {
    "inifile updatefile",         "Set tag",     "Create lists..",       "BTN2 click..", "Tray ico add..",
    "Hide button from Taskbar..", "do timer4..", "Set Pririoty class..",
};

const std::vector<std::string> kSplashEnd = {
    "SplashTimer: OnTimer",      "SplashTimer ControlControl OK", "SplashTimer Image FreeStart",
    "SplashTimer Image FreeEND", "SplashTimer Form - > center\r",
};

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

std::vector<std::string> FirstLines(const LauncherRun& run, size_t n) {
  std::vector<std::string> lines = run.logLines();
  if (lines.size() > n) lines.resize(n);
  return lines;
}

// Wine takes its memory figures from the Linux kernel, so /proc/meminfo tells what the gauge should show.
long long MemTotalKib() {
  std::istringstream lines(testkit::ReadFile("Z:\\proc\\meminfo"));
  std::string key;
  long long value = 0;
  while (lines >> key >> value) {
    if (key == "MemTotal:") return value;
    lines.ignore(1 << 20, '\n');
  }
  return 0;
}

bool OwnerWindowVisible(const LauncherRun& run) {
  HWND owner = windriver::FindWindowOf(run.pid(), "", "WinkitApplication");
  return owner && windriver::IsVisible(owner);
}

TEST(StartUp, EmptyFolderWritesTheDefaultRowsAndWaitsForStart) {
  LauncherRun run("stavrun_su1.exe");
  run.start();
  ASSERT_TRUE(run.waitForLog("SplashTimer Form - > center\r", 60000)) << run.log();
  const std::vector<std::string> expected = Join(
      {{"Start", "SkinLoad OK", "SplashTimer Enabled OK", "writing default ini file", "writing default ini file DONE"},
       kAfterConfig,
       kSplashEnd});
  EXPECT_EQ(run.logLines(), expected);

  const std::string ini = testkit::ReadFile(run.dir() / "StartUp.ini");
  for (const char* section : {"[captions]", "[paths]", "[exenames]", "[parametrs]", "[waitintervals]", "[needrestart]"})
    EXPECT_NE(ini.find(section), std::string::npos) << section;
  EXPECT_NE(ini.find("v7v="), std::string::npos);
  EXPECT_EQ(ini.find("v8v="), std::string::npos);
  EXPECT_EQ(ini.find("[main]"), std::string::npos);

  HWND main = run.mainWindow();
  HWND start = run.control(main, "START", "Button");
  ASSERT_TRUE(start);
  EXPECT_TRUE(windriver::WaitUntil([&] { return windriver::IsVisible(start); }, 20000));
  EXPECT_FALSE(windriver::IsVisible(run.control(main, "stop autostart", "Button")));
  EXPECT_EQ(windriver::GetText(windriver::ChildByClass(main, "Edit")), "");
  EXPECT_FALSE(OwnerWindowVisible(run)) << "the launcher has a taskbar button";
  EXPECT_EQ(GetPriorityClass(run.process().handle()), static_cast<DWORD>(HIGH_PRIORITY_CLASS));
  EXPECT_TRUE(launcherharness::IconPresent(main));

  // The physical-memory gauge holds the machine's whole memory in KiB, also beyond 4 GB.
  HWND physical = windriver::ChildByClass(main, "msctls_progress32", 0);
  const long long total = MemTotalKib();
  EXPECT_NEAR(static_cast<double>(windriver::ProgressMax(physical)), static_cast<double>(total), total * 0.02);
  EXPECT_GT(windriver::ProgressPos(physical), 0);
  EXPECT_LE(windriver::ProgressPos(physical), windriver::ProgressMax(physical));
}

TEST(StartUp, KnownIpCountsDownAndIsNotWrittenBack) {
  LauncherRun run("stavrun_su2.exe");
  const std::string config =
      "[captions]\r\nv0v=Only\r\n[paths]\r\nv0v=a\\\r\n[exenames]\r\nv0v=f2su.exe\r\n[parametrs]\r\nv0v=\r\n"
      "[waitintervals]\r\nv0v=500\r\n[needrestart]\r\nv0v=NO\r\n[main]\r\nipadd=10.0.0.7\r\n";
  run.writeConfig(config);
  run.start();
  ASSERT_TRUE(run.waitForLog("SplashTimer Form - > center\r", 60000)) << run.log();
  const std::vector<std::string> expected =
      Join({{"Start", "SkinLoad OK", "SplashTimer Enabled OK", "REad inifile", "REad inifile DONE"},
            kAfterConfig,
            kSplashEnd});
  EXPECT_EQ(FirstLines(run, expected.size()), expected);

  HWND main = run.mainWindow();
  HWND stop = run.control(main, "stop autostart", "Button");
  ASSERT_TRUE(stop);
  EXPECT_TRUE(windriver::IsVisible(stop));
  EXPECT_TRUE(run.control(main, "10.0.0.7", "Static")) << "the IP label";
  EXPECT_EQ(windriver::GetText(windriver::ChildByClass(main, "Edit")), "10.0.0.7");
  windriver::Click(stop);
  ASSERT_TRUE(windriver::WaitUntil([&] { return windriver::IsVisible(run.control(main, "START", "Button")); }, 20000));
  // Loading the IP into the box did not store it again: the file is as written.
  EXPECT_EQ(testkit::ReadFile(run.dir() / "StartUp.ini"), config);
}

TEST(StartUp, SectionLongerThanCaptionsIsLoggedAndTheStartGoesOn) {
  LauncherRun run("stavrun_su3.exe");
  run.writeConfig(
      "[captions]\r\nv0v=Only\r\n[paths]\r\nv0v=a\\\r\nv1v=b\\\r\n[exenames]\r\nv0v=f2su.exe\r\n"
      "[main]\r\nenableautorestart=1\r\nrestartinterval=7\r\n");
  run.start();
  ASSERT_TRUE(run.waitForLog("SplashTimer Form - > center\r", 60000)) << run.log();
  const std::vector<std::string> expected = Join(
      {{"Start", "SkinLoad OK", "SplashTimer Enabled OK", "REad inifile", "REad inifile : EXCEPTION!"}, kAfterConfig});
  EXPECT_EQ(FirstLines(run, expected.size()), expected);
  // No IP: manual start.
  HWND main = run.mainWindow();
  EXPECT_TRUE(windriver::WaitUntil([&] { return windriver::IsVisible(run.control(main, "START", "Button")); }, 20000));
  // The restart settings were not read: the configuration window keeps its own (off, 20).
  windriver::Click(run.control(main, "Configuration", "Button"));
  HWND config = run.configWindow();
  ASSERT_TRUE(windriver::WaitUntil([&] { return windriver::IsVisible(config); }, 20000));
  ASSERT_TRUE(windriver::SendAndWait(config, WM_NULL, 0, 0, 30000)) << "the click was not handled to its end";
  EXPECT_FALSE(windriver::IsChecked(run.control(config, "enable Autorestart", "Button")));
  EXPECT_TRUE(run.control(config, "20", "Edit"));
  // The one row read before the failure.
  HWND list = windriver::ChildByClass(config, "SysListView32");
  ASSERT_EQ(windriver::ListViewCount(list), 1);
  EXPECT_EQ(windriver::ListViewText(list, 0, 0), "only");
  EXPECT_EQ(windriver::ListViewText(list, 0, 1), "a\\");
}

const std::string kLogFailure = "Stavrun.log cannot be written (I/O error ";

// A log held by another program: the operator is told once, and the countdown, START and the cycle go on
// without the log, also after the file is free again.
TEST(StartUp, ALogThatCannotBeWrittenIsReportedOnceAndTheLauncherGoesOnWithoutIt) {
  LauncherRun run("stavrun_su4.exe");
  run.addFakeServer("a", "f2su4.exe");
  run.writeConfig(
      "[captions]\r\nv0v=Only\r\n[paths]\r\nv0v=a\\\r\n[exenames]\r\nv0v=f2su4.exe\r\n[parametrs]\r\nv0v=\r\n"
      "[waitintervals]\r\nv0v=500\r\n[needrestart]\r\nv0v=NO\r\n[main]\r\nipadd=10.0.0.9\r\n");
  run.start();
  ASSERT_TRUE(run.waitForLog("SplashTimer Form - > center\r", 60000)) << run.log();
  HANDLE held = run.holdLog();
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  HWND box = windriver::FindMessageBox(run.pid(), "Stavrun", 30000);
  ASSERT_TRUE(box) << "the operator was not told";
  EXPECT_EQ(windriver::MessageBoxText(box).rfind(kLogFailure, 0), 0u) << windriver::MessageBoxText(box);
  // The countdown runs START while the box is up, and the program's window is taken.
  HWND main = run.mainWindow();
  HWND list = windriver::ChildByClass(main, "SysListView32");
  EXPECT_TRUE(windriver::WaitUntil([&] { return windriver::ListViewText(list, 0, 1) == "ready"; }, 60000))
      << run.records("a");
  EXPECT_EQ(windriver::MessageBoxes(run.pid()).size(), 1u);
  CloseHandle(held);
  windriver::PressButton(box, IDOK);
  EXPECT_TRUE(windriver::WaitUntil([&] { return windriver::MessageBoxes(run.pid()).empty(); }, 30000));

  // The exit writes a line in every run that keeps its log. Its question comes after anything the launcher had
  // to show before the click, and the launcher's end comes after that line.
  windriver::Click(run.control(main, "X", "Button"));  // "Shutdown Server"
  HWND question = windriver::FindMessageBox(run.pid(), "Are you sure?", 30000);
  ASSERT_TRUE(question);
  EXPECT_EQ(windriver::MessageBoxes(run.pid()).size(), 1u) << "a second report";
  windriver::PressButton(question, IDOK);
  ASSERT_TRUE(run.process().wait(30000));
  const std::vector<std::string> lines = run.logLines();
  for (const char* line : {"Start Button PUSH!", "Closing Programm"})
    EXPECT_EQ(std::find(lines.begin(), lines.end(), line), lines.end()) << line << "\n" << run.log();
}

// An installation folder in which nothing can be written (an install under Program Files without admin
// rights does the same): the launcher starts, shows its window and icon, runs its programs and exits.
TEST(StartUp, InAFolderWhereNothingCanBeWrittenTheLauncherStillStartsRunsAndExits) {
  LauncherRun run("stavrun_su5.exe");
  run.addFakeServer("a", "f2su5.exe");
  run.writeConfig(
      "[captions]\r\nv0v=Only\r\n[paths]\r\nv0v=a\\\r\n[exenames]\r\nv0v=f2su5.exe\r\n[parametrs]\r\nv0v=\r\n"
      "[waitintervals]\r\nv0v=500\r\n[needrestart]\r\nv0v=NO\r\n[main]\r\nipadd=10.0.0.5\r\n");
  testkit::Immutable immutable(run.folder());
  run.start();

  HWND box = windriver::FindMessageBox(run.pid(), "Stavrun", 60000);
  ASSERT_TRUE(box) << "the operator was not told";
  const std::string text = windriver::MessageBoxText(box);
  EXPECT_EQ(text.rfind(kLogFailure + "5):", 0), 0u) << text;
  EXPECT_NE(text.find("The launcher goes on without its log."), std::string::npos) << text;
  windriver::PressButton(box, IDOK);

  HWND main = run.mainWindow();
  EXPECT_TRUE(launcherharness::IconPresent(main));
  EXPECT_FALSE(OwnerWindowVisible(run)) << "the launcher has a taskbar button";
  // The splash ends, the countdown runs START, and the program's window is taken.
  ASSERT_TRUE(windriver::WaitUntil([&] { return windriver::IsVisible(windriver::ChildByClass(main, "SysListView32")); },
                                   60000));
  HWND list = windriver::ChildByClass(main, "SysListView32");
  ASSERT_TRUE(windriver::WaitUntil([&] { return windriver::ListViewText(list, 0, 1) == "ready"; }, 60000));
  const std::vector<testkit::HeldProcess> started = run.startedPrograms("a");
  ASSERT_EQ(started.size(), 1u) << run.records("a");
  ASSERT_TRUE(started[0].running()) << "the program ended before the launcher's exit";
  EXPECT_TRUE(windriver::MessageBoxes(run.pid()).empty()) << "a second report";
  EXPECT_FALSE(testkit::FileExists(run.dir() / "Stavrun.log"));

  windriver::Click(run.control(main, "X", "Button"));  // "Shutdown Server"
  HWND question = windriver::FindMessageBox(run.pid(), "Are you sure?", 30000);
  ASSERT_TRUE(question);
  windriver::PressButton(question, IDOK);
  ASSERT_TRUE(run.process().wait(30000));
  EXPECT_EQ(run.process().exitCode(), 0u);
  EXPECT_TRUE(started[0].waitGone(30000)) << "the launcher's exit left its program running";
  EXPECT_FALSE(launcherharness::IconPresent(main));
}

}  // namespace
