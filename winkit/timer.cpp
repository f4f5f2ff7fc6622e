/*
 * Timers tick through the application's utility window. A registry maps each id to its object so
 * Fire can find it, and Update kills and resets the window timer whenever enabled_ or interval_
 * changes.
 */
#include "timer.h"

#include <windows.h>

#include <map>

#include "application.h"

namespace winkit {

namespace {
std::map<UINT_PTR, Timer*>& Registry() {
    // The map is function-local, so it exists whenever the first Timer is built, even during
    // static initialization.
    static std::map<UINT_PTR, Timer*> timers;
    return timers;
}
UINT_PTR g_nextId = 1;
}  // namespace

Timer::Timer(unsigned interval, bool enabled) : id_(g_nextId++), interval_(interval), enabled_(enabled) {
    Registry()[id_] = this;
    Update();
}

Timer::~Timer() {
    if (running_ && Application::Exists()) KillTimer(Application::Instance().UtilityWindow(), id_);
    Registry().erase(id_);
}

void Timer::SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    Update();
}

void Timer::SetInterval(unsigned ms) {
    if (ms == interval_) return;
    interval_ = ms;
    Update();
}

void Timer::Update() {
    if (!Application::Exists()) return;
    HWND w = Application::Instance().UtilityWindow();
    if (running_) {
        KillTimer(w, id_);
        running_ = false;
    }
    // Setting the timer anew starts its period from now.
    if (enabled_ && interval_ > 0) running_ = SetTimer(w, id_, interval_, nullptr) != 0;
}

void Timer::Fire(UINT_PTR id) {
    auto it = Registry().find(id);
    if (it == Registry().end()) return;
    Timer* t = it->second;
    // A tick for a disabled timer is ignored, for example a late one after SetEnabled(false).
    if (!t->enabled_ || !t->OnTimer) return;
    // A copy: the handler may replace its own OnTimer.
    std::function<void()> handler = t->OnTimer;
    Application::Guard(handler);
}

}  // namespace winkit
