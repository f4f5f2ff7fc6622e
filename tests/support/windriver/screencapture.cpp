/*
 * Copies a screen rectangle into memory and reads it back by screen position. The constructor
 * blits the screen into a 32-bit top-down DIB section and turns each BGRA pixel into an Rgb,
 * stored row by row from the top. At and Contains translate screen coordinates into that array.
 * SameAs compares two captures. SaveBmp writes the pixels as a 24-bit bottom-up BMP with padded
 * rows. A capture whose area is empty or whose blit failed has no pixels, and every query then
 * treats it as empty.
 */
#include "screencapture.h"

#include <cstdio>

namespace windriver {

std::string ToString(const Rgb& c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

ScreenCapture::ScreenCapture(const RECT& screenRect) : area_(screenRect) {
    const int width = Width(), height = Height();
    // An empty or inverted rectangle gives a capture with no pixels, so Empty() is true and
    // nothing is read from the screen.
    if (width <= 0 || height <= 0) return;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes row 0 the top row, which matches the top-to-bottom order of pixels_,
    // so no rows need flipping.
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap && bits) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        // When the blit fails, pixels_ stays empty, so the capture reports Empty.
        if (BitBlt(memory, 0, 0, width, height, screen, area_.left, area_.top, SRCCOPY)) {
            // GDI may batch drawing calls, so it is flushed before the bits are read directly.
            GdiFlush();
            const auto* bgra = static_cast<const uint8_t*>(bits);
            pixels_.resize(static_cast<size_t>(width) * height);
            // Each pixel takes four bytes in the order blue, green, red, unused, so the fourth
            // byte is skipped.
            for (size_t i = 0; i < pixels_.size(); ++i) pixels_[i] = Rgb{bgra[4 * i + 2], bgra[4 * i + 1], bgra[4 * i]};
        }
        // The old bitmap goes back into the memory DC before the bitmap is deleted, so the bitmap
        // is no longer selected when DeleteObject runs.
        SelectObject(memory, old);
    }
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

bool ScreenCapture::Contains(int screenX, int screenY) const {
    return !Empty() && screenX >= area_.left && screenX < area_.right && screenY >= area_.top && screenY < area_.bottom;
}

Rgb ScreenCapture::At(int screenX, int screenY) const {
    if (!Contains(screenX, screenY)) return Rgb{};
    // Worked example: for an area with left 100, top 50 and width 20, the point (105, 52) is at
    // index 2*20+5 = 45.
    return pixels_[static_cast<size_t>(screenY - area_.top) * Width() + (screenX - area_.left)];
}

bool ScreenCapture::SameAs(const ScreenCapture& other) const {
    return EqualRect(&area_, &other.area_) && pixels_ == other.pixels_;
}

bool ScreenCapture::SaveBmp(const std::string& path) const {
    if (Empty()) return false;
    const int width = Width(), height = Height();
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 takes 15 bytes, which is rounded
    // up to 16.
    const int rowBytes = (width * 3 + 3) & ~3;
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;  // bottom-up, as most viewers expect
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(rowBytes) * height;
    file.bfType = 0x4D42;  // "BM"
    file.bfOffBits = sizeof file + sizeof header;
    file.bfSize = file.bfOffBits + header.biSizeImage;
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    bool ok = std::fwrite(&file, sizeof file, 1, out) == 1 && std::fwrite(&header, sizeof header, 1, out) == 1;
    std::vector<uint8_t> row(static_cast<size_t>(rowBytes), 0);
    // The header's positive height means the file stores the bottom row first, so rows are written
    // from height-1 down to 0.
    for (int y = height - 1; ok && y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const Rgb& c = pixels_[static_cast<size_t>(y) * width + x];
            row[3 * x] = c.b;
            row[3 * x + 1] = c.g;
            row[3 * x + 2] = c.r;
        }
        ok = std::fwrite(row.data(), row.size(), 1, out) == 1;
    }
    // fclose is checked as well, because buffered data can still fail to write when the file is
    // closed.
    return std::fclose(out) == 0 && ok;
}

}  // namespace windriver
