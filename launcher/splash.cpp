/*
 * Draws the splash picture into a new screen-compatible bitmap: a vertical colour gradient, then a
 * large centred title with a smaller line just below the middle. The caller receives the bitmap
 * and must delete it.
 */
#include "splash.h"

HBITMAP MakeSplashBitmap(int width, int height) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);

  // Top to bottom from the panel colour into the bar colour.
  for (int y = 0; y < height; ++y) {
    // Each channel moves linearly with integer division truncating toward zero, e.g. height 200
    // and y 100 give red 227 + (-10500 / 200) = 227 - 52 = 175; with height 0 the loop never runs,
    // so nothing divides by zero.
    int r = 227 + (122 - 227) * y / height, g = 220 + (165 - 220) * y / height, b = 213 + (235 - 213) * y / height;
    HBRUSH brush = CreateSolidBrush(RGB(r, g, b));
    RECT line = {0, y, width, y + 1};
    FillRect(dc, &line, brush);
    DeleteObject(brush);
  }
  SetBkMode(dc, TRANSPARENT);
  HFONT big = CreateFontA(-56, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial");
  HFONT small = CreateFontA(-16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial");
  RECT title = {0, height / 2 - 70, width, height / 2};
  SelectObject(dc, big);
  SetTextColor(dc, RGB(40, 60, 110));
  DrawTextA(dc, "Stavrun", -1, &title, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
  RECT line = {0, height / 2 + 4, width, height / 2 + 30};
  SelectObject(dc, small);
  DrawTextA(dc, "server launcher  v1.2.8", -1, &line, DT_CENTER | DT_SINGLELINE | DT_VCENTER);

  // The starting bitmap is put back before the DC is deleted, so the returned bitmap is no longer
  // selected into any DC.
  SelectObject(dc, old);
  DeleteObject(big);
  DeleteObject(small);
  DeleteDC(dc);
  return bitmap;
}
