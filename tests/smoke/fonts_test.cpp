// The dialog faces the programs ask for are the faces Wine draws with: its own metric-compatible
// "MS Sans Serif" and "Tahoma", and "Marlett" for the caption buttons' symbols; not the much wider face Wine
// falls back to for a face it does not have, which makes labels laid out at Windows positions run over
// their fields.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

struct Seen {
  std::string face;
  BYTE charset = 0;
  bool raster = false;
  LONG alphabetWidth = 0;
};

Seen Look(HDC dc, const char* face) {
  HFONT font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
  HGDIOBJ old = SelectObject(dc, font);
  Seen seen;
  char used[LF_FACESIZE] = {};
  GetTextFaceA(dc, sizeof used, used);
  seen.face = used;
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  seen.charset = metrics.tmCharSet;
  seen.raster = !(metrics.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE));
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE size{};
  GetTextExtentPoint32A(dc, kAlphabet, 52, &size);
  seen.alphabetWidth = size.cx;
  SelectObject(dc, old);
  DeleteObject(font);
  return seen;
}

TEST(Harness, DialogFacesAreWinesOwn) {
  struct Face {
    const char* name;
    BYTE charset;
    bool raster;
    bool narrowerThanFallback;
  };
  const Face faces[] = {
      {"MS Sans Serif", ANSI_CHARSET, true, true},
      {"Tahoma", ANSI_CHARSET, false, true},
      {"Marlett", SYMBOL_CHARSET, false, false},
  };
  HDC dc = GetDC(nullptr);
  const Seen fallback = Look(dc, "Kit No Such Face");
  for (const Face& face : faces) {
    SCOPED_TRACE(face.name);
    const Seen seen = Look(dc, face.name);
    EXPECT_EQ(face.name, seen.face) << "Wine draws it with another face";
    EXPECT_EQ(face.charset, seen.charset);
    EXPECT_EQ(face.raster, seen.raster);
    if (face.narrowerThanFallback) {
      EXPECT_LT(seen.alphabetWidth, fallback.alphabetWidth) << "as wide as the fallback face " << fallback.face;
    }
  }
  ReleaseDC(nullptr, dc);
}

}  // namespace
