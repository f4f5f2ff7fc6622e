#include "processlist.h"

#include <tlhelp32.h>

namespace testkit {

namespace {

// The path made whole, in small letters, with a backslash at its end: two spellings of one folder compare equal.
std::string FolderKey(const std::string& path) {
  char full[MAX_PATH * 2] = {};
  const DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
  std::string key = length > 0 && length < sizeof full ? std::string(full, length) : path;
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (key.empty() || key.back() != '\\') key += '\\';
  return key;
}

}  // namespace

std::string ListedExeName(DWORD pid) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return "";
  std::string name;
  PROCESSENTRY32 entry;
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
    if (entry.th32ProcessID != pid) continue;
    name = entry.szExeFile;
    break;
  }
  CloseHandle(snapshot);
  return name;
}

bool WaitUntilListed(DWORD pid, int timeoutMs) {
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
  for (;;) {
    if (!ListedExeName(pid).empty()) return true;
    if (GetTickCount64() >= end) return false;
    Sleep(20);
  }
}

bool EndIfRunningFrom(DWORD pid, const std::string& folder, UINT exitCode) {
  HANDLE process = OpenProcess(PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, pid);
  if (!process) return false;
  char image[MAX_PATH * 2] = {};
  DWORD length = sizeof image;
  const bool ours = QueryFullProcessImageNameA(process, 0, image, &length) &&
                    FolderKey(std::string(image, length)).rfind(FolderKey(folder), 0) == 0;
  if (ours && TerminateProcess(process, exitCode)) WaitForSingleObject(process, 5000);
  CloseHandle(process);
  return ours;
}

FILETIME Now() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return now;
}

std::vector<DWORD> ThreadsStartedSince(DWORD pid, const FILETIME& since) {
  std::vector<DWORD> threads;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return threads;
  THREADENTRY32 entry;
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID != pid) continue;
    HANDLE thread = OpenThread(THREAD_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, entry.th32ThreadID);
    if (!thread) continue;  // ended since the snapshot
    FILETIME created, exited, kernel, user;
    const bool running = WaitForSingleObject(thread, 0) == WAIT_TIMEOUT;
    if (running && GetThreadTimes(thread, &created, &exited, &kernel, &user) && CompareFileTime(&created, &since) > 0)
      threads.push_back(entry.th32ThreadID);
    CloseHandle(thread);
  }
  CloseHandle(snapshot);
  return threads;
}

}  // namespace testkit
