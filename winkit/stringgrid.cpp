/*
 * A grid control drawn entirely by its own paint code, from a row-major vector of cell strings,
 * with a width per column and one height for all rows. Each setter stores its value and
 * invalidates the window, so the next WM_PAINT redraws every cell. GridProc also answers text
 * queries from Table, which joins the same cells.
 */
#include "stringgrid.h"

#include <cstring>

#include "coreerror.h"

namespace winkit {

StringGrid::StringGrid(Container& parent, int left, int top, int width, int height, int cols, int rows)
    : cols_(cols), rows_(rows), widths_(static_cast<size_t>(cols), 64), cells_(static_cast<size_t>(cols * rows)) {
    CreateOwnClass(parent, "WinkitGrid", GridProc, left, top, width, height);
}

void StringGrid::SetFixedRows(int n) {
    fixedRows_ = n;
    Invalidate();
}

void StringGrid::SetColWidth(int col, int width) {
    if (col < 0 || col >= cols_) throw corekit::Error("Grid index out of range");
    widths_[static_cast<size_t>(col)] = width;
    Invalidate();
}

void StringGrid::SetRowHeight(int height) {
    rowHeight_ = height;
    Invalidate();
}

void StringGrid::SetCell(int col, int row, const std::string& text) {
    if (col < 0 || col >= cols_ || row < 0 || row >= rows_) throw corekit::Error("Grid index out of range");
    cells_[static_cast<size_t>(row * cols_ + col)] = text;
    Invalidate();
}

std::string StringGrid::Table() const {
    std::string out;
    for (int r = 0; r < rows_; ++r) {
        // For example, cells a, b / c, d give "a\tb\r\nc\td", with no separator after the last
        // row.
        if (r) out += "\r\n";
        for (int c = 0; c < cols_; ++c) {
            if (c) out += '\t';
            out += cells_[static_cast<size_t>(r * cols_ + c)];
        }
    }
    return out;
}

void StringGrid::Paint(HDC dc) {
    RECT client;
    GetClientRect(handle_, &client);
    // The whole client area is filled here, which is why WM_ERASEBKGND can skip erasing.
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    HGDIOBJ oldFont = SelectObject(dc, FontHandle());
    SetBkMode(dc, TRANSPARENT);
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    int y = 0;
    for (int r = 0; r < rows_; ++r) {
        int x = 0;
        for (int c = 0; c < cols_; ++c) {
            int w = widths_[static_cast<size_t>(c)];
            RECT cell = {x, y, x + w, y + rowHeight_};
            // Only rows below fixedRows_ get the header shading; no upper bound is checked, so a
            // count above rows_ shades every row.
            if (r < fixedRows_) FillRect(dc, &cell, GetSysColorBrush(COLOR_BTNFACE));
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            // The text is inset 2 pixels on the left and 1 on the right and bottom to keep it off
            // the grid lines. DT_NOPREFIX shows an ampersand as itself.
            RECT text = {cell.left + 2, cell.top, cell.right - 1, cell.bottom - 1};
            const std::string& s = cells_[static_cast<size_t>(r * cols_ + c)];
            DrawTextA(dc, s.c_str(), static_cast<int>(s.size()), &text,
                      DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
            // Each cell draws only its right and bottom lines. LineTo stops short of its end
            // point, so drawing to left - 1 reaches the cell's first column.
            MoveToEx(dc, cell.right - 1, cell.top, nullptr);
            LineTo(dc, cell.right - 1, cell.bottom - 1);
            LineTo(dc, cell.left - 1, cell.bottom - 1);
            x += w;
        }
        y += rowHeight_;
    }
    // The pen is deselected before it is deleted, because a GDI object must not be deleted while
    // it is still selected into a DC.
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    SelectObject(dc, oldFont);
}

LRESULT CALLBACK StringGrid::GridProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // Messages that arrive before the window is tied to its object get default handling.
    auto* self = static_cast<StringGrid*>(Control::FromHandle(h));
    if (self) {
        switch (msg) {
            case WM_ERASEBKGND:
                return 1;
            case WM_PAINT: {
                PAINTSTRUCT ps;
                HDC dc = BeginPaint(h, &ps);
                self->Paint(dc);
                EndPaint(h, &ps);
                return 0;
            }
            // The window text is the table, so that readers outside the program see the cells.
            case WM_GETTEXTLENGTH:
                return static_cast<LRESULT>(self->Table().size());
            case WM_GETTEXT: {
                std::string t = self->Table();
                if (wp == 0) return 0;
                // wp is the buffer size including the terminator: with wp 5 and a longer table,
                // four characters are copied, a NUL is written and 4 is returned.
                size_t n = std::min(t.size(), static_cast<size_t>(wp) - 1);
                std::memcpy(reinterpret_cast<char*>(lp), t.data(), n);
                reinterpret_cast<char*>(lp)[n] = '\0';
                return static_cast<LRESULT>(n);
            }
            default:
                break;
        }
    }
    return DefWindowProcA(h, msg, wp, lp);
}

}  // namespace winkit
