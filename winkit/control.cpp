/*
 * Implements Control, the base of the layer's windows. A process-wide map from window handle to
 * object, guarded by a slim reader-writer lock, lets the shared window procedures find the object
 * behind each message. Entries are added at creation and removed on WM_NCDESTROY or in Detach.
 * Colors and fonts are inherited from the parent unless set on the control itself. Fonts are
 * created once per name, height and weight, in a cache that lasts until the program ends. Changes
 * of size, place and visibility are reported to the parent container through ChildChanged.
 */
#include "control.h"

#include <commctrl.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>

#include "application.h"
#include "coreerror.h"
#include "windowclass.h"

namespace winkit {

namespace {
// Which object owns which window. Asked on every message of every window of the layer: a window property
// would cost a trip to the window system each time, where this costs a lookup.
class Owners {
public:
    void Set(HWND h, Control* c) {
        AcquireSRWLockExclusive(&lock_);
        owners_[h] = c;
        ReleaseSRWLockExclusive(&lock_);
    }
    void Remove(HWND h) {
        AcquireSRWLockExclusive(&lock_);
        owners_.erase(h);
        ReleaseSRWLockExclusive(&lock_);
    }
    // Readers share the lock, so windows on several threads can look up their owners at once; only
    // Set and Remove exclude them.
    Control* Get(HWND h) {
        AcquireSRWLockShared(&lock_);
        auto it = owners_.find(h);
        Control* c = it == owners_.end() ? nullptr : it->second;
        ReleaseSRWLockShared(&lock_);
        return c;
    }

private:
    SRWLOCK lock_ = SRWLOCK_INIT;
    std::unordered_map<HWND, Control*> owners_;
};

Owners& TheOwners() {
    static Owners owners;
    return owners;
}

// Fonts live as long as the program; each one is created once.
class FontCache {
public:
    // Fonts are deleted only when the static cache is destroyed at program exit.
    ~FontCache() {
        for (auto& f : fonts_) DeleteObject(f.second);
    }
    HFONT Get(const Font& f) {
        // The color is not part of the key: fonts that differ only in color share one HFONT, and
        // the color is applied per paint through SetTextColor.
        auto key = std::make_tuple(f.name, f.height, f.bold);
        auto it = fonts_.find(key);
        if (it != fonts_.end()) return it->second;
        HFONT h = CreateFontA(f.height, 0, 0, 0, f.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                              OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                              f.name.c_str());
        fonts_[key] = h;
        return h;
    }

private:
    std::map<std::tuple<std::string, int, bool>, HFONT> fonts_;
};

FontCache& Fonts() {
    static FontCache cache;
    return cache;
}
}  // namespace

// The top bit marks a system color whose index is in the low byte: 0x80000000 | COLOR_BTNFACE
// gives GetSysColor(COLOR_BTNFACE). Otherwise the low 24 bits are taken as an RGB COLORREF.
COLORREF ResolveColor(Color c) {
    if (c & 0x80000000u) return GetSysColor(static_cast<int>(c & 0xFF));
    return c & 0x00FFFFFFu;
}

Control* Control::FromHandle(HWND h) {
    if (!h) return nullptr;
    return TheOwners().Get(h);
}

void Control::Own(HWND h, Control* c) { TheOwners().Set(h, c); }
void Control::Disown(HWND h) { TheOwners().Remove(h); }

Control::~Control() {
    if (brush_) DeleteObject(brush_);
    Detach();
}

// The map entry is removed, handle_ cleared and the original procedure put back before
// DestroyWindow, so the destruction messages no longer reach SubclassProc or this object.
void Control::Detach() {
    if (parent_) parent_->RemoveChild(this);
    parent_ = nullptr;
    if (handle_) {
        HWND h = handle_;
        handle_ = nullptr;
        Disown(h);
        if (oldProc_) SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(oldProc_));
        DestroyWindow(h);
    }
}

void Control::Create(Container* parent, const char* className, DWORD style, DWORD exStyle, const std::string& text,
                     int left, int top, int width, int height, HWND owner) {
    Application::Instance();  // every window needs the application object first
    parent_ = parent;
    HWND parentHandle = parent ? parent->Handle() : owner;
    int id = 0;
    if (parent) {
        style |= WS_CHILD;
        // Ids count per form, so a form's controls keep their ids from run to run.
        Container* top_ = parent;
        while (top_->Parent()) top_ = top_->Parent();
        id = top_->NextControlId();
    }
    // this goes in as the creation parameter, so ContainerProc can map the handle from WM_NCCREATE
    // on. For other classes the mapping starts with Own below.
    handle_ = CreateWindowExA(exStyle, className, text.c_str(), style | WS_CLIPSIBLINGS, left, top, width, height,
                              parentHandle, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                              GetModuleHandleA(nullptr), this);
    if (!handle_) throw corekit::Error(std::string("Cannot create a window of class ") + className);
    Own(handle_, this);
    // placed_ records the starting rectangle in parent coordinates.
    NotePlacement();
    // The child is added only once its window exists, so the siblings' SiblingAdded can use its
    // handle.
    if (parent) parent->AddChild(this);
    // Applies the inherited font without redrawing the window.
    SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle()), FALSE);
}

void Control::CreateOwnClass(Container& parent, const char* className, WNDPROC proc, int left, int top, int width,
                             int height) {
    RegisterWindowClass(className, proc);
    Create(&parent, className, WS_VISIBLE, 0, "", left, top, width, height);
    Subclass();
}

// The previous procedure is kept in oldProc_, both for forwarding messages and for restoring it
// later.
void Control::Subclass() {
    oldProc_ =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SubclassProc)));
    // A move before the subclass came without a notice to this object.
    NotePlacement();
}

// A window that is not mapped or not subclassed gets default handling.
LRESULT CALLBACK Control::SubclassProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    Control* c = FromHandle(h);
    if (!c || !c->oldProc_) return DefWindowProcA(h, msg, wp, lp);
    WNDPROC old = c->oldProc_;
    // On the last message the subclass removes itself and forgets the window before the original
    // procedure does its own cleanup.
    if (msg == WM_NCDESTROY) {
        Disown(h);
        SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
        c->handle_ = nullptr;
        c->oldProc_ = nullptr;
        return CallWindowProcA(old, h, msg, wp, lp);
    }
    if (msg == WM_WINDOWPOSCHANGED) c->NotePlacement();
    // A cursor set on the control applies only over its client area; returning TRUE keeps the
    // parent from setting its own.
    if (msg == WM_SETCURSOR && c->cursor_ && LOWORD(lp) == HTCLIENT) {
        ::SetCursor(c->cursor_);
        return TRUE;
    }
    Message m{msg, wp, lp, 0};
    bool handled = false;
    // When PreMessage reports the message handled, m.result is returned and the original procedure
    // never sees the message.
    Application::Guard([&] { handled = c->PreMessage(m); });
    if (handled) return m.result;
    return CallWindowProcA(old, h, msg, wp, lp);
}

int Control::Id() const { return static_cast<int>(GetWindowLongPtrA(handle_, GWLP_ID)); }
void Control::SetId(int id) { SetWindowLongPtrA(handle_, GWLP_ID, id); }

namespace {
// Takes the window's screen rectangle and, for a child window, maps both corners into the parent's
// client coordinates; a top-level window keeps screen coordinates.
RECT RectInParent(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    HWND parent = (GetWindowLongA(h, GWL_STYLE) & WS_CHILD) ? GetParent(h) : nullptr;
    if (parent) MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}
}  // namespace

void Control::NotePlacement() {
    if (handle_) placed_ = RectInParent(handle_);
}

// Each getter asks the window system anew rather than reading placed_.
int Control::Left() const { return RectInParent(handle_).left; }
int Control::Top() const { return RectInParent(handle_).top; }
int Control::Width() const {
    RECT r = RectInParent(handle_);
    return r.right - r.left;
}
int Control::Height() const {
    RECT r = RectInParent(handle_);
    return r.bottom - r.top;
}
int Control::ClientWidth() const {
    RECT r;
    GetClientRect(handle_, &r);
    // The client rectangle always starts at 0,0, so right and bottom are the width and height.
    return r.right;
}
int Control::ClientHeight() const {
    RECT r;
    GetClientRect(handle_, &r);
    return r.bottom;
}

// A maximum of 0 or less means no limit. With maxWidth_ at 120, a width of 200 becomes 120 and 80
// stays 80.
SIZE Control::Limited(int width, int height) const {
    if (maxWidth_ > 0 && width > maxWidth_) width = maxWidth_;
    if (maxHeight_ > 0 && height > maxHeight_) height = maxHeight_;
    return SIZE{width, height};
}

void Control::SetMaxSize(int maxWidth, int maxHeight) {
    maxWidth_ = maxWidth;
    maxHeight_ = maxHeight;
    // Reapplies the current bounds, so a new maximum takes effect at once.
    SetBounds(Left(), Top(), Width(), Height());
}

void Control::SetBounds(int left, int top, int width, int height) {
    if (!handle_) return;
    SIZE size = Limited(width, height);
    SetWindowPos(handle_, nullptr, left, top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    // Through ChildChanged the siblings hear of the change, aligned children are redone and an
    // auto-sized parent refits.
    if (parent_) parent_->ChildChanged();
}

bool Control::Visible() const { return handle_ && (GetWindowLongA(handle_, GWL_STYLE) & WS_VISIBLE) != 0; }

void Control::SetVisible(bool visible) {
    // Nothing happens when the state is unchanged, so the parent is not laid out again for
    // nothing; SW_SHOWNA shows the window without activating it.
    if (!handle_ || visible == Visible()) return;
    ShowWindow(handle_, visible ? SW_SHOWNA : SW_HIDE);
    if (parent_) parent_->ChildChanged();
}

bool Control::Enabled() const { return IsWindowEnabled(handle_) != FALSE; }
void Control::SetEnabled(bool enabled) {
    EnableWindow(handle_, enabled ? TRUE : FALSE);
    Invalidate();
}

std::string Control::Text() const {
    // Asks for the length first and copies into a buffer one byte larger for the terminator; the
    // string is then cut to the count actually copied.
    int n = GetWindowTextLengthA(handle_);
    std::string s(static_cast<size_t>(n) + 1, '\0');
    n = GetWindowTextA(handle_, &s[0], n + 1);
    s.resize(static_cast<size_t>(n > 0 ? n : 0));
    return s;
}

void Control::SetText(const std::string& text) {
    // When the text is already the same, no WM_SETTEXT is sent.
    if (text == Text()) return;
    SetWindowTextA(handle_, text.c_str());
}

void Control::SetColor(Color c) {
    color_ = c;
    Invalidate();
}

// Walks up the parents to the first color that is set; with none set anywhere, the result is the
// system button-face color.
COLORREF Control::EffectiveColor() const {
    if (color_ != kDefaultColor) return ResolveColor(color_);
    if (parent_) return parent_->EffectiveColor();
    return GetSysColor(COLOR_BTNFACE);
}

HBRUSH Control::BackBrush() const {
    COLORREF c = EffectiveColor();
    // The brush is rebuilt only when the effective color has changed, for example after a parent's
    // SetColor; this control owns it until its destructor.
    if (!brush_ || brushColor_ != c) {
        if (brush_) DeleteObject(brush_);
        brush_ = CreateSolidBrush(c);
        brushColor_ = c;
    }
    return brush_;
}

HBRUSH Control::CtlColor(HDC dc) {
    Font f = EffectiveFont();
    if (f.color != kDefaultColor) SetTextColor(dc, ResolveColor(f.color));
    SetBkColor(dc, EffectiveColor());
    return BackBrush();
}

void Control::SetFont(const Font& f) {
    font_ = f;
    ownFont_ = true;
    FontChanged();
}

Font Control::EffectiveFont() const {
    // An own font, or a control with no parent, gives font_; otherwise the font comes from the
    // nearest parent with its own font, or from the top one.
    if (ownFont_ || !parent_) return font_;
    return parent_->EffectiveFont();
}

HFONT Control::FontHandle() const { return Fonts().Get(EffectiveFont()); }

void Control::FontChanged() {
    if (handle_) SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle()), TRUE);
}

void Control::SetAlign(Align a) {
    align_ = a;
    // The parent redocks all its aligned children at once.
    if (parent_) parent_->Realign();
}

void Control::SetHint(const std::string& hint) {
    hint_ = hint;
    if (!handle_) return;
    // One tooltip window per top-level window, made on first use.
    HWND top = GetAncestor(handle_, GA_ROOT);
    // The tooltip is stored as a property of the top-level window, so every control under it
    // shares one.
    HWND tip = static_cast<HWND>(GetPropA(top, "winkit.tooltip"));
    if (!tip) {
        tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, top, nullptr, GetModuleHandleA(nullptr),
                              nullptr);
        if (!tip) return;
        SetPropA(top, "winkit.tooltip", tip);
    }
    TTTOOLINFOA ti = {};
    ti.cbSize = sizeof ti;
    // TTF_IDISHWND makes uId the control's window, so the whole window is the tool; TTF_SUBCLASS
    // lets the tooltip watch the mouse messages itself.
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = top;
    ti.uId = reinterpret_cast<UINT_PTR>(handle_);
    ti.lpszText = const_cast<char*>(hint_.c_str());
    // Any earlier hint for this window is removed first, so an empty hint only removes it.
    SendMessageA(tip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
    if (!hint_.empty()) SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
}

// A null instance loads a system cursor such as IDC_HAND; a null name clears it, and the window
// class's cursor applies again.
void Control::SetCursor(LPCSTR systemCursor) { cursor_ = systemCursor ? LoadCursorA(nullptr, systemCursor) : nullptr; }

void Control::SetFocus() { ::SetFocus(handle_); }
void Control::Invalidate() {
    if (handle_) InvalidateRect(handle_, nullptr, TRUE);
}

}  // namespace winkit
