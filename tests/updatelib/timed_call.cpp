/*
 * Runs a call on its own thread and times it with GetTickCount64, waiting on an event the thread
 * sets once the call returns.
 */
#include "timed_call.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <thread>

#include "box_watcher.h"

ULONGLONG Timed(DWORD limitMs, const std::function<void()>& step) {
  HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  const ULONGLONG start = GetTickCount64();
  std::thread runner([&] {
    BoxWatcher::WatchThisThread();
    step();
    SetEvent(done);
  });
  if (WaitForSingleObject(done, limitMs) != WAIT_OBJECT_0) {
    ADD_FAILURE() << "still waiting on the server after " << limitMs << " ms";
    fflush(stdout);
    // Joining a thread that never returns would block for ever, so the output is flushed and the
    // whole process ends here.
    TerminateProcess(GetCurrentProcess(), 1);
  }
  const ULONGLONG took = GetTickCount64() - start;
  runner.join();
  CloseHandle(done);
  return took;
}
