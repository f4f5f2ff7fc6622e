#pragma once
// Signs that a program has dealt with what it was given, for a test to wait for before it checks that something
// did not happen.
#include <windows.h>

namespace windriver {

// Sends a message and waits for its answer: true once the thread that owns the window has handled it, false when
// it did not within timeoutMs or the window went away. A thread takes a sent message only when it asks for messages
// again or waits for another thread's answer itself, so the answer also shows that the handler it was in has got
// that far.
bool SendAndWait(HWND window, UINT msg, WPARAM wp, LPARAM lp, int timeoutMs);

// Runs this thread's message loop until every message posted to the thread before the call has been dispatched;
// false when that took longer than timeoutMs.
bool HandlePostedMessages(int timeoutMs = 10000);

// Delivers one tick of a timer of a program built on the window layer at once, through the layer's timer window
// (timer ids count from 1 in the order the program creates its timers; a timer that is off ignores the tick).
// True once the program has handled it; false when it has no timer window or did not answer within timeoutMs.
bool DeliverTimerTick(DWORD pid, UINT_PTR timerId, int timeoutMs);

}  // namespace windriver
