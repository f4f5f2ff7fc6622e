#pragma once
// The application object: a hidden owner window that carries the taskbar button, the message
// loop, and the standard error box for an error that escapes a handler.
#include <windows.h>

#include <exception>
#include <functional>
#include <string>

namespace winkit {

class Form;

class Application {
public:
    Application();  // one per program, created before any form, on the user-interface thread
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application& Instance();  // corekit::Error when none exists
    static bool Exists();

    // The hidden top-level window that owns every form; its caption is the title.
    HWND Handle() const { return handle_; }
    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title);  // default: the exe name without extension

    // The program's icon: resource "MAINICON" of the exe, else the system's default icon.
    HICON Icon() const { return icon_; }

    // Shows the main form (its OnShow runs) and the owner window, then runs the message loop
    // until Terminate or the main form closes. Returns the exit code (0).
    int Run(Form& mainForm);
    Form* MainForm() const { return mainForm_; }

    // Handles every message that waits, then returns.
    void ProcessMessages();
    // Handles the next message, waiting for one when wait is set. False when none was waiting or the
    // quit message came (then Terminated() holds).
    bool HandleMessage(bool wait);
    void Terminate();
    bool Terminated() const { return terminated_; }

    // Shows the standard error box: a message box titled with the title, holding the text,
    // with the error icon. While one box is up, further reports are dropped.
    void ShowException(const std::string& text);
    void HandleException(std::exception_ptr error);
    bool ErrorBoxShowing() const { return errorBoxUp_; }

    // A message box owned by the active window of this program (or the owner window).
    int MessageBox(const std::string& text, const std::string& caption, UINT flags);

    // Runs fn; an error escaping it goes to HandleException. Every handler call goes through here.
    template <class Fn>
    static void Guard(Fn&& fn) {
        try {
            fn();
        } catch (...) {
            if (Exists()) Instance().HandleException(std::current_exception());
        }
    }

    // Window of the user-interface thread that carries timers and posted calls (message-only).
    HWND UtilityWindow() const { return utility_; }

private:
    static LRESULT CALLBACK OwnerProc(HWND, UINT, WPARAM, LPARAM);
    static LRESULT CALLBACK UtilityProc(HWND, UINT, WPARAM, LPARAM);

    HWND handle_ = nullptr;
    HWND utility_ = nullptr;
    HICON icon_ = nullptr;
    std::string title_;
    Form* mainForm_ = nullptr;
    bool terminated_ = false;
    bool errorBoxUp_ = false;
    DWORD uiThread_ = 0;
};

// Hands fn to the user-interface thread: it runs there from the message loop, in the order
// posted, with escaping errors going to the error box. Callable from any thread.
void PostToUi(std::function<void()> fn);

// Screen size in pixels.
int ScreenWidth();
int ScreenHeight();

}  // namespace winkit
