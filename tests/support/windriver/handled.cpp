#include "handled.h"

#include "timer.h"
#include "windriver.h"

namespace windriver {

namespace {

HWND TimerWindowOf(DWORD pid) {
    // Other programs' windows come and go meanwhile, which can cut a search short: it is made again a few times
    // before the process is taken to have no timer window.
    for (int attempt = 0; attempt < 20; ++attempt) {
        HWND found = nullptr;
        while ((found = FindWindowExA(HWND_MESSAGE, found, winkit::kTimerWindowClass, nullptr)) != nullptr)
            if (ProcessOf(found) == pid) return found;
        Sleep(50);
    }
    return nullptr;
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
    HWND timers = TimerWindowOf(pid);
    return timers && SendAndWait(timers, WM_TIMER, timerId, 0, timeoutMs);
}

}  // namespace windriver
