#include "windowshot.h"

#include "controlview.h"
#include "windriver.h"

namespace look {

namespace {

std::string CoveringWindow(HWND top) {
  RECT mine = windriver::WindowRect(top);
  for (HWND h = GetTopWindow(nullptr); h && h != top; h = GetWindow(h, GW_HWNDNEXT)) {
    if (!IsWindowVisible(h)) continue;
    if (Intersects(mine, windriver::WindowRect(h)))
      return windriver::ClassName(h) + " \"" + windriver::GetText(h) + "\" at " + ToString(windriver::WindowRect(h));
  }
  return "";
}

}  // namespace

void PointerAway() { SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1); }

WindowShot ShootWindow(HWND top) {
  PointerAway();
  // Asked, not waited for: a program that is busy (a splash during a load) must not hold up the picture.
  SetWindowPos(top, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);
  RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  // The program paints in its own time: the picture counts once two captures in a row agree.
  WindowShot shot;
  windriver::ScreenCapture previous;
  const DWORD start = GetTickCount();
  for (;;) {
    windriver::WaitUntil([] { return false; }, 150);
    shot.capture = windriver::ScreenCapture(windriver::WindowRect(top));
    if (shot.capture.SameAs(previous) || GetTickCount() - start > 15000) break;
    previous = shot.capture;
  }
  shot.coveredBy = CoveringWindow(top);
  return shot;
}

}  // namespace look
