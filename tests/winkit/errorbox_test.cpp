#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "windriver.h"
#include "coreerror.h"
#include "winkit.h"

namespace {

TEST(ErrorBox, ATimerFailingEveryTickNeverStacksBoxes) {
    winkit::Application app;
    app.SetTitle("Dorrow");
    winkit::Form form;
    form.SetCaption("main");
    form.Show();
    std::atomic<int> ticks{0};
    std::atomic<bool> failing{true};
    winkit::Timer timer(40, true);
    timer.OnTimer = [&] {
        ++ticks;
        if (failing) throw std::runtime_error("[Microsoft][ODBC Driver Manager] Data source name not found");
    };

    // The watcher stands for the user: the UI thread is inside the box's own loop meanwhile.
    std::atomic<int> boxesSeenAtOnce{0};
    std::atomic<int> ticksWhileUp{0};
    std::string text, caption;
    std::atomic<bool> done{false};
    std::thread watcher([&] {
        DWORD pid = GetCurrentProcessId();
        HWND box = windriver::FindMessageBox(pid, "Dorrow", 30000);
        if (box) {
            // Several failing ticks while the box is up, each of which could have stacked a second box.
            int before = ticks;
            windriver::WaitUntil([&] { return ticks - before > 3; }, 30000);
            ticksWhileUp = ticks - before;
            boxesSeenAtOnce = static_cast<int>(windriver::MessageBoxes(pid).size());
            text = windriver::MessageBoxText(box);
            caption = windriver::GetText(box);
            failing = false;
            windriver::PressButton(box, IDOK);
        }
        done = true;
    });
    windriver::WaitUntil([&] { return done.load(); }, 60000);
    watcher.join();

    EXPECT_EQ(boxesSeenAtOnce, 1);
    EXPECT_GT(ticksWhileUp, 3);  // the timer kept firing under the box; its failures were dropped
    EXPECT_EQ(caption, "Dorrow");
    EXPECT_EQ(text, "[Microsoft][ODBC Driver Manager] Data source name not found");
    ASSERT_TRUE(windriver::WaitUntil([] { return windriver::MessageBoxes(GetCurrentProcessId()).empty(); }, 15000));
    EXPECT_FALSE(app.ErrorBoxShowing());
}

TEST(ErrorBox, TheNextFailureAfterAClosedBoxIsShownAgain) {
    winkit::Application app;
    app.SetTitle("Kit");
    std::vector<std::string> answered;
    std::thread watcher([&] {
        for (int i = 0; i < 2; ++i) {
            HWND box = windriver::FindMessageBox(GetCurrentProcessId(), "Kit", 30000);
            if (!box) break;
            answered.push_back(windriver::MessageBoxText(box));
            windriver::PressButton(box, IDOK);
            windriver::WaitUntil([box] { return !IsWindow(box); }, 15000);
        }
    });
    // Each failure comes after the box of the one before has been closed.
    for (int failure = 1; failure <= 2; ++failure)
        winkit::Application::Guard([&] { throw corekit::Error("failure " + std::to_string(failure)); });
    watcher.join();
    EXPECT_EQ(answered, (std::vector<std::string>{"failure 1", "failure 2"}));
}

class FailingWorker : public winkit::Thread {
protected:
    void Execute() override { throw corekit::Error("the worker failed"); }
};

TEST(ErrorBox, AnErrorEscapingAWorkerThreadReachesTheBox) {
    winkit::Application app;
    app.SetTitle("Kit");
    (new FailingWorker)->Start();
    std::string text;
    std::thread watcher([&] {
        HWND box = windriver::FindMessageBox(GetCurrentProcessId(), "Kit", 30000);
        if (!box) return;
        text = windriver::MessageBoxText(box);
        windriver::PressButton(box, IDOK);
    });
    // The report arrives through the user-interface thread's message loop.
    windriver::WaitUntil([&] { return !text.empty(); }, 30000);
    watcher.join();
    EXPECT_EQ(text, "the worker failed");
}

}  // namespace
