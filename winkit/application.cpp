/*
 * Implements the single application object. It creates a hidden owner window and a message-only
 * utility window, and runs the message loop. The utility window receives timer ticks, which go to
 * Timer::Fire, and calls handed over by PostToUi from any thread. Each call travels as a heap
 * std::function pointer in a private message and is deleted by whichever side consumes it. g_app
 * holds the one instance; g_utility is atomic because PostToUi reads it from other threads. Errors
 * escaping handlers pass through Guard to HandleException, which shows one error box at a time.
 */
#include "application.h"

#include <commctrl.h>

#include <atomic>
#include <memory>

#include "coreerror.h"
#include "form.h"
#include "timer.h"
#include "windowclass.h"

namespace winkit {

namespace {
Application* g_app = nullptr;
std::atomic<HWND> g_utility{nullptr};
// Private message carrying a posted call: its lParam owns a heap std::function<void()> that the
// receiver must delete.
const UINT kPostedCall = WM_APP + 0x3F0;
const char* const kOwnerClass = "WinkitApplication";

// Strips the directory and the extension from the exe's path, and only the last dot counts:
// C:\apps\tool.v2.exe gives tool.v2.
std::string ExeBaseName() {
    char path[MAX_PATH] = {0};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string name(path);
    size_t slash = name.find_last_of("\\/:");
    if (slash != std::string::npos) name = name.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name = name.substr(0, dot);
    return name;
}
}  // namespace

Application::Application() {
    // g_app is set only at the end of a constructor that succeeded, so one that throws leaves no
    // instance registered.
    if (g_app) throw corekit::Error("Only one application object can exist");
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);

    HINSTANCE inst = GetModuleHandleA(nullptr);
    icon_ = LoadIconA(inst, "MAINICON");
    // Falls back to the system's default application icon when the exe has no MAINICON resource.
    if (!icon_) icon_ = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));

    RegisterWindowClass(kOwnerClass, OwnerProc, 0, icon_);
    RegisterWindowClass(kTimerWindowClass, UtilityProc);

    title_ = ExeBaseName();
    // Zero-sized and unowned: it carries the taskbar button and owns every form.
    handle_ = CreateWindowExA(
        0, kOwnerClass, title_.c_str(), WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
        GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr, nullptr, inst, nullptr);
    // The HWND_MESSAGE parent makes this window message-only: it is never shown, but it still
    // receives timers and posted messages on this thread.
    utility_ = CreateWindowExA(0, kTimerWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, inst, nullptr);
    if (!handle_ || !utility_) throw corekit::Error("Cannot create the application window");
    SetWindowPos(handle_, nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
    uiThread_ = GetCurrentThreadId();
    // Published only after both windows exist, so PostToUi on another thread never gets a handle
    // before it is valid.
    g_utility = utility_;
    g_app = this;
}

Application::~Application() {
    // Cleared before the queue is drained, so a later PostToUi returns without posting.
    g_utility = nullptr;
    // Calls still queued for the user-interface thread are dropped with their memory.
    MSG msg;
    while (PeekMessageA(&msg, utility_, kPostedCall, kPostedCall, PM_REMOVE))
        delete reinterpret_cast<std::function<void()>*>(msg.lParam);
    DestroyWindow(utility_);
    DestroyWindow(handle_);
    g_app = nullptr;
}

Application& Application::Instance() {
    if (!g_app) throw corekit::Error("No application object");
    return *g_app;
}

bool Application::Exists() { return g_app != nullptr; }

void Application::SetTitle(const std::string& title) {
    title_ = title;
    SetWindowTextA(handle_, title.c_str());
}

// The loop ends only through terminated_, which Terminate sets, or HandleMessage sets on WM_QUIT;
// the result is always 0.
int Application::Run(Form& mainForm) {
    mainForm_ = &mainForm;
    ShowWindow(handle_, SW_SHOWNA);
    mainForm.Show();
    while (!terminated_ && HandleMessage(true)) {
    }
    return 0;
}

void Application::ProcessMessages() {
    while (HandleMessage(false)) {
    }
}

// GetMessageA returns 0 on WM_QUIT and -1 on error; both are treated as WM_QUIT, so an error ends
// the loop instead of spinning in it.
bool Application::HandleMessage(bool wait) {
    MSG msg;
    if (wait) {
        BOOL r = GetMessageA(&msg, nullptr, 0, 0);
        if (r == 0 || r == -1) msg.message = WM_QUIT;
    } else if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        return false;
    }
    if (msg.message == WM_QUIT) {
        terminated_ = true;
        return false;
    }
    // When PreTranslate returns true the message counts as consumed and is neither translated nor
    // dispatched.
    if (!PreTranslate(msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return true;
}

// The quit message wakes a waiting GetMessageA. The flag turns a second call into a no-op and
// stops Run's loop at its next check.
void Application::Terminate() {
    if (!terminated_) PostQuitMessage(0);
    terminated_ = true;
}

int Application::MessageBox(const std::string& text, const std::string& caption, UINT flags) {
    // Falls back to the hidden owner window when no window is active or the active one belongs to
    // another process.
    HWND owner = GetActiveWindow();
    DWORD pid = 0;
    if (owner) GetWindowThreadProcessId(owner, &pid);
    if (!owner || pid != GetCurrentProcessId()) owner = handle_;
    return ::MessageBoxA(owner, text.c_str(), caption.c_str(), flags);
}

void Application::ShowException(const std::string& text) {
    // The box runs its own message loop, and timers keep firing in it: a handler that fails on
    // every tick would otherwise stack boxes on boxes.
    if (errorBoxUp_) return;
    errorBoxUp_ = true;
    MessageBox(text, title_, MB_OK | MB_ICONERROR);
    // Cleared once the box closes, so the next error is shown again.
    errorBoxUp_ = false;
}

// Rethrows the error to learn its type: a std::exception shows its what() text, and anything else
// shows the fixed text Unknown error.
void Application::HandleException(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        ShowException(e.what());
    } catch (...) {
        ShowException("Unknown error");
    }
}

// Closing the owner window, as from its taskbar button, is turned into the main form's Close.
// Returning 0 without DefWindowProcA keeps the owner window itself alive.
LRESULT CALLBACK Application::OwnerProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_CLOSE) {
        if (g_app && g_app->mainForm_) Guard([] { g_app->mainForm_->Close(); });
        return 0;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

// Timer ids arrive in wParam. A posted call's pointer is adopted by unique_ptr first, so the
// std::function is freed even when it is empty or Guard reports an error.
LRESULT CALLBACK Application::UtilityProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_TIMER) {
        Timer::Fire(wp);
        return 0;
    }
    if (msg == kPostedCall) {
        std::unique_ptr<std::function<void()>> fn(reinterpret_cast<std::function<void()>*>(lp));
        if (fn && *fn) Guard(*fn);
        return 0;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

// On success the message owns the function. When PostMessageA fails, for example because the queue
// is full, the function is deleted here and the call is dropped. Calls posted while no application
// exists are dropped as well.
void PostToUi(std::function<void()> fn) {
    HWND target = g_utility;
    if (!target) return;
    auto* heap = new std::function<void()>(std::move(fn));
    if (!PostMessageA(target, kPostedCall, 0, reinterpret_cast<LPARAM>(heap))) delete heap;
}

int ScreenWidth() { return GetSystemMetrics(SM_CXSCREEN); }
int ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

}  // namespace winkit
