/*
 * Counts this process's threads that are still running and whose start address lies inside the
 * loaded pallix.dll. It takes a thread snapshot, opens each thread of this process, drops those
 * that have already ended, asks ntdll for each one's start address and maps that address back to
 * the module that holds it. The count is 0 when the library is not loaded or no snapshot can be
 * taken.
 */
#include "library_threads.h"

#include <windows.h>
#include <tlhelp32.h>

namespace {

// The address a thread was started at, as the system keeps it; null when it does not say.
void* StartAddressOf(HANDLE thread) {
  typedef LONG(WINAPI * QueryThread)(HANDLE, int, void*, ULONG, ULONG*);
  static const QueryThread query = reinterpret_cast<QueryThread>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationThread")));
  const int kWin32StartAddress = 9;
  void* start = nullptr;
  // A missing function or any non-zero status gives null, which StartedIn counts as not started in
  // the library.
  if (!query || query(thread, kWin32StartAddress, &start, sizeof start, nullptr) != 0) return nullptr;
  return start;
}

bool StartedIn(HMODULE module, void* address) {
  HMODULE found = nullptr;
  return address &&
         GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCSTR>(address), &found) &&
         found == module;
}

}  // namespace

size_t LibraryThreadsRunning() {
  const HMODULE library = GetModuleHandleA("pallix.dll");
  if (!library) return 0;
  size_t running = 0;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  THREADENTRY32 entry;
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID != GetCurrentProcessId()) continue;
    HANDLE thread = OpenThread(THREAD_QUERY_INFORMATION | SYNCHRONIZE, FALSE, entry.th32ThreadID);
    if (!thread) continue;  // ended since the snapshot
    // A zero wait that times out means the thread has not ended; the SYNCHRONIZE right asked for
    // above is what allows that wait.
    if (WaitForSingleObject(thread, 0) == WAIT_TIMEOUT && StartedIn(library, StartAddressOf(thread))) ++running;
    CloseHandle(thread);
  }
  CloseHandle(snapshot);
  return running;
}
