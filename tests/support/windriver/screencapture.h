#pragma once
// Pictures of what is on the screen, taken the way a user sees it: the pixels of a screen rectangle as
// the display shows them now, whichever program drew them.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace windriver {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
};

// "r,g,b", as failure messages show a colour.
std::string ToString(const Rgb& c);

class ScreenCapture {
public:
    ScreenCapture() = default;
    // The pixels of the screen rectangle (screen coordinates); empty when the screen cannot be read.
    explicit ScreenCapture(const RECT& screenRect);

    bool Empty() const { return pixels_.empty(); }
    const RECT& Area() const { return area_; }
    int Width() const { return area_.right - area_.left; }
    int Height() const { return area_.bottom - area_.top; }
    bool Contains(int screenX, int screenY) const;
    // The pixel at a screen position inside the area.
    Rgb At(int screenX, int screenY) const;

    // Same area, same pixels.
    bool SameAs(const ScreenCapture& other) const;

    // Writes a 24-bit BMP file; false when it cannot be written.
    bool SaveBmp(const std::string& path) const;

private:
    RECT area_{};
    std::vector<Rgb> pixels_;  // rows top to bottom
};

}  // namespace windriver
