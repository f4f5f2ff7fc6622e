// Runs a command line and reports its wall time and peak memory (the process's own counters:
// under Wine a program's memory is not visible to the Unix tools).
//   tarnby_benchrun <program> [arguments...]
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: tarnby_benchrun PROGRAM [ARGS...]\n");
    return 2;
  }
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += '"' + std::string(argv[i]) + '"';
  }
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  LARGE_INTEGER freq, start, end;
  QueryPerformanceFrequency(&freq);
  QueryPerformanceCounter(&start);
  if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
    fprintf(stderr, "cannot start %s (%lu)\n", argv[1], GetLastError());
    return 1;
  }
  // The counters are read while the program runs: once it has ended they read zero under Wine.
  PROCESS_MEMORY_COUNTERS pmc{};
  SIZE_T peakWorkingSet = 0, peakPagefile = 0;
  while (WaitForSingleObject(pi.hProcess, 20) == WAIT_TIMEOUT) {
    pmc.cb = sizeof pmc;
    if (!GetProcessMemoryInfo(pi.hProcess, &pmc, sizeof pmc)) continue;
    if (pmc.PeakWorkingSetSize > peakWorkingSet) peakWorkingSet = pmc.PeakWorkingSetSize;
    if (pmc.PeakPagefileUsage > peakPagefile) peakPagefile = pmc.PeakPagefileUsage;
  }
  QueryPerformanceCounter(&end);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  printf("bench: exit=%lu ms=%.0f peak_working_set_mb=%.1f peak_pagefile_mb=%.1f\n", code,
         1000.0 * (end.QuadPart - start.QuadPart) / freq.QuadPart, peakWorkingSet / 1048576.0,
         peakPagefile / 1048576.0);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return 0;
}
