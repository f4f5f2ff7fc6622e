#include "memorystatus.h"

#include <windows.h>

#if defined(_WIN32) && !defined(_WIN64)
// The short record caps every figure at 4 GB; the extended one does not, and has the same size everywhere.
static_assert(sizeof(MEMORYSTATUS) == 32, "MEMORYSTATUS is 32 bytes in the 32-bit build");
#endif
static_assert(sizeof(MEMORYSTATUSEX) == 64, "MEMORYSTATUSEX is 64 bytes");

std::int64_t BytesToKib(std::uint64_t bytes) {
  // Integer arithmetic: a double would lose the half for counts above 2^53 bytes.
  const std::uint64_t whole = bytes / 1024;
  const std::uint64_t rest = bytes % 1024;
  std::uint64_t kib = whole;
  if (rest > 512 || (rest == 512 && (whole & 1) != 0)) ++kib;
  return static_cast<std::int64_t>(kib);
}

bool ReadMemoryKib(MemoryKib& figures) {
  MEMORYSTATUSEX status;
  status.dwLength = sizeof(status);
  if (!GlobalMemoryStatusEx(&status)) return false;
  figures.physicalTotal = BytesToKib(status.ullTotalPhys);
  figures.physicalFree = BytesToKib(status.ullAvailPhys);
  figures.pageFileTotal = BytesToKib(status.ullTotalPageFile);
  figures.pageFileFree = BytesToKib(status.ullAvailPageFile);
  return true;
}
