#include "combobox.h"

#include "coreerror.h"

namespace winkit {

ComboBox::ComboBox(Container& parent, int left, int top, int width, bool sorted) {
    Create(&parent, "COMBOBOX",
           WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL | (sorted ? CBS_SORT : 0), 0, "", left,
           top, width, 200);
    Subclass();
}

int ComboBox::Count() const { return static_cast<int>(SendMessageA(handle_, CB_GETCOUNT, 0, 0)); }

int ComboBox::AddItem(const std::string& text) {
    int at = static_cast<int>(SendMessageA(handle_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
    if (selected_ >= 0 && at <= selected_) ++selected_;
    return at;
}

std::string ComboBox::Item(int index) const {
    if (index < 0 || index >= Count()) corekit::ThrowIndexError(index);
    int n = static_cast<int>(SendMessageA(handle_, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0));
    std::string s(static_cast<size_t>(n) + 1, '\0');
    SendMessageA(handle_, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&s[0]));
    s.resize(static_cast<size_t>(n));
    return s;
}

void ComboBox::Clear() {
    SendMessageA(handle_, CB_RESETCONTENT, 0, 0);
    selected_ = -1;
}

int ComboBox::ItemIndex() const { return selected_; }

void ComboBox::SetItemIndex(int index) {
    if (index >= Count()) index = -1;
    SendMessageA(handle_, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    selected_ = index < 0 ? -1 : index;
}

void ComboBox::SetText(const std::string& text) {
    SetWindowTextA(handle_, text.c_str());
    selected_ = -1;
}

void ComboBox::Command(WORD code) {
    if (code == CBN_SELCHANGE) {
        selected_ = static_cast<int>(SendMessageA(handle_, CB_GETCURSEL, 0, 0));
        if (OnChange) OnChange();
    } else if (code == CBN_EDITCHANGE) {
        selected_ = -1;
        if (OnChange) OnChange();
    }
}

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
