#pragma once
// A click on a button of the program, waited for as the operator waits: until the program has handled it, or
// until it shows a message box, which in the middle of an operation says that it failed.
#include <windows.h>

#include <string>

namespace dorrowbench {

struct ClickOutcome {
  // Now() when the click was handled or the box came; the time-out's end when neither came.
  double end = 0;
  bool handled = false;
  // The text of the program's box, empty when none came.
  std::string box;
};

// Sends the click and waits up to timeoutSeconds. A box of the program (process pid) is read and closed, so that
// the handler it stands in can end; the click then counts as ended when the box was shown.
ClickOutcome WatchedClick(HWND button, DWORD pid, double timeoutSeconds);

}  // namespace dorrowbench
