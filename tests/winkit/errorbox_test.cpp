#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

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
        HWND box = windriver::FindMessageBox(pid, "Dorrow", 10000);
        if (box) {
            int before = ticks;
            Sleep(800);
            ticksWhileUp = ticks - before;
            boxesSeenAtOnce = static_cast<int>(windriver::MessageBoxes(pid).size());
            text = windriver::MessageBoxText(box);
            caption = windriver::GetText(box);
            failing = false;
            windriver::PressButton(box, IDOK);
        }
        done = true;
    });
    windriver::WaitUntil([&] { return done.load(); }, 15000);
    watcher.join();

    EXPECT_EQ(boxesSeenAtOnce, 1);
    EXPECT_GT(ticksWhileUp, 3);   // the timer kept firing under the box; its failures were dropped
    EXPECT_EQ(caption, "Dorrow");
    EXPECT_EQ(text, "[Microsoft][ODBC Driver Manager] Data source name not found");
    ASSERT_TRUE(windriver::WaitUntil([] { return windriver::MessageBoxes(GetCurrentProcessId()).empty(); }, 3000));
    EXPECT_FALSE(app.ErrorBoxShowing());
}

TEST(ErrorBox, TheNextFailureAfterAClosedBoxIsShownAgain) {
    winkit::Application app;
    app.SetTitle("Kit");
    int shown = 0;
    std::atomic<bool> stop{false};
    std::thread watcher([&] {
        for (int i = 0; i < 2; ++i) {
            HWND box = windriver::FindMessageBox(GetCurrentProcessId(), "Kit", 10000);
            if (!box) break;
            windriver::PressButton(box, IDOK);
            windriver::WaitUntil([box] { return !IsWindow(box); }, 3000);
        }
        stop = true;
    });
    while (!stop) {
        winkit::Application::Guard([&] {
            ++shown;
            throw corekit::Error("failure " + std::to_string(shown));
        });
        if (shown >= 2) break;
    }
    windriver::WaitUntil([&] { return stop.load(); }, 10000);
    watcher.join();
    EXPECT_EQ(shown, 2);
}

}  // namespace
