#include "handled.h"

#include "timer.h"
#include "windriver.h"

namespace windriver {

namespace {

struct TimerWindowSearch {
    DWORD pid;
    HWND found;
};

BOOL CALLBACK TakeTimerWindow(HWND h, LPARAM lp) {
    auto* search = reinterpret_cast<TimerWindowSearch*>(lp);
    if (ProcessOf(h) != search->pid || ClassName(h) != winkit::kTimerWindowClass) return TRUE;
    search->found = h;
    return FALSE;
}

HWND TimerWindowOf(DWORD pid, int timeoutMs) {
    // The layer makes it a message-only window. Those all hang below one hidden parent, reached from any of them,
    // whose children are listed all at once (so windows of other programs that come and go meanwhile cut nothing
    // short). Under Wine, on a busy machine, a program now and then gets a hidden top-level window where it asked
    // for a message-only one, so the program's top-level windows are looked through too.
    TimerWindowSearch search = {pid, nullptr};
    WaitUntil(
        [&] {
            for (HWND h : TopWindows(pid))
                if (ClassName(h) == winkit::kTimerWindowClass) return (search.found = h) != nullptr;
            HWND parent = GetAncestor(FindWindowExA(HWND_MESSAGE, nullptr, nullptr, nullptr), GA_PARENT);
            if (parent) EnumChildWindows(parent, TakeTimerWindow, reinterpret_cast<LPARAM>(&search));
            return search.found != nullptr;
        },
        timeoutMs, 50);
    return search.found;
}

}  // namespace

bool SendAndWait(HWND window, UINT msg, WPARAM wp, LPARAM lp, int timeoutMs) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(window, msg, wp, lp, SMTO_NORMAL, static_cast<UINT>(timeoutMs), &result) != 0;
}

bool HandlePostedMessages(int timeoutMs) {
    // Posted messages leave the queue in the order they came: once this one comes out, the earlier ones have.
    static const UINT marker = RegisterWindowMessageA("windriver: posted messages handled");
    PostThreadMessageA(GetCurrentThreadId(), marker, 0, 0);
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));  // left for the loop it was meant for
                return false;
            }
            if (msg.hwnd == nullptr && msg.message == marker) return true;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (GetTickCount64() >= end) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
}

bool DeliverTimerTick(DWORD pid, UINT_PTR timerId, int timeoutMs) {
    // The window is there for the program's whole life, but on a busy machine looking through every program's
    // message-only windows can take seconds: the search gets the room of a slow step, also for a caller that does
    // not wait for the answer (it ends as soon as the window is found).
    const int kSearchMs = 30000;
    HWND timers = TimerWindowOf(pid, timeoutMs > kSearchMs ? timeoutMs : kSearchMs);
    return timers && SendAndWait(timers, WM_TIMER, timerId, 0, timeoutMs);
}

}  // namespace windriver
