#pragma once
#include <windows.h>

// Starts `entry` on a thread that keeps this library loaded while it runs, so that it may outlive the
// library's last user: the thread ends with FreeLibraryAndExitThread(*library). Null when no thread
// could start; nothing is then held.
HANDLE StartThreadHoldingLibrary(LPTHREAD_START_ROUTINE entry, void* argument, HMODULE* library);

// A critical section made and deleted with its owner, for tables that several threads use.
class Lock {
 public:
  Lock() { InitializeCriticalSection(&section_); }
  ~Lock() { DeleteCriticalSection(&section_); }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

  void Enter() { EnterCriticalSection(&section_); }
  void Leave() { LeaveCriticalSection(&section_); }

 private:
  CRITICAL_SECTION section_;
};
