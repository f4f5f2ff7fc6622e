#pragma once
// A window as the user sees it: raised above the others, fully painted, then read from the screen.
#include <windows.h>

#include <string>

#include "screencapture.h"

namespace look {

struct WindowShot {
  windriver::ScreenCapture capture;  // the window's whole rectangle, frame included
  std::string coveredBy;             // a window that lies over it even so ("" when none)
};

WindowShot ShootWindow(HWND top);

// The mouse pointer to a corner of the screen where no window is, so that nothing shows hover effects.
void PointerAway();

}  // namespace look
