#include "run_files.h"

#include <string.h>

namespace {

// A run has at most a partial download and a file list at a time; more room for modules used side by side.
const int kMarks = 16;

enum MarkState : LONG { kFree = 0, kFilling = 1, kInUse = 2 };

struct Mark {
  volatile LONG state;
  HANDLE handle;
  char path[MAX_PATH];
};

// No lock: the end of the process can cut off a thread anywhere, and the unloading must not wait for it.
Mark g_marks[kMarks];

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

}  // namespace

int MarkRunFile(const char* path, HANDLE openHandle) {
  char full[MAX_PATH];
  DWORD length = GetFullPathNameA(path, sizeof full, full, nullptr);
  if (length == 0 || length >= sizeof full) return -1;
  for (int i = 0; i < kMarks; ++i) {
    if (InterlockedCompareExchange(&g_marks[i].state, kFilling, kFree) != kFree) continue;
    memcpy(g_marks[i].path, full, length + 1);
    g_marks[i].handle = openHandle;
    InterlockedExchange(&g_marks[i].state, kInUse);
    return i;
  }
  return -1;
}

void ForgetRunFileHandle(int mark) {
  if (mark < 0 || mark >= kMarks) return;
  g_marks[mark].handle = nullptr;
}

void ReleaseRunFile(int mark) {
  if (mark < 0 || mark >= kMarks) return;
  InterlockedExchange(&g_marks[mark].state, kFree);
}

void RemoveMarkedRunFiles() {
  for (Mark& mark : g_marks) {
    if (mark.state != kInUse) continue;
    if (mark.handle && mark.handle != INVALID_HANDLE_VALUE) CloseHandle(mark.handle);
    DeleteFileA(mark.path);
    mark.state = kFree;
  }
}

bool IsPartialDownloadName(const char* name) {
  if ((name[0] != 'k' && name[0] != 'K') || (name[1] != 'v' && name[1] != 'V')) return false;
  const char* p = name + 2;
  int digits = 0;
  while (IsHexDigit(*p)) {
    ++p;
    ++digits;
  }
  return digits >= 1 && digits <= 4 && lstrcmpiA(p, ".tmp") == 0;
}

void RemoveRunLeftovers() {
  DeleteFileA(".\\kv_filelist.dat");
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(".\\kv*.tmp", &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    if (!IsPartialDownloadName(found.cFileName)) continue;
    char path[MAX_PATH];
    if (lstrlenA(found.cFileName) + 3 > MAX_PATH) continue;
    lstrcpyA(path, ".\\");
    lstrcatA(path, found.cFileName);
    // A download still being written (by another process in this folder) cannot be deleted and stays.
    DeleteFileA(path);
  } while (FindNextFileA(search, &found));
  FindClose(search);
}
