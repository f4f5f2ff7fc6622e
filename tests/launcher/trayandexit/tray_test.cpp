// The notification icon's messages, its menu, and the commands that show and hide the main window and the
// started programs' windows.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "files.h"
#include "handled.h"
#include "launcherrun.h"
#include "traymessage.h"
#include "windriver.h"

using launcherharness::LauncherRun;

namespace {

// Under a display without a window manager, showing or hiding a window of another process takes a second or two.
const int kShowMs = 30000;

class Tray : public ::testing::Test {
 protected:
  void SetUp() override {
    run.addFakeServer("a", "f2tray.exe", "title=Tray Fake\r\n");
    run.addFakeServer("b", "f2tray2.exe");
    run.writeConfig(
        "[captions]\r\nv0v=One\r\nv1v=Two\r\n[paths]\r\nv0v=a\\\r\nv1v=b\\\r\n"
        "[exenames]\r\nv0v=f2tray.exe\r\nv1v=f2tray2.exe\r\n[parametrs]\r\nv0v=\r\nv1v=\r\n"
        "[waitintervals]\r\nv0v=500\r\nv1v=500\r\n[needrestart]\r\nv0v=NO\r\nv1v=NO\r\n");
    run.start();
    ASSERT_TRUE(run.waitForLog("SplashTimer Form - > center\r", 60000)) << run.log();
    main = run.mainWindow();
  }

  void startPrograms() {
    windriver::Click(run.control(main, "START", "Button"));
    ASSERT_TRUE(run.waitForLog("Free memory ... all ok!", 60000)) << run.log();
    const std::vector<testkit::HeldProcess> started = run.startedPrograms("a");
    ASSERT_EQ(started.size(), 1u) << run.records("a");
    ASSERT_TRUE(started[0].running());
    program = windriver::FindWindowOf(started[0].pid(), "f2tray.exe");
    ASSERT_TRUE(program);
  }

  void tray(UINT mouseMessage) { windriver::Post(main, kTrayMessage, 1, mouseMessage); }

  bool mainShown() const { return windriver::IsVisible(main); }

  HWND openMenu() const {
    HWND menu = nullptr;
    windriver::WaitUntil(
        [&] {
          menu = windriver::FindWindowOf(run.pid(), "", "#32768");
          return menu && windriver::IsVisible(menu);
        },
        20000);
    return menu && windriver::IsVisible(menu) ? menu : nullptr;
  }

  LauncherRun run{"stavrun_tray.exe"};
  HWND main = nullptr;
  HWND program = nullptr;
};

TEST_F(Tray, LeftClickTogglesTheMainWindowAndHidesThePrograms) {
  startPrograms();
  EXPECT_FALSE(windriver::IsVisible(program)) << "the program's window was not hidden at its start\n"
                                              << run.log() << run.records("a");
  windriver::Click(run.control(main, "+", "Button"));  // "Show all"
  ASSERT_TRUE(windriver::WaitUntil([&] { return windriver::IsVisible(program); }, kShowMs));
  EXPECT_TRUE(mainShown()) << "Show all touched the main window";

  tray(WM_LBUTTONUP);
  EXPECT_TRUE(windriver::WaitUntil([&] { return !mainShown() && !windriver::IsVisible(program); }, kShowMs));
  tray(WM_LBUTTONDBLCLK);
  EXPECT_TRUE(windriver::WaitUntil([&] { return mainShown(); }, kShowMs));
  EXPECT_FALSE(windriver::IsIconic(main));
  // Other mouse messages of the icon do nothing. They are sent here rather than posted as the shell does, so that
  // each is answered only once the launcher has handled it.
  for (UINT ignored : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_MBUTTONUP}) {
    ASSERT_TRUE(windriver::SendAndWait(main, kTrayMessage, 1, ignored, 30000)) << "mouse message " << ignored;
    EXPECT_TRUE(mainShown()) << "mouse message " << ignored;
  }

  windriver::Click(run.control(main, "+", "Button"));
  ASSERT_TRUE(windriver::WaitUntil([&] { return windriver::IsVisible(program); }, kShowMs));
  windriver::Click(run.control(main, "_", "Button"));  // "minimise all"
  EXPECT_TRUE(windriver::WaitUntil([&] { return !mainShown() && !windriver::IsVisible(program); }, kShowMs));
  tray(WM_LBUTTONUP);
  EXPECT_TRUE(windriver::WaitUntil([&] { return mainShown(); }, kShowMs));

  // Show/Hide takes the selection in the started-programs list back to its first row.
  HWND list = windriver::ChildByClass(main, "SysListView32");
  windriver::ListViewSelect(list, 1);
  ASSERT_TRUE(windriver::WaitUntil([&] { return windriver::ListViewSelected(list) == 1; }, 15000));
  tray(WM_LBUTTONUP);
  EXPECT_TRUE(windriver::WaitUntil([&] { return !mainShown(); }, kShowMs));
  ASSERT_TRUE(windriver::SendAndWait(main, WM_NULL, 0, 0, kShowMs)) << "the launcher did not finish the click";
  EXPECT_EQ(windriver::ListViewSelected(list), 0);
}

TEST_F(Tray, MinimiseCommandHidesTheMainWindow) {
  windriver::Post(main, WM_SYSCOMMAND, SC_MINIMIZE | 2, 0);
  EXPECT_TRUE(windriver::WaitUntil([&] { return !mainShown(); }, kShowMs));
  ASSERT_TRUE(windriver::SendAndWait(main, WM_NULL, 0, 0, kShowMs)) << "the launcher did not finish the command";
  EXPECT_FALSE(windriver::IsIconic(main));
  tray(WM_LBUTTONUP);
  EXPECT_TRUE(windriver::WaitUntil([&] { return mainShown(); }, kShowMs));
  EXPECT_FALSE(windriver::IsIconic(main));
}

TEST_F(Tray, RightClickOpensTheMenuWhoseItemsShowHideAndShutDown) {
  tray(WM_RBUTTONUP);
  HWND menu = openMenu();
  ASSERT_TRUE(menu) << "no menu";
  windriver::CancelMenu(main);
  EXPECT_TRUE(windriver::WaitUntil([&] { return !windriver::IsVisible(menu); }, kShowMs));

  // "Show/Hide"
  tray(WM_RBUTTONUP);
  ASSERT_TRUE(openMenu());
  windriver::CancelMenu(main);
  windriver::Command(main, 1233);
  EXPECT_TRUE(windriver::WaitUntil([&] { return !mainShown(); }, kShowMs));

  // "SHUTDOWN!!" once programs run asks first.
  tray(WM_LBUTTONUP);
  startPrograms();
  tray(WM_RBUTTONUP);
  ASSERT_TRUE(openMenu());
  windriver::CancelMenu(main);
  windriver::Command(main, 1234);
  HWND box = windriver::FindMessageBox(run.pid(), "Are you sure?", 20000);
  ASSERT_TRUE(box);
  EXPECT_EQ(windriver::MessageBoxText(box), "it's close all VeskServerSide Program, you sure ?");
  windriver::PressButton(box, IDCANCEL);
  EXPECT_TRUE(windriver::WaitUntil([&] { return windriver::MessageBoxes(run.pid()).empty(); }, kShowMs));
  // The launcher answers once the handler that asked has ended, or on its way out only after its programs went.
  ASSERT_TRUE(windriver::SendAndWait(main, WM_NULL, 0, 0, kShowMs))
      << "the launcher did not come back from the question";
  EXPECT_TRUE(run.process().running());
}

}  // namespace
