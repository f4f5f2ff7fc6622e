/*
 * Builds the borderless splash window: a picture filling the client area from the SPLASH resource,
 * with a bold white label across its top.
 */
#include "splashform.h"

TFlashFrm* FlashFrm = nullptr;

TFlashFrm::TFlashFrm() : winkit::Form("TFlashFrm") {
  SetText("FlashFrm");
  SetBorderStyle(winkit::BorderStyle::None);
  SetBorderIcons(false, false, false);
  SetBounds(223, 140, 319, 214);
  SetClientSize(319, 214);
  Image1.SetAlign(winkit::Align::Client);
  // Without that resource, the image shows a plain dark colour instead.
  if (!Image1.LoadResource("SPLASH")) Image1.SetColor(RGB(24, 40, 72));
  winkit::Font font;
  font.name = "MS Sans Serif";
  font.height = -16;
  font.bold = true;
  font.color = RGB(255, 255, 255);
  Label1.SetFont(font);
  Label1.SetTransparent(true);
  // The label keeps the fixed bounds set below instead of sizing itself to its text.
  Label1.SetAutoSize(false);
  Label1.SetBounds(45, 4, 224, 20);
  // Over the picture, not under it.
  SetWindowPos(Label1.Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}
