#include "focuscheck.h"

#include <algorithm>

#include "windriver.h"

namespace look {

namespace {

const int kPlaceTolerance = 2;  // pixels

bool Matches(HWND top, const Focusable& want, const ControlView& c) {
  if (!c.visible || lstrcmpiA(want.className.c_str(), c.className.c_str()) != 0) return false;
  if (want.anywhere) return true;
  const RECT r = ToClient(top, c.rect);
  return std::abs(r.left - want.at.x) <= kPlaceTolerance && std::abs(r.top - want.at.y) <= kPlaceTolerance;
}

bool TakesFocus(const ControlView& c) { return c.visible && c.enabled && (c.style & WS_TABSTOP); }

bool IsPushButton(const ControlView& c) {
  if (lstrcmpiA(c.className.c_str(), "Button") != 0) return false;
  const LONG type = c.style & BS_TYPEMASK;
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW;
}

HWND FocusOf(HWND top) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(top, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

// Tab as the program's own message loop receives it from the keyboard: a key press posted to the window
// that has the focus (the window itself when no control has it). moves: the focus is to go elsewhere, which may
// take the program a while on a loaded machine.
HWND PressTab(HWND top, bool moves) {
  const HWND before = FocusOf(top);
  const HWND target = before && (before == top || IsChild(top, before)) ? before : top;
  PostMessageA(target, WM_KEYDOWN, VK_TAB, 0x000F0001);
  PostMessageA(target, WM_KEYUP, VK_TAB, 0xC00F0001);
  // Tab on the only focusable control leaves the focus where it was: the program has no sign to show for that,
  // so it is given a moment to show otherwise.
  windriver::WaitUntil([&] { return FocusOf(top) != before; }, moves ? 15000 : 400, 20);
  return FocusOf(top);
}

}  // namespace

void CheckFocus(HWND top, const std::vector<ControlView>& controls, const std::vector<Focusable>& order,
                Failures& failures) {
  std::vector<HWND> wanted;
  for (const Focusable& want : order) {
    auto found =
        std::find_if(controls.begin(), controls.end(), [&](const ControlView& c) { return Matches(top, want, c); });
    if (found == controls.end()) {
      failures.push_back("no visible " + want.className + " " + want.name + " at " + std::to_string(want.at.x) + "," +
                         std::to_string(want.at.y));
      wanted.push_back(nullptr);
    } else {
      wanted.push_back(found->handle);
    }
  }
  auto nameOf = [&](HWND h) -> std::string {
    if (!h) return "nothing";
    if (h == top) return "the window itself";
    for (size_t i = 0; i < wanted.size(); ++i)
      if (wanted[i] == h) return order[i].name;
    for (const ControlView& c : controls)
      if (c.handle == h) return Describe(c);
    return windriver::ClassName(h) + " \"" + windriver::GetText(h) + "\"";
  };

  for (const ControlView& c : controls) {
    const bool isWanted = std::find(wanted.begin(), wanted.end(), c.handle) != wanted.end();
    if (TakesFocus(c) && !isWanted) failures.push_back("takes the keyboard focus but should not: " + Describe(c));
    if (isWanted && !TakesFocus(c)) failures.push_back("does not take the keyboard focus: " + nameOf(c.handle));
    // Visible ones are reported above; a hidden one would take the focus once it shows.
    if (IsPushButton(c) && (c.style & WS_TABSTOP) && !TakesFocus(c))
      failures.push_back("a hidden or disabled button with a tab stop: " + Describe(c));
  }

  // Tab, once more than there are stops: every stop in turn, then round to where the walk began.
  std::vector<HWND> walk;
  for (size_t i = 0; i < std::max<size_t>(order.size() + 1, 1); ++i) walk.push_back(PressTab(top, order.size() > 1));
  bool inOrder;
  if (order.empty()) {
    inOrder = !walk[0] || walk[0] == top || !IsChild(top, walk[0]);
  } else {
    auto first = std::find(wanted.begin(), wanted.end(), walk[0]);
    inOrder = first != wanted.end() && *first;
    const size_t start = static_cast<size_t>(first - wanted.begin());
    for (size_t i = 0; inOrder && i < walk.size(); ++i) inOrder = walk[i] == wanted[(start + i) % wanted.size()];
  }
  if (!inOrder) {
    std::string seen, want;
    for (HWND h : walk) seen += (seen.empty() ? "" : ", ") + nameOf(h);
    for (const Focusable& f : order) want += (want.empty() ? "" : ", ") + f.name;
    failures.push_back("Tab moves the focus to: " + seen + "; expected " + (want.empty() ? "no control" : want) +
                       (want.empty() ? "" : ", round again"));
  }
}

}  // namespace look
