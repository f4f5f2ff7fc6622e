#pragma once
// How long a window leaves its user waiting. A thread of its own sends the window a harmless message
// (WM_NULL) with a time-out every 50 ms, as the system does to tell whether a program still answers,
// and keeps every stretch in which the window left a message unanswered. A stretch begins when the
// first unanswered message was sent and ends when the window answers again, so a window that handles
// nothing for 30 s shows one stretch of 30 s, however many messages waited in between.
#include <windows.h>

#include <vector>

namespace benchprobe {

class Responsiveness {
 public:
  explicit Responsiveness(HWND window);
  ~Responsiveness();
  Responsiveness(const Responsiveness&) = delete;
  Responsiveness& operator=(const Responsiveness&) = delete;

  // The longest time the window went unanswered within [from, to] (times of Now()): a stretch that
  // reaches over either end counts with its part inside only, one still open counts up to `to`.
  double LongestBetween(double from, double to) const;
  // Messages answered, and messages whose time-out ran out, so far.
  int Answered() const;
  int TimedOut() const;
  // The window is gone: nothing is asked any more.
  bool WindowGone() const;

 private:
  struct Stretch {
    double from, to;
  };
  static DWORD WINAPI ThreadMain(void* self);
  void Ask();

  HWND window_;
  HANDLE stop_ = nullptr;
  HANDLE thread_ = nullptr;
  mutable CRITICAL_SECTION lock_;
  std::vector<Stretch> stretches_;
  double openSince_ = -1;  // sending time of the first message still unanswered, or -1
  int answered_ = 0;
  int timedOut_ = 0;
  bool gone_ = false;
};

}  // namespace benchprobe
