#include "besidewindow.h"

#include "scopeexit.h"
#include "thread.h"

namespace {

// A work that ends within this leaves the window as it was (no message handled in the middle of the
// operation, no control switched off), and the window has waited no longer than this for it.
const DWORD kQuietWaitMs = 50;

// The work's own thread, kept by its starter, which waits for its end before the work's captures go.
class WorkThread : public winkit::Thread {
 public:
  explicit WorkThread(const std::function<void()>& work) : work_(work) { FreeOnTerminate = false; }

 protected:
  void Execute() override { work_(); }

 private:
  const std::function<void()>& work_;
};

}  // namespace

void RunWorkBesideWindow(const std::function<void()>& work, const std::function<void()>& answer) {
  WorkThread thread(work);
  thread.Start();
  HANDLE running = thread.Handle();
  if (!running) {
    work();
    return;
  }
  // Also when answer throws, or the wait itself fails.
  corekit::ScopeExit waitForTheEnd([running] { WaitForSingleObject(running, INFINITE); });
  if (WaitForSingleObject(running, kQuietWaitMs) == WAIT_OBJECT_0) return;
  while (MsgWaitForMultipleObjectsEx(1, &running, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE) == WAIT_OBJECT_0 + 1)
    answer();
}

void AnswerFor(DWORD ms, const std::function<void()>& answer) {
  const DWORD start = GetTickCount();
  for (DWORD passed = 0; passed < ms; passed = GetTickCount() - start) {
    if (MsgWaitForMultipleObjectsEx(0, nullptr, ms - passed, QS_ALLINPUT, MWMO_INPUTAVAILABLE) == WAIT_OBJECT_0)
      answer();
  }
}
