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
    ~StringGrid() override;

    int ColCount() const { return cols_; }
    int RowCount() const { return rows_; }
    void SetSize(int cols, int rows);
    void SetFixedRows(int n);
    void SetColWidth(int col, int width);
    void SetRowHeight(int height);
    void SetGridLines(bool on);

    std::string Cell(int col, int row) const;   // corekit::Error when out of range
    void SetCell(int col, int row, const std::string& text);
    std::string Table() const;

private:
    static LRESULT CALLBACK GridProc(HWND, UINT, WPARAM, LPARAM);
    void Paint(HDC dc);
    int cols_, rows_;
    int fixedRows_ = 1;
    int rowHeight_ = 24;
    bool gridLines_ = true;
    std::vector<int> widths_;
    std::vector<std::string> cells_;
};

}  // namespace winkit
