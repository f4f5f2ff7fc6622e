#pragma once
// A report-style list view: items with a caption and sub-items, whole-row single selection.
// The texts live in the control itself, so other programs can read them.
#include <functional>
#include <string>
#include <vector>

#include "control.h"

namespace winkit {

class ListView : public Control {
public:
    explicit ListView(Container& parent, int left = 0, int top = 0, int width = 250, int height = 150);

    // width -1: sized to fit the header and texts, once the items stop changing (when the message
    // loop next runs), so a list filled row by row is measured once.
    void AddColumn(const std::string& caption, int width);

    int Count() const;
    int AddItem(const std::string& caption);  // returns its index
    int InsertItem(int index, const std::string& caption);
    // A whole row at once: its caption and its sub-items.
    int InsertItem(int index, const std::string& caption, const std::vector<std::string>& subItems);
    void DeleteItem(int index);
    void Clear();

    // Index checks raise corekit::Error "List index out of bounds (<i>)".
    std::string ItemCaption(int index) const;
    void SetItemCaption(int index, const std::string& caption);
    int SubItemCount(int index) const;
    std::string SubItem(int index, int sub) const;  // sub 0 is the second column
    void SetSubItem(int index, int sub, const std::string& text);
    void AddSubItem(int index, const std::string& text);

    // Between these two the list neither draws nor lays itself out, so a fill or a clear of many rows costs
    // one drawing at the end instead of one per row. Calls nest.
    void BeginUpdate();
    void EndUpdate();

    int Selected() const;    // -1 when none
    void Select(int index);  // -1 clears; runs OnSelectItem as a user's selection does

    void SetColor(Color c) override;

    // Selection of a row changed: its index and whether it is now selected.
    std::function<void(int index, bool selected)> OnSelectItem;

    LRESULT Notify(NMHDR* hdr) override;

protected:
    bool PreMessage(Message& m) override;

private:
    void CheckIndex(int index) const;
    void CheckSubIndex(int index, int sub) const;
    std::string CellText(int index, int column) const;
    void SetCellText(int index, int column, const std::string& text);
    void SetSubItemCount(int index, int count);
    void FitLater();
    void FitColumn(int column);
    std::vector<int> columns_;  // design widths (-1 = auto)
    bool fitPending_ = false;
    int updates_ = 0;
    bool visibleBeforeUpdate_ = false;
};

}  // namespace winkit
