// Drives the probe program from this process: the driver's reading and clicking across processes.
#include <gtest/gtest.h>

#include <windows.h>

#include "handled.h"
#include "paths.h"
#include "process.h"
#include "windriver.h"

namespace {

class Probe : public ::testing::Test {
protected:
    void SetUp() override {
        proc_.reset(new testkit::Process(testkit::Quote(testkit::BinPath("winkit_probe.exe"))));
        form_ = windriver::WaitForVisibleWindow(proc_->pid(), "Probe", "ProbeForm", 30000);
        ASSERT_NE(form_, nullptr);
    }
    void TearDown() override { proc_.reset(); }
    HWND Child(int id) { return windriver::ChildById(form_, id); }
    std::string LabelText() { return windriver::GetText(Child(202)); }
    bool WaitLabel(const std::string& text) {
        return windriver::WaitUntil([&] { return LabelText() == text; }, 20000);
    }

    std::unique_ptr<testkit::Process> proc_;
    HWND form_ = nullptr;
};

TEST_F(Probe, TopWindowsOfTheProcessAndTheOwnerWindow) {
    HWND owner = windriver::FindWindowOf(proc_->pid(), "ProbeApp", "WinkitApplication");
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(GetWindow(form_, GW_OWNER), owner);
    EXPECT_EQ(windriver::ProcessOf(form_), proc_->pid());
    EXPECT_EQ(windriver::ClassName(Child(203)), "Button");
    EXPECT_EQ(windriver::ChildByClass(form_, "Button", 1), Child(204));
    EXPECT_EQ(windriver::ChildByText(form_, "Fail"), Child(204));
}

TEST_F(Probe, EditChangeClickAndModalBoxAnsweredByTheDriver) {
    windriver::SetEditText(Child(201), "10.0.0.1");
    EXPECT_TRUE(WaitLabel("typed:10.0.0.1"));
    windriver::Click(Child(203));
    HWND box = windriver::FindMessageBox(proc_->pid(), "Question", 20000);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(windriver::MessageBoxText(box), "Are you sure?");
    EXPECT_EQ(LabelText(), "clicked");
    windriver::PressButton(box, IDCANCEL);
    EXPECT_TRUE(WaitLabel("answered"));
}

TEST_F(Probe, AFailingHandlerShowsTheStandardErrorBox) {
    windriver::Click(Child(204));
    HWND box = windriver::FindMessageBox(proc_->pid(), "ProbeApp", 20000);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(windriver::MessageBoxText(box), "Probe failure");
    // The form is disabled under the box: a second click shows no second box. The click is sent, so its answer
    // comes once it has been handled; a second box would hold the answer back until it is closed.
    EXPECT_TRUE(windriver::SendAndWait(Child(204), BM_CLICK, 0, 0, 30000)) << "the click was not answered";
    EXPECT_EQ(windriver::MessageBoxes(proc_->pid()).size(), 1u);
    windriver::PressButton(box, IDOK);
    EXPECT_TRUE(windriver::WaitUntil([&] { return windriver::MessageBoxes(proc_->pid()).empty(); }, 15000));
    EXPECT_TRUE(proc_->running());
}

TEST_F(Probe, ListViewStatusBarGridAndGaugeReadFromOutside) {
    HWND lv = Child(205);
    EXPECT_EQ(windriver::ListViewCount(lv), 3);
    auto rows = windriver::ListViewRows(lv, 3);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"alpha", "OFF", "0"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"beta", "ready", "0"}));
    EXPECT_EQ(windriver::ListViewColumns(lv), (std::vector<std::string>{"Caption", "State", "Handle"}));
    HWND sb = windriver::ChildByClass(form_, "msctls_statusbar32");
    EXPECT_EQ(windriver::StatusText(sb, 0), "ready to go");
    windriver::ListViewSelect(lv, 2);
    EXPECT_TRUE(windriver::WaitUntil([&] { return windriver::StatusText(sb, 0) == "selected gamma"; }, 15000));
    EXPECT_EQ(windriver::ListViewSelected(lv), 2);
    EXPECT_EQ(windriver::GetText(Child(207)), "AccountID\tLevel\tMoney\r\nacc1\t300\t");
    EXPECT_EQ(windriver::ProgressMax(Child(208)), 2000);
    EXPECT_EQ(windriver::ProgressPos(Child(208)), 2000);  // kept within the maximum
}

TEST_F(Probe, ComboSortedSelectionAndTyping) {
    HWND cb = Child(206);
    ASSERT_EQ(windriver::ComboCount(cb), 3);
    EXPECT_EQ(windriver::ComboItem(cb, 0), "Alpha");
    EXPECT_EQ(windriver::ComboItem(cb, 2), "zeta");
    windriver::ComboSelect(cb, 1);
    EXPECT_TRUE(WaitLabel("combo:1:mid"));
    windriver::ComboType(cb, "mi");
    EXPECT_TRUE(WaitLabel("combo:-1:mi"));
}

TEST_F(Probe, MenuCommandsCheckBoxAndCloseQuery) {
    // A disabled item does nothing, also when its command comes from outside; the enabled item's command,
    // posted after it, shows when both have been handled.
    windriver::Command(form_, 5003);
    windriver::Command(form_, 5001);
    EXPECT_TRUE(WaitLabel("menu show"));
    HWND sb = windriver::ChildByClass(form_, "msctls_statusbar32");
    EXPECT_EQ(windriver::StatusText(sb, 0), "ready to go");

    windriver::Click(Child(210));
    EXPECT_TRUE(windriver::WaitUntil([&] { return windriver::IsChecked(Child(210)); }, 15000));
    EXPECT_TRUE(windriver::WaitUntil([&] { return windriver::IsEnabled(Child(209)); }, 15000));

    // The pop-up menu opens from a message and closes again on the driver's cancel.
    windriver::Post(form_, WM_APP + 7);
    bool opened = windriver::WaitUntil(
        [&] {
            for (HWND h : windriver::TopWindows(proc_->pid()))
                if (windriver::ClassName(h) == "#32768" && IsWindowVisible(h)) return true;
            return false;
        },
        15000);
    EXPECT_TRUE(opened);
    windriver::CancelMenu(form_);

    windriver::Close(form_);
    EXPECT_TRUE(WaitLabel("close asked 1"));
    // The question is asked before the answer is acted on: the close has been handled once the program answers.
    ASSERT_TRUE(windriver::SendAndWait(form_, WM_NULL, 0, 0, 30000));
    EXPECT_TRUE(windriver::IsVisible(form_));
    windriver::Close(form_);
    EXPECT_TRUE(proc_->wait(20000));
    EXPECT_EQ(proc_->exitCode(), 0u);
}

}  // namespace
