#include "targetprogram.h"

#include <string.h>
#include <windows.h>

#include <string>

#include "startup.h"
#include "state.h"

namespace {

// Set by the first thread that begins the end.
LONG Ending = 0;

// Another thread ends the process, perhaps only once the user has answered its box. A thread that
// merely slept here would leave its windows dead behind that box, so this one goes on delivering its
// messages until the end cuts it off.
[[noreturn]] void WaitForTheEnd() {
  for (;;) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT);
  }
}

}  // namespace

bool BeginTheEnd() { return InterlockedExchange(&Ending, 1) == 0; }

bool EndHasBegun() { return InterlockedCompareExchange(&Ending, 0, 0) != 0; }

[[noreturn]] void StartTargetProgramAndExit() {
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
  if (EndHasBegun()) WaitForTheEnd();
}
