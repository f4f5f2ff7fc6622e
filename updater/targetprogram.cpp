#include "targetprogram.h"

#include <string.h>
#include <windows.h>

#include <string>

#include "startup.h"
#include "state.h"

namespace {

// Set by the first thread that begins the end.
LONG Ending = 0;

[[noreturn]] void WaitForTheEnd() {
  for (;;) Sleep(INFINITE);
}

}  // namespace

[[noreturn]] void StartTargetProgramAndExit() {
  // The progress window's end and the retry window's CANCEL run on different threads. The first
  // to arrive starts the program and ends the process; a second one waits for that end, so it can
  // neither start the program twice nor cut the first start short.
  if (InterlockedExchange(&Ending, 1) != 0) WaitForTheEnd();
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
  } else {
    // The caller counts on status 0 whatever happens; the user is the one who must hear of it.
    ShowErrorBox(("can't start program : " + std::string(PATH)).c_str());
  }
  ExitProcess(0);
}

void StopHereIfEnding() {
  if (InterlockedCompareExchange(&Ending, 0, 0) != 0) WaitForTheEnd();
}
