#pragma once
// Checks of a window as drawn. Each one adds a line per fault it sees to failures, saying what it saw.
#include <windows.h>

#include <string>
#include <vector>

#include "controlview.h"
#include "screencapture.h"

namespace look {

using Failures = std::vector<std::string>;

// The band between the caption and the client area where a menu bar is drawn (screen coordinates).
struct MenuBarView {
  HMENU menu = nullptr;
  RECT rect{};
  int textColumns = 0;  // columns of the band holding pixels other than its background
  POINT firstText{};    // middle of the first run of such columns, where a click meets the first item
};
MenuBarView ReadMenuBar(HWND top, const windriver::ScreenCapture& shot);
void CheckMenuBar(HWND top, bool wanted, const windriver::ScreenCapture& shot, Failures& failures);

void CheckClientSize(HWND top, SIZE wanted, Failures& failures);

// No visible label's drawn text, and no label window at all, lies over a visible sibling that shows or takes
// a value (anything but a frame, a panel or a picture; other labels included).
void CheckLabels(const std::vector<ControlView>& controls, const windriver::ScreenCapture& shot, Failures& failures);

// Each of the texts shows whole on a visible label: the label is at least as wide as the text needs in the font
// the program draws its labels in.
struct LabelFont {
  std::string face;
  int height;  // as for CreateFont
};
void CheckWholeTexts(const std::vector<ControlView>& controls, const std::vector<std::string>& texts,
                     const LabelFont& font, Failures& failures);

// The bar and the empty part of every visible gauge, and the status bar, in the window's documented colours.
struct GaugeColours {
  windriver::Rgb bar, empty, statusBar;
};
void CheckGaugeColours(HWND top, const std::vector<ControlView>& controls, const windriver::ScreenCapture& shot,
                       const GaugeColours& wanted, Failures& failures);

}  // namespace look
