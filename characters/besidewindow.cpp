#include "besidewindow.h"

#include <windows.h>

namespace {

// A work that ends within this leaves the window as it was (no message handled in the middle of the
// operation, no control switched off), and the window has waited no longer than this for it.
const DWORD kQuietWaitMs = 50;

DWORD WINAPI Entry(void* work) {
  (*static_cast<const std::function<void()>*>(work))();
  return 0;
}

// The thread's handle, closed with this.
class ThreadHandle {
 public:
  explicit ThreadHandle(HANDLE handle) : handle_(handle) {}
  ~ThreadHandle() {
    if (handle_) CloseHandle(handle_);
  }
  ThreadHandle(const ThreadHandle&) = delete;
  ThreadHandle& operator=(const ThreadHandle&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

}  // namespace

void RunWorkBesideWindow(const std::function<void()>& work, const std::function<void()>& answer) {
  ThreadHandle thread(CreateThread(nullptr, 0, Entry, const_cast<std::function<void()>*>(&work), 0, nullptr));
  if (!thread.get()) {
    work();
    return;
  }
  HANDLE running = thread.get();
  if (WaitForSingleObject(running, kQuietWaitMs) == WAIT_OBJECT_0) return;
  try {
    while (MsgWaitForMultipleObjectsEx(1, &running, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE) == WAIT_OBJECT_0 + 1)
      answer();
  } catch (...) {
    WaitForSingleObject(running, INFINITE);
    throw;
  }
  // Ended, or the wait itself failed: then only the thread's end is waited for.
  WaitForSingleObject(running, INFINITE);
}
