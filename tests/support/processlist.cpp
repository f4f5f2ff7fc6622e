/*
 * Finds other programs' processes and holds them, so that a test never waits on or ends a process
 * whose id has since passed to another program. Each lookup that yields a HeldProcess opens the
 * handle first and checks identity afterwards (creation time or exe folder), so the check and the
 * later wait or end concern the same process. WaitForProgramFrom and WaitUntilListed poll toolhelp
 * snapshots every 20 ms until a deadline. Now and ThreadsStartedSince work as a pair, marking a
 * moment and then listing the threads that started after it.
 */
#include "processlist.h"

#include <tlhelp32.h>

namespace testkit {

namespace {

// The path made whole, in small letters, with a backslash at its end: two spellings of one folder compare equal.
std::string FolderKey(const std::string& path) {
  char full[MAX_PATH * 2] = {};
  // The call returns the length written, or the size needed when full is too small; for either 0
  // or a too-large value the path is kept as given.
  const DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
  std::string key = length > 0 && length < sizeof full ? std::string(full, length) : path;
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  // The closing backslash makes the prefix test stop at a folder edge: "c:\app\" is no prefix of
  // "c:\apps\x.exe\".
  if (key.empty() || key.back() != '\\') key += '\\';
  return key;
}

// The process's exe path lies in folder or a folder below it.
bool RunsFrom(HANDLE process, const std::string& folder) {
  char image[MAX_PATH * 2] = {};
  // Goes in as the buffer size and comes back as the number of characters written.
  DWORD length = sizeof image;
  return QueryFullProcessImageNameA(process, 0, image, &length) &&
         FolderKey(std::string(image, length)).rfind(FolderKey(folder), 0) == 0;
}

// Just enough to end the process, wait on it and read its image name and times.
const DWORD kHeldAccess = PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE;

}  // namespace

HeldProcess::HeldProcess(HANDLE process) : process_(process) {}

HeldProcess::~HeldProcess() {
  if (process_) CloseHandle(process_);
}

// The moved-from object gives its handle up, so only one destructor closes it.
HeldProcess::HeldProcess(HeldProcess&& other) noexcept : process_(other.process_) { other.process_ = nullptr; }

HeldProcess& HeldProcess::operator=(HeldProcess&& other) noexcept {
  if (this != &other) {
    if (process_) CloseHandle(process_);
    process_ = other.process_;
    other.process_ = nullptr;
  }
  return *this;
}

DWORD HeldProcess::pid() const { return process_ ? GetProcessId(process_) : 0; }

bool HeldProcess::running() const { return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

bool HeldProcess::waitGone(DWORD timeoutMs) const {
  return !process_ || WaitForSingleObject(process_, timeoutMs) == WAIT_OBJECT_0;
}

void HeldProcess::end(UINT exitCode) {
  if (!running()) return;
  TerminateProcess(process_, exitCode);
  // Termination finishes asynchronously, so the handle is waited on for up to 5 seconds before
  // returning.
  WaitForSingleObject(process_, 5000);
}

ULONGLONG CreationTime(HANDLE process) {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
  // Joins the two 32-bit halves into one count: high 1 and low 5 give 4294967301.
  return (static_cast<ULONGLONG>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

HeldProcess HoldIfCreatedAt(DWORD pid, ULONGLONG creationTime) {
  // A process that bears the id now but was created at another time got the id after the one we mean had gone.
  HeldProcess held(OpenProcess(kHeldAccess, FALSE, pid));
  // A creationTime of 0 matches nothing, not even a process whose time also could not be read.
  if (!held.held() || creationTime == 0 || CreationTime(held.handle()) != creationTime) return HeldProcess();
  return held;
}

HeldProcess HoldIfRunningFrom(DWORD pid, const std::string& folder) {
  HeldProcess held(OpenProcess(kHeldAccess, FALSE, pid));
  if (!held.held() || !RunsFrom(held.handle(), folder)) return HeldProcess();
  return held;
}

HeldProcess WaitForProgramFrom(const std::string& exeName, const std::string& folder, int timeoutMs) {
  // The list is scanned at least once, even when timeoutMs is 0.
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
  for (;;) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot != INVALID_HANDLE_VALUE) {
      PROCESSENTRY32 entry;
      entry.dwSize = sizeof entry;
      for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
        if (lstrcmpiA(entry.szExeFile, exeName.c_str()) != 0) continue;
        // Held first, then checked: the id may have passed to another program since the snapshot.
        HeldProcess held = HoldIfRunningFrom(entry.th32ProcessID, folder);
        // A candidate that is not held or has ended is released when held leaves scope, and the
        // scan goes on to the next entry of that name.
        if (held.running()) {
          CloseHandle(snapshot);
          return held;
        }
      }
      CloseHandle(snapshot);
    }
    if (GetTickCount64() >= end) return HeldProcess();
    Sleep(20);
  }
}

std::string ListedExeName(DWORD pid) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return "";
  std::string name;
  PROCESSENTRY32 entry;
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
    // The first entry with the id gives the name; none leaves it "".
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
  // Ending goes through the held handle, so the process ended is the one whose folder was checked.
  HeldProcess held = HoldIfRunningFrom(pid, folder);
  if (!held.held()) return false;
  held.end(exitCode);
  return true;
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
    // Opening the thread pins its id, so the checks below are about one thread.
    HANDLE thread = OpenThread(THREAD_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, entry.th32ThreadID);
    if (!thread) continue;                      // ended since the snapshot
    if (GetProcessIdOfThread(thread) != pid) {  // ended since the snapshot, its id handed to another thread
      CloseHandle(thread);
      continue;
    }
    FILETIME created, exited, kernel, user;
    const bool running = WaitForSingleObject(thread, 0) == WAIT_TIMEOUT;
    // Only running threads created strictly after since count; one created at exactly that moment
    // does not.
    if (running && GetThreadTimes(thread, &created, &exited, &kernel, &user) && CompareFileTime(&created, &since) > 0)
      threads.push_back(entry.th32ThreadID);
    CloseHandle(thread);
  }
  CloseHandle(snapshot);
  return threads;
}

}  // namespace testkit
