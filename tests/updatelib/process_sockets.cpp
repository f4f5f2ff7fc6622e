/*
 * Counts the sockets and threads this process holds. ProcessSockets lists every open handle in the
 * system through ntdll, keeps this process's own handles and counts those on which getsockopt
 * succeeds; ProcessThreads counts this process's entries in a thread snapshot.
 */
#include "process_sockets.h"

#include <winsock2.h>
#include <windows.h>
#include <tlhelp32.h>

#include <vector>

namespace {

// The system's list of open handles (SystemExtendedHandleInformation), as ntdll returns it.
const ULONG kExtendedHandleInformation = 64;
// Returned when the buffer is too small for the list; OwnHandles then doubles the buffer, starting
// from 1 MiB, and asks again.
const LONG kInfoLengthMismatch = static_cast<LONG>(0xC0000004);

struct HandleEntry {
  void* object;
  ULONG_PTR processId;
  ULONG_PTR handle;
  ULONG grantedAccess;
  USHORT creatorBackTraceIndex;
  USHORT objectTypeIndex;
  ULONG attributes;
  ULONG reserved;
};

struct HandleList {
  ULONG_PTR count;
  ULONG_PTR reserved;
  // Declared with one entry; the list really holds count entries, which are read past the end of
  // this array.
  HandleEntry handles[1];
};

std::vector<ULONG_PTR> OwnHandles() {
  typedef LONG(WINAPI * Query)(ULONG, void*, ULONG, ULONG*);
  static const Query query = reinterpret_cast<Query>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation")));
  std::vector<ULONG_PTR> own;
  if (!query) return own;
  std::vector<BYTE> buffer(1 << 20);
  LONG status;
  ULONG needed = 0;
  while ((status = query(kExtendedHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed)) ==
         kInfoLengthMismatch)
    buffer.resize(buffer.size() * 2);
  if (status != 0) return own;
  const HandleList* list = reinterpret_cast<const HandleList*>(buffer.data());
  for (ULONG_PTR i = 0; i < list->count; ++i)
    if (list->handles[i].processId == GetCurrentProcessId()) own.push_back(list->handles[i].handle);
  return own;
}

}  // namespace

size_t ProcessSockets() {
  // Winsock is started once per process, on the first call, because getsockopt needs it; if that
  // fails, every call counts 0.
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  if (!started) return 0;
  size_t sockets = 0;
  for (ULONG_PTR handle : OwnHandles()) {
    int type = 0;
    int length = sizeof type;
    // getsockopt succeeds only on a handle that is a socket, so other handles drop out.
    if (getsockopt(static_cast<SOCKET>(handle), SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&type), &length) == 0)
      ++sockets;
  }
  return sockets;
}

size_t ProcessThreads() {
  size_t running = 0;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  THREADENTRY32 entry;
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++running;
  CloseHandle(snapshot);
  return running;
}
