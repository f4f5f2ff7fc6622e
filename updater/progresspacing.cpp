/*
 * Both calls hold the lock, so the show decision and the held event stay consistent between the
 * two callback threads.
 */
#include "progresspacing.h"

bool ProgressPacer::Offer(DWORD now, DWORD received, DWORD size) {
  EnterCriticalSection(&lock_);
  // Tick counts wrap around; the difference still tells the time between them.
  const bool show = !shownBefore_ || now - lastShown_ >= kProgressShowIntervalMs;
  if (show) {
    shownBefore_ = true;
    lastShown_ = now;
    holding_ = false;
  } else {
    holding_ = true;
    held_ = {received, size};
  }
  LeaveCriticalSection(&lock_);
  return show;
}

bool ProgressPacer::TakeHeld(HeldProgress* held) {
  EnterCriticalSection(&lock_);
  const bool wasHolding = holding_;
  if (wasHolding) *held = held_;
  holding_ = false;
  LeaveCriticalSection(&lock_);
  return wasHolding;
}
