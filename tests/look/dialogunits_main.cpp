// look_dialogunits FACE POINTS OUTFILE: writes "cx cy", the dialog base units of a dialog whose font is FACE at
// POINTS, measured as the window system does for a dialog with its own font: the font is made as a dialog
// template asks for it (character height from the points at the screen's resolution, the system's default
// character set), cy is its character cell height and cx the average width of the 52 Latin letters, rounded.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  HDC screen = GetDC(nullptr);
  const int height = -MulDiv(std::atoi(argv[2]), GetDeviceCaps(screen, LOGPIXELSY), 72);
  HFONT font = CreateFontA(height, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FF_DONTCARE, argv[1]);
  HGDIOBJ old = SelectObject(screen, font);
  TEXTMETRICA metrics;
  GetTextMetricsA(screen, &metrics);
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE extent;
  GetTextExtentPoint32A(screen, kLetters, 52, &extent);
  SelectObject(screen, old);
  DeleteObject(font);
  ReleaseDC(nullptr, screen);
  const long cx = (extent.cx / 26 + 1) / 2;
  FILE* out = std::fopen(argv[3], "w");
  if (!out) return 1;
  std::fprintf(out, "%ld %ld\n", cx, static_cast<long>(metrics.tmHeight));
  return std::fclose(out) == 0 ? 0 : 1;
}
