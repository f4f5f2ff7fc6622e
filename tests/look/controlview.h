#pragma once
// What a user sees of a window's controls: where each one is, whether it shows, and what sort of thing it
// is to the eye (a label, a frame around others, a picture, or something that holds or takes a value).
#include <windows.h>

#include <string>
#include <vector>

namespace look {

enum class Kind { Label, Container, Picture, Input };

struct ControlView {
  HWND handle = nullptr;
  HWND parent = nullptr;
  std::string className;
  std::string text;  // UTF-8
  LONG style = 0;
  RECT rect{};           // screen coordinates
  bool visible = false;  // the control and every window above it
  bool enabled = false;
  Kind kind = Kind::Input;
};

Kind KindOf(const std::string& className, LONG style);

// Every descendant of the top-level window, in the order the window system lists them.
std::vector<ControlView> ReadControls(HWND top);

// A screen rectangle in the client coordinates of a window.
RECT ToClient(HWND window, const RECT& screen);
std::string ToString(const RECT& r);  // "x,y wxh"
// A control as a failure message names it: class, text, place and size within its parent.
std::string Describe(const ControlView& c);

bool Intersects(const RECT& a, const RECT& b);

}  // namespace look
