#pragma once
// A window timer on the user-interface thread. Tag carries a program's state between ticks.
#include <windows.h>

#include <functional>

namespace winkit {

// Every timer of a program ticks through the layer's one message-only window, of this class: a tick is
// WM_TIMER with the timer's id as its WPARAM, and ids count from 1 in the order the program creates its
// timers. Another program (a test driver) that sends such a message to that window delivers the tick at
// once; a timer that is off ignores it, as it would a late tick of its own.
inline constexpr char kTimerWindowClass[] = "WinkitUtility";

class Timer {
public:
    Timer(unsigned interval = 1000, bool enabled = false);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    bool Enabled() const { return enabled_; }
    // Setting the value it already has does nothing.
    void SetEnabled(bool on);
    unsigned Interval() const { return interval_; }
    // Changing the interval of a running timer starts its period anew; 0 stops the ticks.
    void SetInterval(unsigned ms);

    intptr_t Tag = 0;
    // Runs on each tick; an escaping error goes to the standard error box.
    std::function<void()> OnTimer;

    // Delivery of one tick (called by the layer's utility window).
    static void Fire(UINT_PTR id);

private:
    void Update();
    UINT_PTR id_;
    unsigned interval_;
    bool enabled_;
    bool running_ = false;
};

}  // namespace winkit
