/*
 * Turns the window system's record of a top-level window's descendants into ControlView records,
 * each sorted into a Kind by its class name and style. ReadControls takes the window facts first
 * and the texts afterwards; Describe, ToClient and ToString give a control's place within its
 * parent for failure messages.
 */
#include "controlview.h"

#include "windriver.h"

namespace look {

namespace {

// Compared without regard to case, so "STATIC" and "Static" name the same class.
bool SameClass(const std::string& a, const char* b) { return lstrcmpiA(a.c_str(), b) == 0; }

}  // namespace

Kind KindOf(const std::string& className, LONG style) {
  if (SameClass(className, "Static")) {
    // SS_TYPEMASK keeps only the type bits, so flags such as SS_NOTIFY do not change the kind.
    switch (style & SS_TYPEMASK) {
      case SS_LEFT:
      case SS_CENTER:
      case SS_RIGHT:
      case SS_SIMPLE:
      case SS_LEFTNOWORDWRAP:
        return Kind::Label;
      default:
        return Kind::Picture;  // icons, bitmaps, frames and rectangles
    }
  }
  if (SameClass(className, "Button") && (style & BS_TYPEMASK) == BS_GROUPBOX) return Kind::Container;
  if (SameClass(className, "WinkitPanel") || SameClass(className, "WinkitGroup")) return Kind::Container;
  if (SameClass(className, "WinkitImage")) return Kind::Picture;
  // Every class not matched above counts as Input, including edits, lists and buttons other than
  // group boxes.
  return Kind::Input;
}

std::vector<ControlView> ReadControls(HWND top) {
  std::vector<ControlView> out;
  for (HWND h : windriver::Children(top)) {
    ControlView c;
    c.handle = h;
    c.parent = GetParent(h);
    c.className = windriver::ClassName(h);
    c.style = GetWindowLongA(h, GWL_STYLE);
    GetWindowRect(h, &c.rect);
    c.visible = IsWindowVisible(h) != FALSE;
    c.enabled = IsWindowEnabled(h) != FALSE;
    c.kind = KindOf(c.className, c.style);
    out.push_back(c);
  }
  // Texts last: they are asked of the program, which may be busy; the rest is the window system's record
  // and belongs to the moment the picture was taken.
  for (ControlView& c : out) c.text = windriver::GetText(c.handle);
  return out;
}

RECT ToClient(HWND window, const RECT& screen) {
  RECT r = screen;
  // The RECT is mapped as two POINTs, left-top and right-bottom, so the size is kept: a 40x20
  // screen rectangle stays 40x20.
  MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Width and height, not right and bottom: {10,20,110,45} gives "10,20 100x25".
std::string ToString(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
         std::to_string(r.bottom - r.top);
}

std::string Describe(const ControlView& c) {
  return c.className + " \"" + c.text + "\" at " + ToString(ToClient(c.parent, c.rect));
}

bool Intersects(const RECT& a, const RECT& b) {
  RECT overlap;
  return IntersectRect(&overlap, &a, &b) != FALSE;
}

}  // namespace look
