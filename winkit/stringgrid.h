#pragma once
// A small grid of texts with fixed rows drawn as a header. Its window text (WM_GETTEXT) is the
// whole table, rows separated by CR LF and cells by TAB, so other programs can read it.
#include <string>
#include <vector>

#include "control.h"

namespace winkit {

class StringGrid : public Control {
public:
    StringGrid(Container& parent, int left, int top, int width, int height, int cols, int rows);

    void SetFixedRows(int n);
    void SetColWidth(int col, int width);  // corekit::Error when out of range
    void SetRowHeight(int height);
    void SetCell(int col, int row, const std::string& text);  // corekit::Error when out of range

private:
    std::string Table() const;
    static LRESULT CALLBACK GridProc(HWND, UINT, WPARAM, LPARAM);
    void Paint(HDC dc);
    int cols_, rows_;
    int fixedRows_ = 1;
    int rowHeight_ = 24;
    std::vector<int> widths_;
    std::vector<std::string> cells_;
};

}  // namespace winkit
