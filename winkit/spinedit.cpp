/*
 * An integer edit box with a separate up-down control laid over its right end. The arrows are a
 * sibling in the parent window rather than a buddy, so every step goes through Notify, which reads
 * the value from the text and writes the new one back. The editor's text is the only store of the
 * value: Value parses it, SetValue clamps and rewrites it, and losing focus clamps whatever was
 * typed. ArrowsProc, the destructor and PreMessage share updown_, which is cleared once the
 * arrows' window is destroyed, so later calls skip it.
 */
#include "spinedit.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "application.h"
#include "convert.h"

namespace winkit {

SpinEdit::SpinEdit(Container& parent, int left, int top, int width, int height, int minValue, int maxValue, int value)
    : min_(minValue), max_(maxValue) {
    Create(&parent, "EDIT", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, "", left, top, width, height);
    Subclass();
    // The arrows are created in the parent, not in the editor, so they can sit over the editor's
    // client edge. They stay 16 pixels wide until PlaceArrows positions them.
    updown_ = CreateWindowExA(0, UPDOWN_CLASSA, "", WS_CHILD | WS_VISIBLE | UDS_ARROWKEYS, 0, 0, 16, height,
                              parent.Handle(), nullptr, GetModuleHandleA(nullptr), nullptr);
    // The arrows report to the editor, whatever window they sit in.
    Own(updown_, this);
    SetWindowLongPtrA(updown_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ArrowsProc));
    // The arrows keep the same min_ and max_ that SetValue clamps to.
    SendMessageA(updown_, UDM_SETRANGE32, static_cast<WPARAM>(min_), static_cast<LPARAM>(max_));
    PlaceArrows();
    SetValue(value);
}

SpinEdit::~SpinEdit() {
    if (!updown_) return;  // gone with their parent already
    HWND arrows = updown_;
    updown_ = nullptr;
    // The handle leaves the table before the window is destroyed, so the WM_NCDESTROY in
    // ArrowsProc finds no object and leaves this one alone.
    Disown(arrows);
    DestroyWindow(arrows);
}

LRESULT CALLBACK SpinEdit::ArrowsProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // Every up-down window runs its class's procedure underneath.
    auto classProc = reinterpret_cast<WNDPROC>(GetClassLongPtrA(h, GCLP_WNDPROC));
    if (msg == WM_NCDESTROY) {
        if (auto* self = static_cast<SpinEdit*>(FromHandle(h))) {
            Disown(h);
            if (self->updown_ == h) self->updown_ = nullptr;
        }
        // The class procedure is put back before WM_NCDESTROY is passed on, so nothing is left
        // pointing at ArrowsProc for that window.
        SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(classProc));
    }
    return CallWindowProcA(classProc, h, msg, wp, lp);
}

void SpinEdit::PlaceArrows() {
    // The arrows take the right end of the editor's box.
    int w = 16;
    SetWindowPos(handle_, nullptr, 0, 0, std::max(0, Width()), Height(), SWP_NOMOVE | SWP_NOZORDER);
    RECT r;
    GetWindowRect(handle_, &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(handle_), reinterpret_cast<POINT*>(&r), 2);
    // The arrows are inset 2 pixels from the right, top and bottom: for an editor spanning x 10 to
    // 110 and y 50 to 74, they go at x 92, y 52, 16 by 20.
    SetWindowPos(updown_, HWND_TOP, r.right - w - 2, r.top + 2, w, r.bottom - r.top - 4, SWP_NOACTIVATE);
}

int SpinEdit::Value() const { return corekit::StrToIntDef(Text(), min_); }

void SpinEdit::SetValue(int v) {
    v = std::max(min_, std::min(max_, v));
    Control::SetText(std::to_string(v));
}

void SpinEdit::SetReadOnly(bool on) { SendMessageA(handle_, EM_SETREADONLY, on ? TRUE : FALSE, 0); }

void SpinEdit::SetVisible(bool visible) {
    Control::SetVisible(visible);
    if (updown_) ShowWindow(updown_, visible ? SW_SHOWNA : SW_HIDE);
}

void SpinEdit::Command(WORD code) {
    if (code == EN_CHANGE && OnChange) OnChange();
    if (code == EN_KILLFOCUS) {
        // A typed value is brought into the range when the editor is left.
        int v = Value();
        // The text is rewritten only when the clamped text differs. With range 0..10, "25" becomes
        // "10", and a text that is no integer becomes "0", since Value reads it as the lower end.
        if (std::to_string(std::max(min_, std::min(max_, v))) != Text()) SetValue(v);
    }
}

LRESULT SpinEdit::Notify(NMHDR* hdr) {
    if (updown_ && hdr->hwndFrom == updown_ && hdr->code == UDN_DELTAPOS) {
        auto* ud = reinterpret_cast<NMUPDOWN*>(hdr);
        if (IsWindowEnabled(handle_)) {
            // Each notification steps by exactly one in the direction of its sign, whatever the
            // size of iDelta. The sum is taken in 64 bits, so stepping up from INT_MAX cannot
            // overflow before the clamp.
            int64_t v = static_cast<int64_t>(Value()) + (ud->iDelta > 0 ? 1 : -1);
            SetValue(static_cast<int>(std::max<int64_t>(min_, std::min<int64_t>(max_, v))));
        }
        return 1;  // the editor keeps its own value
    }
    return 0;
}

HBRUSH SpinEdit::CtlColor(HDC dc) {
    // Returning null keeps the default edit colours; only a colour that was set goes to the base
    // class.
    if (color_ == kDefaultColor) return nullptr;
    return Control::CtlColor(dc);
}

bool SpinEdit::PreMessage(Message& m) {
    if (!updown_) return false;
    // The arrows are a separate window, so this keeps them enabled exactly when the editor is.
    if (m.msg == WM_ENABLE) EnableWindow(updown_, static_cast<BOOL>(m.wParam));
    if (m.msg == WM_WINDOWPOSCHANGED) {
        auto* wp = reinterpret_cast<WINDOWPOS*>(m.lParam);
        // Any move or resize of the editor takes the arrows along, at the same 18-pixel offset
        // from the right that PlaceArrows uses.
        if (!(wp->flags & SWP_NOMOVE) || !(wp->flags & SWP_NOSIZE)) {
            RECT r;
            GetWindowRect(handle_, &r);
            MapWindowPoints(HWND_DESKTOP, GetParent(handle_), reinterpret_cast<POINT*>(&r), 2);
            SetWindowPos(updown_, HWND_TOP, r.right - 18, r.top + 2, 16, r.bottom - r.top - 4, SWP_NOACTIVATE);
        }
    }
    return false;
}

}  // namespace winkit
