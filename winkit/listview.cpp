/*
 * Implements a report-mode list view whose texts live in the control, with each row's lParam
 * holding how many sub-items the row was given; sub-item index checks rely on that count, not on
 * the column count. Columns added with a negative width are fitted later: every change calls
 * FitLater, which posts at most one registered message, and PreMessage fits those columns when the
 * loop delivers it. BeginUpdate and EndUpdate nest through a counter, and selection changes come
 * back from the control through Notify to OnSelectItem.
 */
#include "listview.h"

#include <commctrl.h>

#include "coreerror.h"

namespace winkit {

namespace {
// Asks the list view to fit its auto-width columns; posted, so a whole fill is measured once.
const UINT kFitColumns = RegisterWindowMessageA("WinkitListViewFitColumns");
}  // namespace

ListView::ListView(Container& parent, int left, int top, int width, int height) {
    Create(&parent, WC_LISTVIEWA,
           WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER,
           WS_EX_CLIENTEDGE, "", left, top, width, height);
    Subclass();
    // The first value is the mask and the second the setting, so only full-row selection is
    // switched on.
    SendMessageA(handle_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
}

void ListView::AddColumn(const std::string& caption, int width) {
    LVCOLUMNA col = {};
    col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    col.pszText = const_cast<char*>(caption.c_str());
    // Any negative width means auto: the column starts at 50 pixels and its negative design width
    // in columns_ marks it for fitting.
    col.cx = width < 0 ? 50 : width;
    col.iSubItem = static_cast<int>(columns_.size());
    SendMessageA(handle_, LVM_INSERTCOLUMNA, columns_.size(), reinterpret_cast<LPARAM>(&col));
    columns_.push_back(width);
    FitLater();
}

// At most one fit message is outstanding; if PostMessage fails fitPending_ stays false and the
// next change tries again.
void ListView::FitLater() {
    if (fitPending_) return;
    for (int width : columns_) {
        if (width >= 0) continue;
        fitPending_ = PostMessageA(handle_, kFitColumns, 0, 0) != FALSE;
        return;
    }
}

bool ListView::PreMessage(Message& m) {
    if (m.msg != kFitColumns) return false;
    // Cleared before fitting, so a change made after this point posts a new fit.
    fitPending_ = false;
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i] < 0) FitColumn(static_cast<int>(i));
    m.result = 0;
    return true;
}

void ListView::FitColumn(int column) {
    // Fits the wider of the header and the cell texts.
    SendMessageA(handle_, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), LVSCW_AUTOSIZE_USEHEADER);
    // Some list views measure the header a few pixels short of what their header draws, which then cuts the
    // caption down to "p..."; the caption's own width with the header's margins is the least a column takes.
    char caption[256] = {0};
    LVCOLUMNA col = {};
    col.mask = LVCF_TEXT;
    col.pszText = caption;
    col.cchTextMax = sizeof caption;
    SendMessageA(handle_, LVM_GETCOLUMNA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&col));
    // The least width is the caption's width plus 16: a caption of 40 pixels gives 56, and an
    // autosized 50 is raised to 56. Captions are read up to 255 characters.
    const int kHeaderMargins = 16;
    int least = static_cast<int>(SendMessageA(handle_, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(caption))) +
                kHeaderMargins;
    if (SendMessageA(handle_, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0) < least)
        SendMessageA(handle_, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), least);
}

int ListView::Count() const { return static_cast<int>(SendMessageA(handle_, LVM_GETITEMCOUNT, 0, 0)); }

// Valid indexes are 0..Count()-1.
void ListView::CheckIndex(int index) const {
    if (index < 0 || index >= Count()) corekit::ThrowIndexError(index);
}

// SubItemCount checks the row index first, so a bad row is reported before a bad sub-index.
void ListView::CheckSubIndex(int index, int sub) const {
    if (sub < 0 || sub >= SubItemCount(index)) corekit::ThrowIndexError(sub);
}

// Has no index check; callers check. The buffer doubles while the copied text fills it: a
// 300-character cell returns 255 from a 256 buffer, then 300 from 512. A 255-character text also
// costs one doubling.
std::string ListView::CellText(int index, int column) const {
    std::string text(256, '\0');
    LVITEMA item = {};
    item.iSubItem = column;
    for (;;) {
        item.pszText = &text[0];
        item.cchTextMax = static_cast<int>(text.size());
        int n = static_cast<int>(
            SendMessageA(handle_, LVM_GETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
        if (n < item.cchTextMax - 1) {
            text.resize(static_cast<size_t>(n));
            return text;
        }
        text.resize(text.size() * 2);
    }
}

// No index check here; callers check the row and sub-item.
void ListView::SetCellText(int index, int column, const std::string& text) {
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = const_cast<char*>(text.c_str());
    SendMessageA(handle_, LVM_SETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    FitLater();
}

int ListView::AddItem(const std::string& caption) { return InsertItem(Count(), caption); }

int ListView::InsertItem(int index, const std::string& caption) { return InsertItem(index, caption, {}); }

int ListView::InsertItem(int index, const std::string& caption, const std::vector<std::string>& subItems) {
    // index may equal Count(), which appends.
    if (index < 0 || index > Count()) corekit::ThrowIndexError(index);
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = index;
    item.pszText = const_cast<char*>(caption.c_str());
    item.lParam = static_cast<LPARAM>(subItems.size());  // the number of sub-items the row has been given
    SendMessageA(handle_, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    for (size_t sub = 0; sub < subItems.size(); ++sub) SetCellText(index, static_cast<int>(sub) + 1, subItems[sub]);
    FitLater();
    return index;
}

void ListView::DeleteItem(int index) {
    CheckIndex(index);
    SendMessageA(handle_, LVM_DELETEITEM, static_cast<WPARAM>(index), 0);
}

void ListView::Clear() { SendMessageA(handle_, LVM_DELETEALLITEMS, 0, 0); }

std::string ListView::ItemCaption(int index) const {
    CheckIndex(index);
    return CellText(index, 0);
}

void ListView::SetItemCaption(int index, const std::string& caption) {
    CheckIndex(index);
    SetCellText(index, 0, caption);
}

// Counts only sub-items given through InsertItem or AddSubItem, not the list's columns.
int ListView::SubItemCount(int index) const {
    CheckIndex(index);
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    SendMessageA(handle_, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    return static_cast<int>(item.lParam);
}

// No index check; AddSubItem reaches this only after SubItemCount has checked the row.
void ListView::SetSubItemCount(int index, int count) {
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    item.lParam = count;
    SendMessageA(handle_, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

std::string ListView::SubItem(int index, int sub) const {
    CheckSubIndex(index, sub);
    return CellText(index, sub + 1);
}

void ListView::SetSubItem(int index, int sub, const std::string& text) {
    CheckSubIndex(index, sub);
    SetCellText(index, sub + 1, text);
}

void ListView::AddSubItem(int index, const std::string& text) {
    // A row with 2 sub-items gets a count of 3 and the text in column 3.
    int sub = SubItemCount(index);
    SetSubItemCount(index, sub + 1);
    SetCellText(index, sub + 1, text);
}

// Only the outermost call records visibility and stops drawing.
void ListView::BeginUpdate() {
    if (updates_++ > 0) return;
    visibleBeforeUpdate_ = Visible();
    SendMessageA(handle_, WM_SETREDRAW, FALSE, 0);
}

void ListView::EndUpdate() {
    // Unmatched calls at zero are ignored; only the outermost call redraws, re-hides a list that
    // was hidden before, and repaints once.
    if (updates_ == 0 || --updates_ > 0) return;
    SendMessageA(handle_, WM_SETREDRAW, TRUE, 0);
    // A list view that hands the message on to the default handling has thereby marked a hidden list visible.
    if (!visibleBeforeUpdate_ && Visible()) ShowWindow(handle_, SW_HIDE);
    Invalidate();
}

int ListView::Selected() const {
    // Searching from -1 finds the first selected row, or -1 when none.
    return static_cast<int>(SendMessageA(handle_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void ListView::Select(int index) {
    LVITEMA item = {};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    // Any negative index applies to all rows (wParam -1), clearing selection and focus; the
    // control's LVN_ITEMCHANGED then reaches Notify as for a user's action.
    if (index < 0) {
        item.state = 0;
        SendMessageA(handle_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
        return;
    }
    CheckIndex(index);
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(handle_, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    // FALSE asks for the whole row to be scrolled into view.
    SendMessageA(handle_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE);
}

void ListView::SetColor(Color c) {
    Control::SetColor(c);
    // kDefaultColor maps to the system window colour; the text background is set too so cells
    // match the list.
    COLORREF rgb = c == kDefaultColor ? GetSysColor(COLOR_WINDOW) : ResolveColor(c);
    SendMessageA(handle_, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(rgb));
    SendMessageA(handle_, LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(rgb));
}

LRESULT ListView::Notify(NMHDR* hdr) {
    if (hdr->code == LVN_ITEMCHANGED) {
        auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
        // iItem -1 would mean all rows; only a real row whose selected bit flipped is reported, so
        // focus-only changes run nothing.
        if ((nm->uChanged & LVIF_STATE) && nm->iItem >= 0) {
            bool was = (nm->uOldState & LVIS_SELECTED) != 0, is = (nm->uNewState & LVIS_SELECTED) != 0;
            if (was != is && OnSelectItem) OnSelectItem(nm->iItem, is);
        }
    }
    return 0;
}

}  // namespace winkit
