#include "killbyexename.h"

#include <windows.h>
#include <tlhelp32.h>

#include "textrules.h"

#if defined(_WIN32) && !defined(_WIN64)
// The 32-bit release build keeps the entry record size older callers of this snapshot expect.
static_assert(sizeof(PROCESSENTRY32) == 296, "PROCESSENTRY32 is 296 bytes in the 32-bit build");
#endif

bool ExeFileMatches(const std::string& exeFile, const std::string& name) {
  // A row without an exe name names no program: under Wine a process that is just starting lists an
  // empty exe file, and an empty name would end it.
  if (name.empty()) return false;
  const std::string wanted = LowerAZ(name);
  const std::string whole = LowerAZ(exeFile);
  const std::string::size_type cut = whole.find_last_of("\\:");
  const std::string filePart = cut == std::string::npos ? whole : whole.substr(cut + 1);
  return filePart == wanted || whole == wanted;
}

void killbyexename(const std::string& name) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return;
  PROCESSENTRY32 entry;
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
    if (!ExeFileMatches(entry.szExeFile, name)) continue;
    HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, entry.th32ProcessID);
    if (!process) continue;
    TerminateProcess(process, 0);
    CloseHandle(process);
  }
  CloseHandle(snapshot);
}
