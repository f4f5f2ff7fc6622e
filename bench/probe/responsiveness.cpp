/*
 * Runs a background thread that sends the window WM_NULL with a 50 ms time-out. Each answer
 * becomes a recorded stretch and each silence opens one. The readers take the same critical
 * section as that thread, so another thread may call them at any time. The destructor sets the
 * stop event and waits for the thread before freeing the lock it uses.
 */
#include "responsiveness.h"

#include <algorithm>

#include "benchclock.h"

namespace benchprobe {

namespace {

// With both at 50 ms, a send that times out uses up the whole period, so the next send follows at
// once; only quick answers leave a gap before the next send.
const DWORD kPeriodMs = 50;
const UINT kTimeOutMs = 50;

class Locked {
 public:
  explicit Locked(CRITICAL_SECTION& lock) : lock_(lock) { EnterCriticalSection(&lock_); }
  ~Locked() { LeaveCriticalSection(&lock_); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  CRITICAL_SECTION& lock_;
};

}  // namespace

Responsiveness::Responsiveness(HWND window) : window_(window) {
  InitializeCriticalSection(&lock_);
  stop_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  thread_ = CreateThread(nullptr, 0, &Responsiveness::ThreadMain, this, 0, nullptr);
}

Responsiveness::~Responsiveness() {
  SetEvent(stop_);
  // A send in progress returns within its time-out.
  WaitForSingleObject(thread_, INFINITE);
  CloseHandle(thread_);
  CloseHandle(stop_);
  DeleteCriticalSection(&lock_);
}

DWORD WINAPI Responsiveness::ThreadMain(void* self) {
  static_cast<Responsiveness*>(self)->Ask();
  return 0;
}

void Responsiveness::Ask() {
  for (;;) {
    const double sent = Now();
    DWORD_PTR result = 0;
    const bool answered = SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_NORMAL, kTimeOutMs, &result) != 0;
    const double back = Now();
    {
      Locked locked(lock_);
      if (answered) {
        // An answer with nothing open still records its own round trip: sent at 1.000 and back at
        // 1.002 gives a stretch of 0.002 s.
        stretches_.push_back({openSince_ >= 0 ? openSince_ : sent, back});
        openSince_ = -1;
        ++answered_;
      } else if (!IsWindow(window_)) {
        // A window that was busy up to its end kept its user waiting up to then.
        if (openSince_ >= 0) stretches_.push_back({openSince_, back});
        openSince_ = -1;
        gone_ = true;
        return;
      } else {
        if (openSince_ < 0) openSince_ = sent;
        ++timedOut_;
      }
    }
    // Paces sends from the send time: sent at 2.000 and answered at 2.010 leaves a 40 ms wait.
    const double wait = sent + kPeriodMs / 1000.0 - Now();
    if (WaitForSingleObject(stop_, wait > 0 ? static_cast<DWORD>(wait * 1000) : 0) != WAIT_TIMEOUT) return;
  }
}

double Responsiveness::LongestBetween(double from, double to) const {
  Locked locked(lock_);
  double longest = 0;
  auto count = [&](double begin, double end) {
    begin = std::max(begin, from);
    end = std::min(end, to);
    if (end > begin) longest = std::max(longest, end - begin);
  };
  for (const Stretch& s : stretches_) count(s.from, s.to);
  if (openSince_ >= 0) count(openSince_, std::min(to, Now()));
  return longest;
}

int Responsiveness::Answered() const {
  Locked locked(lock_);
  return answered_;
}

int Responsiveness::TimedOut() const {
  Locked locked(lock_);
  return timedOut_;
}

bool Responsiveness::WindowGone() const {
  Locked locked(lock_);
  return gone_;
}

}  // namespace benchprobe
