/*
 * Implements the combo box on top of Control's window creation and subclassing. selected_ mirrors
 * the selected index, so ItemIndex needs no window call. AddItem, Clear, SetItemIndex, SetText and
 * the CBN notifications arriving through Command keep it in step. List messages skip the subclass
 * through ListCall. SetItems fills in bulk: it pre-sorts for a sorted style, suspends redrawing,
 * reserves storage and yields to an optional callback on a time budget.
 */
#include "combobox.h"

#include <algorithm>

#include "coreerror.h"
#include "scopeexit.h"

namespace winkit {

namespace {
// Lowercases only ASCII A to Z. Bytes above 127, such as multibyte lead and trail bytes, compare
// unchanged by their unsigned value.
unsigned char FoldedLetter(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

// A long fill lets its caller in about this often; the clock is looked at after so many entries.
const DWORD kTurnMs = 20;
const size_t kEntriesBetweenLooks = 64;

// Case-insensitive order for ASCII letters. It is applied to pointers, so sorting never copies the
// strings.
bool FoldedLess(const std::string* a, const std::string* b) {
    return std::lexicographical_compare(a->begin(), a->end(), b->begin(), b->end(),
                                        [](char x, char y) { return FoldedLetter(x) < FoldedLetter(y); });
}
}  // namespace

ComboBox::ComboBox(Container& parent, int left, int top, int width, bool sorted) {
    // The height of 200 covers the whole control including its dropped-down list; the edit part
    // keeps the height the system gives it.
    Create(&parent, "COMBOBOX",
           WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL | (sorted ? CBS_SORT : 0), 0, "", left,
           top, width, 200);
    // Subclassed after Create, so oldProc_ then holds the combo box's own procedure, which
    // ListCall calls directly.
    Subclass();
}

LRESULT ComboBox::ListCall(UINT msg, WPARAM wParam, LPARAM lParam) const {
    return CallWindowProcA(oldProc_, handle_, msg, wParam, lParam);
}

int ComboBox::Count() const { return static_cast<int>(ListCall(CB_GETCOUNT, 0, 0)); }

int ComboBox::AddItem(const std::string& text) {
    int at = static_cast<int>(ListCall(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
    // An entry inserted at or before the selected one pushes it down: with selected_ at 3, an
    // entry landing at index 2 makes it 4.
    if (selected_ >= 0 && at <= selected_) ++selected_;
    return at;
}

std::string ComboBox::Item(int index) const {
    // An out-of-range index throws before any list message is sent.
    if (index < 0 || index >= Count()) corekit::ThrowIndexError(index);
    int n = static_cast<int>(ListCall(CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0));
    // One extra byte for the terminator CB_GETLBTEXT writes. The string is then cut to the length
    // actually copied, and an error result gives an empty string.
    std::string s(static_cast<size_t>(n) + 1, '\0');
    n = static_cast<int>(ListCall(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&s[0])));
    s.resize(static_cast<size_t>(n > 0 ? n : 0));
    return s;
}

std::vector<std::string> ComboBox::Items() const {
    std::vector<std::string> items;
    const int count = Count();
    items.reserve(static_cast<size_t>(count));
    // Item checks the count again on each call, so every entry costs three list messages.
    for (int i = 0; i < count; ++i) items.push_back(Item(i));
    return items;
}

void ComboBox::Clear() {
    ListCall(CB_RESETCONTENT, 0, 0);
    selected_ = -1;
}

void ComboBox::SetItems(const std::vector<std::string>& items, const std::function<void()>& between) {
    std::vector<const std::string*> order;
    order.reserve(items.size());
    size_t characters = 0;
    // characters counts each text plus its terminator: for the items ab and cde that is 3 + 4 = 7,
    // so CB_INITSTORAGE below reserves 14 bytes.
    for (const std::string& item : items) {
        order.push_back(&item);
        characters += item.size() + 1;
    }
    // A sorted list places each entry by its own rule; handed over close to that order, nearly every entry
    // lands at the end and nothing has to move up to make room for it.
    if (GetWindowLongA(handle_, GWL_STYLE) & CBS_SORT) std::sort(order.begin(), order.end(), FoldedLess);
    // Redrawing stays off for the whole fill; the ScopeExit below turns it back on and repaints
    // however the function is left.
    SendMessageA(handle_, WM_SETREDRAW, FALSE, 0);
    // Also when between ends the fill by throwing: the entries added by then are shown.
    corekit::ScopeExit redraw([this] {
        SendMessageA(handle_, WM_SETREDRAW, TRUE, 0);
        RedrawWindow(handle_, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
    });
    // Clear also resets selected_, since no old index survives the replacement.
    Clear();
    // The control keeps its texts as wide characters.
    ListCall(CB_INITSTORAGE, items.size(), static_cast<LPARAM>(characters * sizeof(WCHAR)));
    DWORD turn = GetTickCount();
    size_t added = 0;
    for (const std::string* item : order) {
        ListCall(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item->c_str()));
        // The clock is read only on every 64th entry, and between runs only when at least 20 ms
        // have passed since the last turn. If 15 ms have passed at entry 64, nothing happens and
        // the next look comes at entry 128. The turn restarts after between returns, so time spent
        // in between is not counted.
        if (!between || ++added % kEntriesBetweenLooks != 0 || GetTickCount() - turn < kTurnMs) continue;
        between();
        turn = GetTickCount();
    }
}

int ComboBox::ItemIndex() const { return selected_; }

void ComboBox::SetItemIndex(int index) {
    // An index at or past the end becomes -1, and so does any negative index; either way the
    // selection is cleared.
    if (index >= Count()) index = -1;
    SendMessageA(handle_, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    selected_ = index < 0 ? -1 : index;
}

void ComboBox::SetText(const std::string& text) {
    SetWindowTextA(handle_, text.c_str());
    // Setting the text leaves no entry selected as far as ItemIndex is concerned, just as typing
    // does.
    selected_ = -1;
}

// CBN_SELCHANGE reads the new index from the control. CBN_EDITCHANGE means text was typed, so no
// entry counts as selected. Both run OnChange; other codes are ignored.
void ComboBox::Command(WORD code) {
    if (code == CBN_SELCHANGE) {
        selected_ = static_cast<int>(SendMessageA(handle_, CB_GETCURSEL, 0, 0));
        if (OnChange) OnChange();
    } else if (code == CBN_EDITCHANGE) {
        selected_ = -1;
        if (OnChange) OnChange();
    }
}

// Returning nullptr leaves the default coloring when neither a background color nor a font color
// is set. With only a font color set, the background stays the system window color rather than the
// inherited one.
HBRUSH ComboBox::CtlColor(HDC dc) {
    if (color_ == kDefaultColor && EffectiveFont().color == kDefaultColor) return nullptr;
    Font f = EffectiveFont();
    if (f.color != kDefaultColor) SetTextColor(dc, ResolveColor(f.color));
    if (color_ == kDefaultColor) {
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        return GetSysColorBrush(COLOR_WINDOW);
    }
    SetBkColor(dc, EffectiveColor());
    return BackBrush();
}

}  // namespace winkit
