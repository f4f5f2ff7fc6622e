// The configuration window driven through its controls: Add, Delete Current, up and down, the preview,
// the clamped wait, Save into StartUp.ini and Close dropping unsaved edits.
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

const char* kConfig =
    "[captions]\r\nv0v=Alpha\r\nv1v=Beta\r\nv2v=Gamma\r\n"
    "[paths]\r\nv0v=A\\\r\nv1v=B\\\r\nv2v=C\\\r\n"
    "[exenames]\r\nv0v=Alpha.exe\r\nv1v=Beta.exe\r\nv2v=Gamma.exe\r\n"
    "[parametrs]\r\nv0v=55960\r\nv1v=\r\nv2v=:IP: 1\r\n"
    "[waitintervals]\r\nv0v=750\r\nv1v=2000\r\nv2v=3000\r\n"
    "[needrestart]\r\nv0v=NO\r\nv1v=YES\r\nv2v=NO\r\n";

class ConfigWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    run.writeConfig(kConfig);
    run.start();
    ASSERT_TRUE(run.waitForLog("SplashTimer Form - > center\r", 60000)) << run.log();
    main = run.mainWindow();
    open();
  }

  void open() {
    windriver::Click(run.control(main, "Configuration", "Button"));
    config = run.configWindow();
    ASSERT_TRUE(windriver::WaitUntil([&] { return windriver::IsVisible(config); }, 20000));
    // The click shows the window first and selects the first row after that: the whole click is handled once the
    // launcher answers again.
    ASSERT_TRUE(windriver::SendAndWait(config, WM_NULL, 0, 0, 30000));
    list = windriver::ChildByClass(config, "SysListView32");
  }

  // Edits of the window in keyboard order: parameters, path, exe name, caption, wait, interval.
  HWND edit(int n) const { return windriver::ChildByClass(config, "Edit", n); }
  HWND button(const std::string& text) const { return run.control(config, text, "Button"); }

  void press(const std::string& text) {
    HWND b = button(text);
    ASSERT_TRUE(b) << text;
    // Sent, so the click has been handled on return; a box it opens would block, hence the time limit.
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(b, BM_CLICK, 0, 0, SMTO_NORMAL, 30000, &result)) {
      HWND box = windriver::FindMessageBox(run.pid(), "", 100);
      FAIL() << "the click on " << text << " did not return; box: " << (box ? windriver::MessageBoxText(box) : "none");
    }
  }

  std::vector<std::vector<std::string>> rows() const { return windriver::ListViewRows(list, 6); }
  std::vector<std::string> column(int c) const {
    std::vector<std::string> out;
    for (const auto& r : rows()) out.push_back(r[static_cast<size_t>(c)]);
    return out;
  }
  void select(int row) {
    windriver::ListViewSelect(list, row);
    ASSERT_TRUE(windriver::WaitUntil([&] { return windriver::ListViewSelected(list) == row; }, 15000));
  }

  std::string preview() const {
    std::vector<HWND> kids = windriver::Children(config);
    for (size_t i = 0; i + 1 < kids.size(); ++i)
      if (windriver::GetText(kids[i]) == "FullExecuteLine") return windriver::GetTextAnsi(kids[i + 1]);
    return "<no preview>";
  }

  LauncherRun run{"stavrun_cf.exe"};
  HWND main = nullptr, config = nullptr, list = nullptr;
};

TEST_F(ConfigWindow, ShowsTheRowsLowerCasedWithTheFirstSelected) {
  EXPECT_EQ(windriver::ListViewColumns(list),
            (std::vector<std::string>{"Caption", "path", "ExeName", "Parametrs", "WaitAfterRun", "Need Restart's"}));
  EXPECT_EQ(column(0), (std::vector<std::string>{"alpha", "beta", "gamma"}));
  EXPECT_EQ(column(5), (std::vector<std::string>{"no", "yes", "no"}));
  EXPECT_EQ(windriver::ListViewSelected(list), 0);
  EXPECT_EQ(windriver::GetText(edit(3)), "alpha");
  EXPECT_EQ(windriver::GetText(edit(2)), "alpha.exe");
  EXPECT_EQ(windriver::GetText(edit(4)), "750");
  EXPECT_FALSE(windriver::IsEnabled(button("^")));
  EXPECT_TRUE(windriver::IsEnabled(button("v")));
  select(1);
  EXPECT_TRUE(windriver::IsChecked(button("This process need autorestart time of time")));
  EXPECT_TRUE(windriver::IsEnabled(button("^")));
  // The interval controls follow "enable Autorestart".
  EXPECT_FALSE(windriver::IsEnabled(edit(5)));
  press("enable Autorestart");
  EXPECT_TRUE(windriver::IsEnabled(edit(5)));
}

TEST_F(ConfigWindow, AddCopiesTheEditsAsTypedAndClampsTheWait) {
  select(2);
  windriver::SetEditText(edit(3), "NewOne");
  windriver::SetEditText(edit(1), "D\\");
  windriver::SetEditText(edit(2), "F2New.exe");
  windriver::SetEditText(edit(0), "-x :IP:");
  windriver::SetEditText(edit(4), "999999");
  press("This process need autorestart time of time");
  press("Add");
  ASSERT_EQ(windriver::ListViewCount(list), 4);
  EXPECT_EQ(rows()[3], (std::vector<std::string>{"NewOne", "D\\", "F2New.exe", "-x :IP:", "60000", "YES"}));
  EXPECT_EQ(windriver::ListViewSelected(list), 3);

  // A wait that is no number is stored as the lower end of the range.
  select(0);
  windriver::SetEditText(edit(4), "abc");
  press("Add");
  ASSERT_EQ(windriver::ListViewCount(list), 5);
  EXPECT_EQ(rows()[1][4], "500");
  EXPECT_EQ(rows()[1][5], "NO");

  // Delete Current leaves nothing selected; Add then puts the row at the top.
  press("Delete Current");
  ASSERT_EQ(windriver::ListViewCount(list), 4);
  EXPECT_EQ(windriver::ListViewSelected(list), -1);
  windriver::SetEditText(edit(4), "1500");
  press("Add");
  EXPECT_EQ(rows()[0][0], "alpha");
  EXPECT_EQ(rows()[0][4], "1500");
  EXPECT_EQ(windriver::ListViewSelected(list), 0);
}

TEST_F(ConfigWindow, UpAndDownMoveTheSelectedRowAndKeepItSelected) {
  select(0);
  press("v");
  press("v");
  EXPECT_EQ(column(0), (std::vector<std::string>{"beta", "gamma", "alpha"}));
  EXPECT_EQ(windriver::ListViewSelected(list), 2);
  EXPECT_FALSE(windriver::IsEnabled(button("v")));
  press("v");  // the last row cannot go down
  EXPECT_EQ(column(0), (std::vector<std::string>{"beta", "gamma", "alpha"}));
  press("^");
  EXPECT_EQ(rows()[1], (std::vector<std::string>{"alpha", "a\\", "alpha.exe", "55960", "750", "no"}));
  EXPECT_EQ(windriver::ListViewSelected(list), 1);
}

TEST_F(ConfigWindow, PreviewShowsTheCommandLineWithTheIp) {
  windriver::SetEditText(windriver::ChildByClass(main, "Edit"), "10.0.0.1");
  select(2);
  windriver::SetEditText(edit(0), ":IP: x :ip:");
  std::string folder = run.folder() + "\\";
  for (char& c : folder)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  EXPECT_EQ(preview(), "\"" + folder + "c\\gamma.exe\" 10.0.0.1 x 10.0.0.1");
  // Editing without Add changes no row.
  EXPECT_EQ(rows()[2][3], ":ip: 1");
}

TEST_F(ConfigWindow, SaveWritesTheFileAndCloseDropsUnsavedEdits) {
  select(0);
  press("v");
  press("enable Autorestart");
  press("S");
  const std::string saved = testkit::ReadFile(run.dir() / "StartUp.ini");
  EXPECT_NE(saved.find("[captions]\r\nv0v=beta\r\nv1v=alpha\r\nv2v=gamma\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("[main]\r\nenableautorestart=1\r\nrestartinterval=20\r\nipadd=\r\n"), std::string::npos)
      << saved;

  // Unsaved: a deleted row and autorestart off; Close reloads the file and hides the window.
  select(2);
  press("Delete Current");
  press("enable Autorestart");
  ASSERT_EQ(windriver::ListViewCount(list), 2);
  press("X");
  EXPECT_TRUE(windriver::WaitUntil([&] { return !windriver::IsVisible(config); }, 15000));
  open();
  EXPECT_EQ(column(0), (std::vector<std::string>{"beta", "alpha", "gamma"}));
  EXPECT_TRUE(windriver::IsChecked(button("enable Autorestart")));
  EXPECT_EQ(saved, testkit::ReadFile(run.dir() / "StartUp.ini"));
}

TEST(ConfigWindowErrors, RowWithAWaitThatIsNoNumberIsReported) {
  LauncherRun run("stavrun_cf2.exe");
  run.writeConfig(
      "[captions]\r\nv0v=Alpha\r\nv1v=Odd\r\n[paths]\r\nv0v=a\\\r\nv1v=o\\\r\n"
      "[exenames]\r\nv0v=alpha.exe\r\nv1v=odd.exe\r\n[parametrs]\r\nv0v=\r\nv1v=\r\n"
      "[waitintervals]\r\nv0v=750\r\nv1v=12x\r\n[needrestart]\r\nv0v=NO\r\nv1v=YES\r\n");
  run.start();
  ASSERT_TRUE(run.waitForLog("SplashTimer Form - > center\r", 60000)) << run.log();
  windriver::Click(run.control(run.mainWindow(), "Configuration", "Button"));
  HWND config = run.configWindow();
  ASSERT_TRUE(windriver::WaitUntil([&] { return windriver::IsVisible(config); }, 20000));
  HWND list = windriver::ChildByClass(config, "SysListView32");
  ASSERT_TRUE(windriver::WaitUntil([&] { return windriver::ListViewSelected(list) == 0; }, 15000));
  windriver::ListViewSelect(list, 1);
  HWND box = windriver::FindMessageBox(run.pid(), "Stavrun", 20000);
  ASSERT_TRUE(box);
  EXPECT_EQ(windriver::MessageBoxText(box), "'12x' is not a valid integer value");
  windriver::PressButton(box, IDOK);
  // The selection is handled to its end once the box has gone and the launcher answers again.
  ASSERT_TRUE(windriver::WaitUntil([&] { return windriver::MessageBoxes(run.pid()).empty(); }, 20000));
  ASSERT_TRUE(windriver::SendAndWait(config, WM_NULL, 0, 0, 30000));
  // The four edits show the row; the wait and the restart box keep what they showed before.
  EXPECT_EQ(windriver::GetText(windriver::ChildByClass(config, "Edit", 3)), "odd");
  EXPECT_EQ(windriver::GetText(windriver::ChildByClass(config, "Edit", 4)), "750");
  EXPECT_FALSE(windriver::IsChecked(run.control(config, "This process need autorestart time of time", "Button")));
}

// A file whose load stopped part-way: the operator is told at start; an IP keystroke stores only the IP;
// Save asks before it replaces the file, and Cancel leaves every byte the operator wrote.
TEST(ConfigWindowPartlyRead, SaveAsksBeforeReplacingThePartlyReadFileAndCancelKeepsItWhole) {
  const std::string handWritten =
      "[captions]\r\nv0v=Alpha\r\n"
      "[paths]\r\nv0v=A\\\r\nv1v=B\\\r\n"
      "[exenames]\r\nv0v=Alpha.exe\r\nv1v=Beta.exe\r\n"
      "[parametrs]\r\nv0v=-x 1\r\nv1v=-y 2\r\n"
      "[waitintervals]\r\nv0v=750\r\nv1v=900\r\n"
      "[needrestart]\r\nv0v=YES\r\nv1v=NO\r\n"
      "[main]\r\nenableautorestart=1\r\nrestartinterval=7\r\n";
  const std::string why = "StartUp.ini was only partly read: [paths] holds more lines than [captions], which holds 1.";
  LauncherRun run("stavrun_cf3.exe");
  run.writeConfig(handWritten);
  const std::string ini = run.dir() / "StartUp.ini";
  run.start();

  HWND told = windriver::FindMessageBox(run.pid(), "Stavrun", 60000);
  ASSERT_TRUE(told) << "the operator was not told at load";
  EXPECT_EQ(windriver::MessageBoxText(told).rfind(why, 0), 0u) << windriver::MessageBoxText(told);
  windriver::PressButton(told, IDOK);
  ASSERT_TRUE(run.waitForLog("SplashTimer Form - > center\r", 60000)) << run.log();

  HWND main = run.mainWindow();
  windriver::SetEditText(windriver::ChildByClass(main, "Edit"), "10.1.1.1");
  const std::string withIp = handWritten + "ipadd=10.1.1.1\r\n";
  EXPECT_EQ(withIp, testkit::ReadFile(ini));

  windriver::Click(run.control(main, "Configuration", "Button"));
  HWND config = run.configWindow();
  ASSERT_TRUE(windriver::WaitUntil([&] { return windriver::IsVisible(config); }, 20000));
  // The row read has no wait yet: selecting it reports that, as for any wait that is no number.
  HWND noWait = windriver::FindMessageBox(run.pid(), "Stavrun", 30000);
  ASSERT_TRUE(noWait);
  EXPECT_EQ(windriver::MessageBoxText(noWait), "'' is not a valid integer value");
  windriver::PressButton(noWait, IDOK);
  ASSERT_TRUE(windriver::WaitUntil([&] { return windriver::MessageBoxes(run.pid()).empty(); }, 20000));
  auto ask = [&] {
    windriver::Click(run.control(config, "S", "Button"));
    HWND box = windriver::FindMessageBox(run.pid(), "Stavrun", 30000);
    if (box) {
      EXPECT_NE(windriver::MessageBoxText(box).find("Replace StartUp.ini all the same?"), std::string::npos);
    }
    return box;
  };
  HWND question = ask();
  ASSERT_TRUE(question) << "the save did not ask";
  EXPECT_EQ(windriver::MessageBoxText(question).rfind(why, 0), 0u) << windriver::MessageBoxText(question);
  windriver::PressButton(question, IDCANCEL);
  ASSERT_TRUE(windriver::WaitUntil([&] { return windriver::MessageBoxes(run.pid()).empty(); }, 20000));
  EXPECT_EQ(withIp, testkit::ReadFile(ini));

  // Close reads the file again, stops at the same place and says so; the window stays open.
  windriver::Click(run.control(config, "X", "Button"));
  HWND error = windriver::FindMessageBox(run.pid(), "Stavrun", 30000);
  ASSERT_TRUE(error);
  EXPECT_EQ(windriver::MessageBoxText(error), why.substr(0, why.size() - 1));
  windriver::PressButton(error, IDOK);
  ASSERT_TRUE(windriver::WaitUntil([&] { return windriver::MessageBoxes(run.pid()).empty(); }, 20000));
  EXPECT_TRUE(windriver::IsVisible(config));
  question = ask();
  ASSERT_TRUE(question) << "the save did not ask after the reload";
  windriver::PressButton(question, IDCANCEL);
  ASSERT_TRUE(windriver::WaitUntil([&] { return windriver::MessageBoxes(run.pid()).empty(); }, 20000));
  EXPECT_EQ(withIp, testkit::ReadFile(ini));

  // Confirmed, the save replaces the file with what is shown; the next save no longer asks.
  question = ask();
  ASSERT_TRUE(question);
  windriver::PressButton(question, IDOK);
  // The save follows the answer within the click that asked: it is done once the launcher answers again.
  ASSERT_TRUE(windriver::WaitUntil([&] { return windriver::MessageBoxes(run.pid()).empty(); }, 20000));
  ASSERT_TRUE(windriver::SendAndWait(config, WM_NULL, 0, 0, 30000));
  ASSERT_TRUE(windriver::WaitUntil([&] { return testkit::ReadFile(ini).find("v1v") == std::string::npos; }, 20000))
      << testkit::ReadFile(ini);
  EXPECT_EQ(testkit::ReadFile(ini).rfind("[captions]\r\nv0v=Alpha\r\n[paths]\r\nv0v=A\\\r\n", 0), 0u)
      << testkit::ReadFile(ini);
  // Sent: it comes back only once the click has been handled, which a question would hold up.
  const std::string replaced = testkit::ReadFile(ini);
  EXPECT_TRUE(windriver::SendAndWait(run.control(config, "S", "Button"), BM_CLICK, 0, 0, 30000))
      << "the save asked again";
  EXPECT_TRUE(windriver::MessageBoxes(run.pid()).empty());
  EXPECT_EQ(replaced, testkit::ReadFile(ini));
}

}  // namespace
