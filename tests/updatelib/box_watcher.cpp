#include "box_watcher.h"

#include <ostream>

namespace {

const int kMessageTextId = 0xFFFF;

std::mutex g_activeMutex;
BoxWatcher* g_active = nullptr;
unsigned g_generation = 0;  // a new watcher re-hooks threads that an earlier one hooked

thread_local unsigned t_hookedGeneration = 0;

}  // namespace

BoxWatcher::BoxWatcher() {
  std::lock_guard<std::mutex> lock(g_activeMutex);
  g_active = this;
  ++g_generation;
  t_hookedGeneration = g_generation;
  ownHook_ = SetWindowsHookExA(WH_CALLWNDPROCRET, &BoxWatcher::Hook, nullptr, GetCurrentThreadId());
}

BoxWatcher::~BoxWatcher() {
  if (ownHook_) UnhookWindowsHookEx(ownHook_);
  std::lock_guard<std::mutex> lock(g_activeMutex);
  if (g_active == this) g_active = nullptr;
}

void BoxWatcher::WatchThisThread() {
  std::lock_guard<std::mutex> lock(g_activeMutex);
  if (!g_active || t_hookedGeneration == g_generation) return;
  t_hookedGeneration = g_generation;
  // Removed by the system when the thread ends; a hook left by an earlier watcher finds no active one.
  SetWindowsHookExA(WH_CALLWNDPROCRET, &BoxWatcher::Hook, nullptr, GetCurrentThreadId());
}

std::vector<BoxSeen> BoxWatcher::boxes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return seen_;
}

void BoxWatcher::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  seen_.clear();
}

LRESULT CALLBACK BoxWatcher::Hook(int code, WPARAM wParam, LPARAM lParam) {
  // A box is looked at once its dialog has set itself up, not when it becomes active: with other
  // programs' windows on the same display a new box is not always activated.
  const CWPRETSTRUCT* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
  if (code == HC_ACTION && call->message == WM_INITDIALOG) {
    char className[64] = "";
    GetClassNameA(call->hwnd, className, sizeof className);
    if (std::string(className) == "#32770") {
      std::lock_guard<std::mutex> lock(g_activeMutex);
      if (g_active) g_active->Record(call->hwnd);
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

void BoxWatcher::Record(HWND box) {
  char caption[512] = "";
  char text[1024] = "";
  GetWindowTextA(box, caption, sizeof caption);
  GetDlgItemTextA(box, kMessageTextId, text, sizeof text);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    seen_.push_back({caption, text});
  }
  // Taken by the box's own loop once it runs: the box closes as if OK had been pressed.
  PostMessageA(box, WM_COMMAND, IDOK, 0);
}

std::ostream& operator<<(std::ostream& out, const BoxSeen& box) {
  return out << "[" << box.caption << "] " << box.text;
}
