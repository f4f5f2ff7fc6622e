/*
 * Builds the Credits window: a fixed-size form whose client area is filled by an image, with a
 * borderless, read-only memo of text laid over it.
 */
#include "creditsform.h"

TCredits* Credits = nullptr;

TCredits::TCredits() : winkit::Form("TCredits") {
  SetText("Credits");
  SetBorderStyle(winkit::BorderStyle::Single);
  SetBorderIcons(true, false, false);
  // Only the position changes here; the current width and height are passed back unchanged, and
  // the client size that follows sets the size.
  SetBounds(261, 130, Width(), Height());
  SetClientSize(281, 187);
  Image1.SetAlign(winkit::Align::Client);
  // When the resource cannot be loaded, a solid color fills the image's area instead.
  if (!Image1.LoadResource("CREDITS")) Image1.SetColor(RGB(40, 70, 150));
  winkit::Font font;
  font.name = "Tahoma";
  font.height = -11;
  font.bold = true;
  font.color = winkit::SysColor(COLOR_INFOTEXT);
  Memo1.SetFont(font);
  Memo1.SetColor(winkit::SysColor(COLOR_GRADIENTACTIVECAPTION));
  Memo1.SetBorder(false);
  Memo1.SetReadOnly(true);
  // Raises the memo above the image, which covers the whole client area, without moving, resizing
  // or activating it.
  SetWindowPos(Memo1.Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Memo1.SetLines({":::: Dorrow 2004 ::::", "", "www.meridal-tools.example", "", "Written by Tamsin Rell",
                  "tamsin@meridal-tools.example", "Tray work: Oskar Venn (oskar@meridal-tools.example)", "",
                  "Actual wersion: 0.7a", "", "Whats new in version 0.7a???", "- i make with my app tray app", ""});
}
