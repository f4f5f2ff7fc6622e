#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "windriver.h"
#include "winkit.h"

namespace {

using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

TEST(Timer, NewIntervalOnARunningTimerStartsThePeriodAnew) {
    winkit::Application app;
    winkit::Timer timer(1000, false);
    std::vector<long long> ticks;
    Clock::time_point start = Clock::now();
    timer.OnTimer = [&] { ticks.push_back(MsSince(start)); };
    timer.SetEnabled(true);
    windriver::WaitUntil([&] { return MsSince(start) >= 600; }, 2000);
    ASSERT_TRUE(ticks.empty());
    // 600 ms in: a 900 ms period counted from now ends near 1500 ms, not at 900 or 1000 ms.
    timer.SetInterval(900);
    windriver::WaitUntil([&] { return !ticks.empty(); }, 15000);
    ASSERT_FALSE(ticks.empty());
    EXPECT_GE(ticks[0], 1400);
    EXPECT_LT(ticks[0], 10000);  // room for a loaded machine, where a due tick may wait its turn
}

TEST(Timer, SettingTheSameValuesChangesNothing) {
    winkit::Application app;
    winkit::Timer timer(1000, true);
    std::vector<std::string> ticks;
    Clock::time_point start = Clock::now();
    timer.OnTimer = [&] {
        ticks.push_back("timer");
        timer.SetEnabled(false);
    };
    windriver::WaitUntil([&] { return MsSince(start) >= 800 || !ticks.empty(); }, 2000);
    ASSERT_TRUE(ticks.empty());
    timer.SetInterval(1000);
    timer.SetEnabled(true);
    // Due ticks are handed out in the order they fall due, however late the thread comes to them: not restarted,
    // the timer ticks at 1000 ms, before a 600 ms timer started now, past 800 ms; restarted, near 1800 ms, after it.
    winkit::Timer reference(600, true);
    reference.OnTimer = [&] {
        ticks.push_back("reference");
        reference.SetEnabled(false);
    };
    windriver::WaitUntil([&] { return ticks.size() == 2; }, 15000);
    EXPECT_EQ(ticks, (std::vector<std::string>{"timer", "reference"}));
}

TEST(Timer, TagCarriesStateAndDisabledTimerStaysQuiet) {
    winkit::Application app;
    // A countdown: the Tag holds the ticks still to come; at 0 the timer turns itself off.
    winkit::Timer countdown(30, false);
    countdown.Tag = 5;
    std::vector<intptr_t> seen;
    countdown.OnTimer = [&] {
        seen.push_back(countdown.Tag);
        if (countdown.Tag == 0)
            countdown.SetEnabled(false);
        else
            --countdown.Tag;
    };
    countdown.SetEnabled(true);
    windriver::WaitUntil([&] { return !countdown.Enabled(); }, 15000);
    // Due ticks are handed out in the order they fall due: once a timer of three of the countdown's periods, started
    // now, has ticked, any stray tick of the countdown would have come before it.
    bool later = false;
    winkit::Timer afterStray(90, true);
    afterStray.OnTimer = [&] {
        later = true;
        afterStray.SetEnabled(false);
    };
    ASSERT_TRUE(windriver::WaitUntil([&] { return later; }, 15000));
    EXPECT_EQ(seen, (std::vector<intptr_t>{5, 4, 3, 2, 1, 0}));

    // An interval of 0 is no timer: the system would take it as its shortest one and tick before a 50 ms timer.
    winkit::Timer zero(0, true);
    int zeroTicks = 0;
    zero.OnTimer = [&] { ++zeroTicks; };
    later = false;
    winkit::Timer afterZero(50, true);
    afterZero.OnTimer = [&] {
        later = true;
        afterZero.SetEnabled(false);
    };
    ASSERT_TRUE(windriver::WaitUntil([&] { return later; }, 15000));
    EXPECT_EQ(zeroTicks, 0);
}

std::atomic<int> g_freed{0};

class Worker : public winkit::Thread {
public:
    std::vector<DWORD>* seenOn = nullptr;
    std::vector<int>* order = nullptr;
    int first = 0;
    ~Worker() override { ++g_freed; }

protected:
    void Execute() override {
        for (int i = first; i < first + 3; ++i) {
            auto* seen = seenOn;
            auto* ord = order;
            PostToUi([seen, ord, i] {
                seen->push_back(GetCurrentThreadId());
                ord->push_back(i);
            });
        }
    }
};

TEST(Thread, ResultsArriveOnTheUiThreadInOrderAndTheObjectFreesItself) {
    winkit::Application app;
    g_freed = 0;
    std::vector<DWORD> seenOn;
    std::vector<int> order;
    auto* w = new Worker;
    w->seenOn = &seenOn;
    w->order = &order;
    w->first = 10;
    w->Start();
    ASSERT_TRUE(windriver::WaitUntil([&] { return order.size() == 3 && g_freed == 1; }, 30000));
    EXPECT_EQ(order, (std::vector<int>{10, 11, 12}));
    for (DWORD t : seenOn) EXPECT_EQ(t, GetCurrentThreadId());
}

}  // namespace
