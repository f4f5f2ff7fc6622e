/*
 * Helpers over windriver and the performance clock. Each wait returns the Now() at which it ended,
 * or -1, so callers can subtract the times directly.
 */
#include "visibleends.h"

#include "benchclock.h"
#include "windriver.h"

namespace benchprobe {

double WaitFor(const std::function<bool()>& done, double timeoutSeconds, int stepMs) {
  // Seconds become milliseconds by truncation: 2.5 s gives 2500 ms.
  if (!windriver::WaitUntil(done, static_cast<int>(timeoutSeconds * 1000), stepMs)) return -1;
  return Now();
}

HWND ProgramWindow(DWORD pid, const std::string& cls, const std::string& title) {
  for (HWND h : windriver::TopWindows(pid)) {
    if (windriver::ClassName(h) != cls) continue;
    // The text the system keeps for the window: reading it sends the window no message.
    wchar_t text[256] = {};
    InternalGetWindowText(h, text, 256);
    // An empty title takes the first window of the class in the order TopWindows lists them.
    if (title.empty() || windriver::Utf8(text) == title) return h;
  }
  return nullptr;
}

int ComboItems(HWND window) {
  HWND combo = windriver::ChildByClass(window, "ComboBox");
  return combo ? windriver::ComboCount(combo) : 0;
}

std::string StatusLine(HWND window, int part) {
  HWND bar = windriver::ChildByClass(window, "msctls_statusbar32");
  return bar ? windriver::StatusText(bar, part) : "";
}

bool ControlShown(HWND window, const std::string& text, const std::string& cls) {
  HWND control = windriver::ChildByText(window, text, cls);
  return control && IsWindowVisible(control);
}

bool FileThere(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

double Answering(HWND window, double timeoutSeconds) {
  DWORD_PTR result = 0;
  // A failed send counts as an end when the window no longer exists, so a closed window returns
  // Now() rather than -1.
  if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, static_cast<UINT>(timeoutSeconds * 1000), &result) &&
      IsWindow(window))
    return -1;
  return Now();
}

double ClickHandled(HWND button, double timeoutSeconds) {
  DWORD_PTR result = 0;
  // Unlike Answering, any failed send gives -1, even when the button is gone.
  if (!SendMessageTimeoutW(button, BM_CLICK, 0, 0, SMTO_NORMAL, static_cast<UINT>(timeoutSeconds * 1000), &result))
    return -1;
  return Now();
}

}  // namespace benchprobe
