#include "targetprogram.h"

#include <windows.h>

#include "state.h"

[[noreturn]] void StartTargetProgramAndExit() {
  // The progress window's end and the retry window's CANCEL run on different threads. The first
  // to arrive starts the program and ends the process; a second one waits for that end, so it can
  // neither start the program twice nor cut the first start short.
  static LONG started = 0;
  if (InterlockedExchange(&started, 1) != 0) {
    for (;;) Sleep(INFINITE);
  }
  char commandLine[sizeof PATH];
  memcpy(commandLine, PATH, sizeof commandLine);  // CreateProcessA may write into its command line
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOW;
  PROCESS_INFORMATION process = {};
  if (CreateProcessA(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  ExitProcess(0);
}
