#pragma once
// Which controls of a window take the keyboard focus, and in which order Tab moves it through them.
#include <windows.h>

#include <string>
#include <vector>

#include "controlview.h"
#include "lookchecks.h"

namespace look {

// A control that should take the focus, found by its class and its place in the window's client area;
// anywhere: the one visible control of that class, wherever it is.
struct Focusable {
  std::string name;
  std::string className;
  POINT at{};
  bool anywhere = false;
};

// The controls that can take the focus (visible, enabled, with a tab stop) are exactly the wanted ones, and
// Tab, pressed again and again, moves the focus through them in the wanted order and back to the first.
// No push button of the window has a tab stop, hidden or not.
void CheckFocus(HWND top, const std::vector<ControlView>& controls, const std::vector<Focusable>& order,
                Failures& failures);

}  // namespace look
