#pragma once
#include <windows.h>

#include <functional>

// Runs `step` on a thread of its own (whose boxes the BoxWatcher answers) and returns how long it took.
// A step still running after limitMs cannot be stopped (that is the fault the tests using this look
// for): the failure is reported and the test program ends there.
ULONGLONG Timed(DWORD limitMs, const std::function<void()>& step);
