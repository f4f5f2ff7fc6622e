// Which progress events (7) reach the progress window. A download reports every 4,096 bytes, far
// more often than anyone can read the window, and every change made from the library's thread waits
// for the window's thread. So a progress event is shown only when the last one shown is at least
// kProgressShowIntervalMs old; one that comes sooner is held, and shown before whatever the next other
// event shows, so that a finished or failed file leaves the window exactly as its last event said.
#pragma once

#include <windows.h>

const DWORD kProgressShowIntervalMs = 50;

struct HeldProgress {
  DWORD received;
  DWORD size;
};

// Safe for two threads at once (a failed run's thread inside its retry window and the retry's new
// worker); only the callback's threads use it, never the window's.
class ProgressPacer {
 public:
  ProgressPacer() { InitializeCriticalSection(&lock_); }
  ~ProgressPacer() { DeleteCriticalSection(&lock_); }
  ProgressPacer(const ProgressPacer&) = delete;
  ProgressPacer& operator=(const ProgressPacer&) = delete;

  // A progress event at the tick count `now`: true when it is to be shown now; otherwise it is held,
  // in place of any held before it.
  bool Offer(DWORD now, DWORD received, DWORD size);
  // Before any other event: true with the held progress event, if one is held; it is held no longer.
  bool TakeHeld(HeldProgress* held);

 private:
  CRITICAL_SECTION lock_;
  bool shownBefore_ = false;
  DWORD lastShown_ = 0;
  bool holding_ = false;
  HeldProgress held_ = {0, 0};
};
