/*
 * Looks at a window as drawn in a screen capture and adds a readable line to failures for each
 * thing that differs from what is wanted: the menu bar, the client size, label text or label
 * windows reaching over a sibling, texts too wide for their label, and the colours of progress
 * bars and status bars. A background is taken to be whatever colour most pixels of a rectangle
 * have, and anything else counts as drawn. Rectangles are in screen coordinates throughout, the
 * same ones the capture and ControlView::rect use; messages turn them into client coordinates.
 */
#include "lookchecks.h"

#include <commctrl.h>

#include <algorithm>
#include <map>
#include <set>

#include "windriver.h"

namespace look {

using windriver::Rgb;
using windriver::ScreenCapture;

namespace {

// Right and bottom edges lie outside, as PtInRect counts them.
bool InAny(const std::vector<RECT>& rects, int x, int y) {
  POINT p{x, y};
  return std::any_of(rects.begin(), rects.end(), [&](const RECT& r) { return PtInRect(&r, p) != FALSE; });
}

// The colour most pixels of the rectangle have, leaving out those inside any of the holes.
bool MostCommonColour(const ScreenCapture& shot, const RECT& r, const std::vector<RECT>& holes, Rgb& colour) {
  // Each colour is packed into one number, 0xRRGGBB, so the map can count it.
  std::map<unsigned, int> counts;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      // Pixels outside the capture are skipped, so a rectangle partly off the screen is judged on
      // what was captured.
      if (!shot.Contains(x, y) || InAny(holes, x, y)) continue;
      const Rgb c = shot.At(x, y);
      ++counts[(unsigned(c.r) << 16) | (unsigned(c.g) << 8) | c.b];
    }
  // False when every pixel was skipped, e.g. a rectangle lying wholly inside the holes.
  if (counts.empty()) return false;
  // On a tie std::max_element keeps the first, which is the lowest packed colour.
  auto best =
      std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  colour = Rgb{uint8_t(best->first >> 16), uint8_t(best->first >> 8), uint8_t(best->first)};
  return true;
}

// The smallest rectangle holding every pixel of r that differs from the background, leaving out the parts
// that other windows cover; empty when no pixel differs.
RECT DrawnExtent(const ScreenCapture& shot, const RECT& r, const Rgb& background, const std::vector<RECT>& covered) {
  // Starts inverted, left at r.right and right at r.left, so the first differing pixel sets all
  // four edges.
  RECT extent{r.right, r.bottom, r.left, r.top};
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (shot.Contains(x, y) && !InAny(covered, x, y) && shot.At(x, y) != background) {
        extent.left = std::min<LONG>(extent.left, x);
        extent.top = std::min<LONG>(extent.top, y);
        // Right and bottom are one past the pixel: a single differing pixel at 5,7 gives 5,7 to
        // 6,8.
        extent.right = std::max<LONG>(extent.right, x + 1);
        extent.bottom = std::max<LONG>(extent.bottom, y + 1);
      }
  // Still inverted means no pixel differed.
  if (extent.left >= extent.right) return RECT{};
  return extent;
}

// Whether the sibling a lies above the sibling b, so that where they overlap a is seen.
bool Above(HWND a, HWND b) {
  // GW_HWNDPREV walks toward the top of the z-order, so finding a on the way up from b means a is
  // drawn over b.
  for (HWND h = GetWindow(b, GW_HWNDPREV); h; h = GetWindow(h, GW_HWNDPREV))
    if (h == a) return true;
  return false;
}

RECT ClientOnScreen(HWND h) {
  RECT r;
  GetClientRect(h, &r);
  MapWindowPoints(h, HWND_DESKTOP, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

std::string PointText(HWND top, POINT p) {
  ScreenToClient(top, &p);
  return std::to_string(p.x) + "," + std::to_string(p.y);
}

}  // namespace

MenuBarView ReadMenuBar(HWND top, const ScreenCapture& shot) {
  MenuBarView view;
  view.menu = GetMenu(top);
  // Where the client area would start without a menu: anything between there and the client area is the bar.
  RECT frame{0, 0, 0, 0};
  // An empty rectangle grown by the frame: frame.top becomes minus the caption and border height,
  // so window.top - frame.top is where the client area would begin with no menu.
  AdjustWindowRectEx(&frame, GetWindowLongA(top, GWL_STYLE), FALSE, GetWindowLongA(top, GWL_EXSTYLE));
  const RECT window = windriver::WindowRect(top);
  const RECT client = ClientOnScreen(top);
  view.rect = RECT{client.left, window.top - frame.top, client.right, client.top};
  // No room between that point and the client area: the bar gets zero height and no text is
  // sought.
  if (view.rect.bottom <= view.rect.top) {
    view.rect.bottom = view.rect.top;
    return view;
  }
  Rgb background;
  if (!MostCommonColour(shot, view.rect, {}, background)) return view;
  int runStart = -1;
  for (int x = view.rect.left; x < view.rect.right; ++x) {
    bool text = false;
    // A column counts as text when any one of its pixels differs from the bar's colour.
    for (int y = view.rect.top; y < view.rect.bottom && !text; ++y) text = shot.At(x, y) != background;
    if (text) {
      ++view.textColumns;
      if (runStart < 0) runStart = x;
    } else if (runStart >= 0 && view.firstText.x == 0) {
      view.firstText = POINT{(runStart + x) / 2, (view.rect.top + view.rect.bottom) / 2};
    }
  }
  // A run still open at the bar's right edge ends there.
  if (runStart >= 0 && view.firstText.x == 0)
    view.firstText = POINT{(runStart + view.rect.right) / 2, (view.rect.top + view.rect.bottom) / 2};
  return view;
}

void CheckMenuBar(HWND top, bool wanted, const ScreenCapture& shot, Failures& failures) {
  const MenuBarView bar = ReadMenuBar(top, shot);
  const int height = bar.rect.bottom - bar.rect.top;
  const std::string seen = "menu " + std::string(bar.menu ? "attached" : "none") + ", bar " + std::to_string(height) +
                           " px high with " + std::to_string(bar.textColumns) + " columns of text";
  // Fewer than 3 text columns is taken as no bar drawn, even with a menu attached.
  if (wanted && (!bar.menu || height <= 0 || bar.textColumns < 3)) failures.push_back("no menu bar drawn: " + seen);
  // Any strip between frame and client area counts as a bar here, even with no menu.
  if (!wanted && (bar.menu || height > 0)) failures.push_back("a menu bar where none belongs: " + seen);
}

void CheckClientSize(HWND top, SIZE wanted, Failures& failures) {
  RECT r;
  // GetClientRect gives left and top 0, so right and bottom are the width and height, compared
  // exactly.
  GetClientRect(top, &r);
  if (r.right != wanted.cx || r.bottom != wanted.cy)
    failures.push_back("client area " + std::to_string(r.right) + "x" + std::to_string(r.bottom) + ", expected " +
                       std::to_string(wanted.cx) + "x" + std::to_string(wanted.cy));
}

void CheckLabels(const std::vector<ControlView>& controls, const ScreenCapture& shot, Failures& failures) {
  // Each pair is stored low handle first, so a label and a sibling label are reported once
  // whichever of the two is looked at.
  std::set<std::pair<HWND, HWND>> reported;
  for (const ControlView& label : controls) {
    if (label.kind != Kind::Label || !label.visible) continue;
    std::vector<const ControlView*> siblings;
    std::vector<RECT> holes, above;
    for (const ControlView& c : controls)
      if (c.handle != label.handle && c.parent == label.parent && c.visible &&
          (c.kind == Kind::Input || c.kind == Kind::Label)) {
        siblings.push_back(&c);
        // Siblings are left out of the colour count, so a field's own colour does not become the
        // label's background.
        holes.push_back(c.rect);
        // Only siblings above the label can hide its text, so only their area is left out of the
        // drawn extent.
        if (Above(c.handle, label.handle)) above.push_back(c.rect);
      }
    // The label shows only inside its parent's client area.
    RECT shown;
    const RECT parentClient = ClientOnScreen(label.parent);
    // A label wholly outside its parent's client area shows nothing and is skipped.
    if (!IntersectRect(&shown, &label.rect, &parentClient)) continue;
    Rgb background;
    const RECT drawn =
        MostCommonColour(shot, shown, holes, background) ? DrawnExtent(shot, shown, background, above) : shown;
    for (const ControlView* sibling : siblings) {
      const auto pair = std::minmax(label.handle, sibling->handle);
      if (reported.count(pair)) continue;
      // Drawn text touching a sibling is reported instead of the window overlap; an empty extent
      // means no text was drawn.
      if (!IsRectEmpty(&drawn) && Intersects(drawn, sibling->rect)) {
        failures.push_back("the text of " + Describe(label) + " is drawn over " + Describe(*sibling) +
                           " (text extent " + ToString(ToClient(label.parent, drawn)) + ")");
        reported.insert(pair);
      } else if (Intersects(shown, sibling->rect)) {
        failures.push_back("the label window " + Describe(label) + " reaches over " + Describe(*sibling));
        reported.insert(pair);
      }
    }
  }
}

void CheckWholeTexts(const std::vector<ControlView>& controls, const std::vector<std::string>& texts,
                     const LabelFont& font, Failures& failures) {
  // Widths are measured on a screen DC with the given font selected; the label's own window is not
  // asked.
  HDC dc = GetDC(nullptr);
  HFONT face = CreateFontA(font.height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, font.face.c_str());
  HGDIOBJ old = SelectObject(dc, face);
  for (const std::string& text : texts) {
    auto label = std::find_if(controls.begin(), controls.end(), [&](const ControlView& c) {
      // Texts must match exactly, case included; only the first visible label with that text is
      // checked.
      return c.kind == Kind::Label && c.visible && c.text == text;
    });
    if (label == controls.end()) {
      failures.push_back("no visible label shows \"" + text + "\"");
      continue;
    }
    SIZE needed{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &needed);
    const LONG width = label->rect.right - label->rect.left;
    // Only the width is compared; a label exactly as wide as its text passes.
    if (width < needed.cx)
      failures.push_back("\"" + text + "\" is cut short: " + Describe(*label) + " is " + std::to_string(width) +
                         " pixels wide, the text needs " + std::to_string(needed.cx));
  }
  // The old font goes back into the DC before the new one is deleted.
  SelectObject(dc, old);
  DeleteObject(face);
  ReleaseDC(nullptr, dc);
}

void CheckGaugeColours(HWND top, const std::vector<ControlView>& controls, const ScreenCapture& shot,
                       const GaugeColours& wanted, Failures& failures) {
  // Colours are compared exactly; the failure names the point in the window's client coordinates.
  auto expectPixel = [&](const std::string& what, POINT p, const Rgb& colour) {
    const Rgb seen = shot.At(p.x, p.y);
    if (seen != colour)
      failures.push_back(what + " at " + PointText(top, p) + " of the window is " + windriver::ToString(seen) +
                         ", expected " + windriver::ToString(colour));
  };
  int gauges = 0, bars = 0;
  for (const ControlView& c : controls) {
    if (!c.visible) continue;
    if (lstrcmpiA(c.className.c_str(), PROGRESS_CLASSA) == 0) {
      ++gauges;
      // PBM_GETRANGE with TRUE gives the low limit, with FALSE the high one.
      const auto low = static_cast<long long>(SendMessageA(c.handle, PBM_GETRANGE, TRUE, 0));
      const auto high = static_cast<long long>(SendMessageA(c.handle, PBM_GETRANGE, FALSE, 0));
      const auto pos = static_cast<long long>(SendMessageA(c.handle, PBM_GETPOS, 0, 0));
      const std::string name = "gauge at " + ToString(ToClient(c.parent, c.rect)) + " (position " +
                               std::to_string(pos) + " of " + std::to_string(low) + ".." + std::to_string(high) + ")";
      // Inside the border; a part thinner than a few pixels is not sampled.
      RECT inner = c.rect;
      // Two pixels off each side for the border: a 100x20 gauge leaves 96x16.
      InflateRect(&inner, -2, -2);
      const bool vertical = (c.style & PBS_VERTICAL) != 0;
      const long long length = vertical ? inner.bottom - inner.top : inner.right - inner.left;
      // Filled length in pixels, kept within 0..length: position 30 of 0..100 on 96 pixels gives
      // 30*96/100 = 28. A range whose high is not above its low fills nothing.
      const long long filled = high > low ? std::max(0LL, std::min(length, (pos - low) * length / (high - low))) : 0;
      const int midX = (inner.left + inner.right) / 2, midY = (inner.top + inner.bottom) / 2;
      const int kThinnest = 8;
      // Each part is sampled at its middle, only when it is at least 8 pixels long; a vertical bar
      // fills from the bottom up.
      if (filled >= kThinnest)
        expectPixel("the bar of the " + name,
                    vertical ? POINT{midX, static_cast<LONG>(inner.bottom - filled / 2)}
                             : POINT{static_cast<LONG>(inner.left + filled / 2), midY},
                    wanted.bar);
      if (length - filled >= kThinnest)
        expectPixel("the empty part of the " + name,
                    vertical ? POINT{midX, static_cast<LONG>(inner.top + (length - filled) / 2)}
                             : POINT{static_cast<LONG>(inner.right - (length - filled) / 2), midY},
                    wanted.empty);
    } else if (lstrcmpiA(c.className.c_str(), STATUSCLASSNAMEA) == 0) {
      ++bars;
      // Near the right end, away from the text, which starts at the left.
      expectPixel("the status bar", POINT{c.rect.right - 6, (c.rect.top + c.rect.bottom) / 2}, wanted.statusBar);
    }
  }
  // Both are required: a window checked here with no visible gauge or no visible status bar fails.
  if (gauges == 0) failures.push_back("no visible gauge to look at");
  if (bars == 0) failures.push_back("no visible status bar to look at");
}

}  // namespace look
