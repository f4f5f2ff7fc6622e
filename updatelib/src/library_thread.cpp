/*
 * Starts a thread that holds a reference on the module containing its entry point, and drops that
 * reference when no thread starts.
 */
#include "library_thread.h"

HANDLE StartThreadHoldingLibrary(LPTHREAD_START_ROUTINE entry, void* argument, HMODULE* library) {
  *library = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCSTR>(entry), library);
  HANDLE thread = CreateThread(nullptr, 0, entry, argument, 0, nullptr);
  if (thread) return thread;
  // Kept first because FreeLibrary may change the thread's last error.
  const DWORD error = GetLastError();
  if (*library) FreeLibrary(*library);
  *library = nullptr;
  SetLastError(error);
  return nullptr;
}
