// The configuration window with a thousand rows: it shows every row of the file, Close reads them all again, Save
// writes the file back byte for byte, and a save that cannot be written says so and leaves the file as it was.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "files.h"
#include "handled.h"
#include "launcherrun.h"
#include "windriver.h"

using launcherharness::LauncherRun;

namespace {

const int kRows = 1000;

// Row i of the file, column c (0 caption, then path, exe name, parameters, wait, restart flag), in lower case as
// the start load holds it, so a save writes back what the file held.
std::string Value(int i, int c) {
  const std::string n = std::to_string(i);
  switch (c) {
    case 0:
      return "server " + n;
    case 1:
      return "srv" + n + "\\";
    case 2:
      return "srv" + n + ".exe";
    case 3:
      return i % 3 ? ":ip: " + std::to_string(55900 + i) + " nav=" + n : "";
    case 4:
      return std::to_string(500 + i);
    default:
      return i % 5 ? "no" : "yes";
  }
}

// The file as a save writes it.
std::string ThousandRowFile() {
  const char* const sections[] = {"captions", "paths", "exenames", "parametrs", "waitintervals", "needrestart"};
  std::string text;
  for (int c = 0; c < 6; ++c) {
    text += std::string("[") + sections[c] + "]\r\n";
    for (int i = 0; i < kRows; ++i) text += "v" + std::to_string(i) + "v=" + Value(i, c) + "\r\n";
  }
  return text + "[main]\r\nenableautorestart=1\r\nrestartinterval=33\r\nipadd=\r\n";
}

class ThousandRows : public ::testing::Test {
 protected:
  void SetUp() override {
    run.writeConfig(ThousandRowFile());
    run.start();
    ASSERT_TRUE(run.waitForLog("SplashTimer Form - > center\r", 60000)) << run.log();
    open();
  }

  void open() {
    windriver::Click(run.control(run.mainWindow(), "Configuration", "Button"));
    config = run.configWindow();
    ASSERT_TRUE(windriver::WaitUntil([&] { return windriver::IsVisible(config); }, 30000));
    // The click shows the window first and selects the first row after that: the whole click is handled once the
    // launcher answers again.
    ASSERT_TRUE(windriver::SendAndWait(config, WM_NULL, 0, 0, 60000));
    list = windriver::ChildByClass(config, "SysListView32");
  }

  // Sent, so the click has been handled on return.
  void press(const std::string& text) {
    HWND button = run.control(config, text, "Button");
    ASSERT_TRUE(button) << text;
    DWORD_PTR result = 0;
    ASSERT_TRUE(SendMessageTimeoutA(button, BM_CLICK, 0, 0, SMTO_NORMAL, 60000, &result)) << text;
  }

  void expectEveryRow() {
    ASSERT_EQ(kRows, windriver::ListViewCount(list));
    for (int i : {0, 1, 499, kRows - 1})
      for (int c = 0; c < 6; ++c) EXPECT_EQ(Value(i, c), windriver::ListViewText(list, i, c)) << i << "," << c;
  }

  LauncherRun run{"stavrun_rows.exe"};
  HWND config = nullptr, list = nullptr;
};

TEST_F(ThousandRows, CloseShowsEveryRowAgainAndSaveWritesTheFileAsItWas) {
  expectEveryRow();
  press("Delete Current");
  ASSERT_EQ(kRows - 1, windriver::ListViewCount(list));
  press("X");
  ASSERT_TRUE(windriver::WaitUntil([&] { return !windriver::IsVisible(config); }, 30000));
  open();
  expectEveryRow();
  press("S");
  EXPECT_EQ(ThousandRowFile(), testkit::ReadFile(run.dir() / "StartUp.ini"));
}

TEST_F(ThousandRows, ASaveThatCannotBeWrittenIsReportedWithThePathAndKeepsTheFile) {
  const std::string ini = run.dir() / "StartUp.ini";
  testkit::MakeDirs(ini + ".new");  // a folder where the new file has to go
  press("Delete Current");
  windriver::Click(run.control(config, "S", "Button"));
  HWND box = windriver::FindMessageBox(run.pid(), "Stavrun", 60000);
  ASSERT_TRUE(box) << "no error box";
  EXPECT_EQ("Unable to write to " + ini, windriver::MessageBoxText(box));
  windriver::PressButton(box, IDOK);
  ASSERT_TRUE(windriver::WaitUntil([&] { return windriver::MessageBoxes(run.pid()).empty(); }, 20000));
  EXPECT_EQ(ThousandRowFile(), testkit::ReadFile(ini));
  EXPECT_TRUE(windriver::IsVisible(config));
}

}  // namespace
