#include "listview.h"

#include <commctrl.h>

#include "coreerror.h"

namespace winkit {

ListView::ListView(Container& parent, int left, int top, int width, int height) {
    Create(&parent, WC_LISTVIEWA,
           WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER,
           WS_EX_CLIENTEDGE, "", left, top, width, height);
    Subclass();
    SendMessageA(handle_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
}

void ListView::AddColumn(const std::string& caption, int width) {
    LVCOLUMNA col = {};
    col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    col.pszText = const_cast<char*>(caption.c_str());
    col.cx = width < 0 ? 50 : width;
    col.iSubItem = ColumnCount();
    SendMessageA(handle_, LVM_INSERTCOLUMNA, static_cast<WPARAM>(ColumnCount()), reinterpret_cast<LPARAM>(&col));
    columns_.push_back(width);
    FitAutoColumns();
}

int ListView::ColumnWidth(int column) const {
    return static_cast<int>(SendMessageA(handle_, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
}

void ListView::FitAutoColumns() {
    for (int i = 0; i < ColumnCount(); ++i)
        if (columns_[static_cast<size_t>(i)] < 0)
            SendMessageA(handle_, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(i), LVSCW_AUTOSIZE_USEHEADER);
}

void ListView::CheckIndex(int index) const {
    if (index < 0 || index >= Count()) corekit::ThrowIndexError(index);
}

int ListView::AddItem(const std::string& caption) { return InsertItem(Count(), caption); }

int ListView::InsertItem(int index, const std::string& caption) {
    if (index < 0 || index > Count()) corekit::ThrowIndexError(index);
    rows_.insert(rows_.begin() + index, Row{caption, {}});
    LVITEMA item = {};
    item.mask = LVIF_TEXT;
    item.iItem = index;
    item.pszText = const_cast<char*>(caption.c_str());
    SendMessageA(handle_, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    FitAutoColumns();
    return index;
}

void ListView::DeleteItem(int index) {
    CheckIndex(index);
    rows_.erase(rows_.begin() + index);
    SendMessageA(handle_, LVM_DELETEITEM, static_cast<WPARAM>(index), 0);
}

void ListView::Clear() {
    rows_.clear();
    SendMessageA(handle_, LVM_DELETEALLITEMS, 0, 0);
}

std::string ListView::ItemCaption(int index) const {
    CheckIndex(index);
    return rows_[static_cast<size_t>(index)].caption;
}

void ListView::SetItemCaption(int index, const std::string& caption) {
    CheckIndex(index);
    rows_[static_cast<size_t>(index)].caption = caption;
    LVITEMA item = {};
    item.iSubItem = 0;
    item.pszText = const_cast<char*>(caption.c_str());
    SendMessageA(handle_, LVM_SETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    FitAutoColumns();
}

int ListView::SubItemCount(int index) const {
    CheckIndex(index);
    return static_cast<int>(rows_[static_cast<size_t>(index)].sub.size());
}

std::string ListView::SubItem(int index, int sub) const {
    CheckIndex(index);
    const auto& row = rows_[static_cast<size_t>(index)];
    if (sub < 0 || sub >= static_cast<int>(row.sub.size()))
        corekit::ThrowIndexError(sub);
    return row.sub[static_cast<size_t>(sub)];
}

void ListView::SetSubItem(int index, int sub, const std::string& text) {
    CheckIndex(index);
    auto& row = rows_[static_cast<size_t>(index)];
    if (sub < 0 || sub >= static_cast<int>(row.sub.size()))
        corekit::ThrowIndexError(sub);
    row.sub[static_cast<size_t>(sub)] = text;
    LVITEMA item = {};
    item.iSubItem = sub + 1;
    item.pszText = const_cast<char*>(text.c_str());
    SendMessageA(handle_, LVM_SETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    FitAutoColumns();
}

void ListView::AddSubItem(int index, const std::string& text) {
    CheckIndex(index);
    auto& row = rows_[static_cast<size_t>(index)];
    row.sub.push_back(text);
    SetSubItem(index, static_cast<int>(row.sub.size()) - 1, text);
}

int ListView::Selected() const {
    return static_cast<int>(SendMessageA(handle_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void ListView::Select(int index) {
    LVITEMA item = {};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    if (index < 0) {
        item.state = 0;
        SendMessageA(handle_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
        return;
    }
    CheckIndex(index);
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(handle_, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    SendMessageA(handle_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE);
}

void ListView::SetColor(Color c) {
    Control::SetColor(c);
    COLORREF rgb = c == kDefaultColor ? GetSysColor(COLOR_WINDOW) : ResolveColor(c);
    SendMessageA(handle_, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(rgb));
    SendMessageA(handle_, LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(rgb));
}

LRESULT ListView::Notify(NMHDR* hdr) {
    if (hdr->code == LVN_ITEMCHANGED) {
        auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
        if ((nm->uChanged & LVIF_STATE) && nm->iItem >= 0) {
            bool was = (nm->uOldState & LVIS_SELECTED) != 0, is = (nm->uNewState & LVIS_SELECTED) != 0;
            if (was != is && OnSelectItem) OnSelectItem(nm->iItem, is);
        }
    }
    return 0;
}

}  // namespace winkit
