/*
 * Implements the plain controls on top of Control and Container. Panel and GroupBox are containers
 * that paint themselves in Paint, while Label, Edit, Button and CheckBox wrap native classes and
 * react through Command, CtlColor and PreMessage, which the parent and the subclass procedure
 * call. Label keeps a cached text size and resizes itself whenever its text, its font or a sibling
 * to its right changes, so it stops short of that sibling. SpeedButton handles the mouse press
 * itself and reports a click as a WM_COMMAND to its parent, so the click reaches Command the same
 * way a native one does. Image uses a window class of its own that stretches its bitmap.
 */
#include "controls.h"

#include <windowsx.h>

#include <algorithm>
#include <climits>

#include "application.h"
#include "coreerror.h"

namespace winkit {

// ---- Panel

Panel::Panel(Container& parent, int left, int top, int width, int height) {
    // Only WS_VISIBLE is passed; the border style is added later by SetBorder, and the bevel is
    // drawn in Paint.
    CreateContainer(&parent, "WinkitPanel", WS_VISIBLE, 0, "", left, top, width, height);
}

void Panel::SetBevel(Bevel b) {
    bevel_ = b;
    Invalidate();
}

void Panel::SetBorder(bool singleBorder) {
    LONG style = GetWindowLongA(handle_, GWL_STYLE);
    style = singleBorder ? (style | WS_BORDER) : (style & ~WS_BORDER);
    SetWindowLongA(handle_, GWL_STYLE, style);
    // SWP_FRAMECHANGED makes the new WS_BORDER bit take effect on the frame; the client area
    // changes size with it, so aligned children are laid out again.
    SetWindowPos(handle_, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    Realign();
}

void Panel::SetAlignment(TextAlign a) {
    alignment_ = a;
    Invalidate();
}

void Panel::SetText(const std::string& text) {
    Control::SetText(text);
    Invalidate();
}

void Panel::DragWindow(HWND window) {
    // The mouse capture held during the press is released before the system command is sent.
    ReleaseCapture();
    SendMessageA(window, WM_SYSCOMMAND, 0xF012, 0);
}

void Panel::WndProc(Message& m) {
    if (RunHandlers(m)) return;
    // OnMessage handlers run first and may swallow the press; only presses on the panel's own
    // surface arrive here, so presses on child windows do not reach OnMouseDown.
    if ((m.msg == WM_LBUTTONDOWN || m.msg == WM_RBUTTONDOWN || m.msg == WM_MBUTTONDOWN) && OnMouseDown) {
        int button = m.msg == WM_LBUTTONDOWN ? MK_LBUTTON : m.msg == WM_RBUTTONDOWN ? MK_RBUTTON : MK_MBUTTON;
        int x = GET_X_LPARAM(m.lParam), y = GET_Y_LPARAM(m.lParam);
        // The handler is copied, so it can replace or clear OnMouseDown while it runs without
        // destroying the function being called.
        auto handler = OnMouseDown;
        Application::Guard([&] { handler(button, x, y); });
        m.result = 0;
        return;
    }
    Dispatch(m);
}

void Panel::Paint(HDC dc, const RECT& client) {
    FillRect(dc, &client, BackBrush());
    RECT r = client;
    if (bevel_ != Bevel::None) {
        // The edge takes one pixel, so the text rectangle is shrunk by one on each side to keep
        // the caption inside the bevel.
        DrawEdge(dc, &r, bevel_ == Bevel::Raised ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
        InflateRect(&r, -1, -1);
    }
    std::string text = Text();
    if (text.empty()) return;
    Font f = EffectiveFont();
    HGDIOBJ old = SelectObject(dc, FontHandle());
    SetBkMode(dc, TRANSPARENT);
    // Without a font colour of its own, the caption uses the system button-text colour, the same
    // rule Label and GroupBox follow.
    SetTextColor(dc, f.color != kDefaultColor ? ResolveColor(f.color) : GetSysColor(COLOR_BTNTEXT));
    UINT fmt = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    fmt |= alignment_ == TextAlign::Left ? DT_LEFT : alignment_ == TextAlign::Right ? DT_RIGHT : DT_CENTER;
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, fmt);
    SelectObject(dc, old);
}

// ---- GroupBox

GroupBox::GroupBox(Container& parent, int left, int top, int width, int height, const std::string& caption) {
    CreateContainer(&parent, "WinkitGroup", WS_VISIBLE, 0, caption, left, top, width, height);
}

void GroupBox::SetText(const std::string& text) {
    Control::SetText(text);
    Invalidate();
}

void GroupBox::Paint(HDC dc, const RECT& client) {
    FillRect(dc, &client, BackBrush());
    HGDIOBJ old = SelectObject(dc, FontHandle());
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    RECT frame = client;
    // The etched frame starts half a text line down, so its top line runs through the middle of
    // the caption; with tmHeight 13 the frame top is at 6.
    frame.top += tm.tmHeight / 2;
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    std::string text = Text();
    if (!text.empty()) {
        Font f = EffectiveFont();
        SIZE sz;
        GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &sz);
        // The strip behind the caption is cleared with the background to hide the frame line under
        // the text; the text starts at 10, which leaves 2 pixels of cleared space on each side
        // (8..10 and 10+cx..12+cx).
        RECT tr = {8, 0, 8 + sz.cx + 4, tm.tmHeight};
        FillRect(dc, &tr, BackBrush());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, f.color != kDefaultColor ? ResolveColor(f.color) : GetSysColor(COLOR_BTNTEXT));
        TextOutA(dc, 10, 0, text.c_str(), static_cast<int>(text.size()));
    }
    SelectObject(dc, old);
}

// ---- Label

Label::Label(Container& parent, int left, int top, const std::string& caption) {
    // The 10 by 13 size is only a start; Fit gives the real size when auto-size is on.
    Create(&parent, "STATIC", WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0, caption, left, top, 10, 13);
    Subclass();
    Fit();
}

void Label::SetText(const std::string& text) {
    Control::SetText(text);
    // The cached size belongs to the old text, so clearing the flag makes Fit measure again.
    measured_ = false;
    Fit();
    Invalidate();
}

void Label::SetAutoSize(bool on) {
    autoSize_ = on;
    Fit();
}

void Label::FontChanged() {
    Control::FontChanged();
    measured_ = false;
    Fit();
}

namespace {
// Texts are measured in a device context of their own, made once: asking a window for its context costs the
// window system far more than the measuring does.
HDC MeasuringContext() {
    // The context is created on first use and reused by every label; the label's font is selected
    // into it only for the duration of Measure.
    static HDC dc = CreateCompatibleDC(nullptr);
    return dc;
}
}  // namespace

void Label::Measure() {
    HDC dc = MeasuringContext();
    HGDIOBJ old = SelectObject(dc, FontHandle());
    std::string text = Text();
    SIZE sz = {0, 0};
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    // An empty text keeps a width of 0 but still takes the font's line height, so an empty
    // auto-size label is 0 wide and one line high.
    if (!text.empty()) GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &sz);
    SelectObject(dc, old);
    textSize_ = SIZE{sz.cx, tm.tmHeight};
    measured_ = true;
}

void Label::Fit() {
    // Does nothing while auto-size is off or before the window exists.
    if (!autoSize_ || !handle_) return;
    if (!measured_) Measure();
    // The width is the smaller of the text's width and the gap to the nearest sibling on the
    // right. Example: a label at left 10 with text 120 wide and an edit at left 80 on the same
    // line gets 70, and the text is cut there.
    const int width = std::min(static_cast<int>(textSize_.cx), RoomToTheRight());
    const RECT& now = Placed();
    // Placed is read instead of asking the window, and no SetWindowPos is made when the size
    // already matches.
    if (now.right - now.left == width && now.bottom - now.top == textSize_.cy) return;
    SetWindowPos(handle_, nullptr, 0, 0, width, textSize_.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Label::SiblingAdded(const Control& sibling) {
    // Only a newcomer on the label's line and to its right can narrow the label, so other
    // additions cost nothing.
    if (StandsToTheRight(sibling)) Fit();
}

bool Label::StandsToTheRight(const Control& sibling) const {
    // The label itself, backdrops such as panels and pictures lying under it, and siblings without
    // a window are never counted.
    if (&sibling == this || sibling.IsBackdrop() || !sibling.Handle()) return false;
    const RECT& me = Placed();
    const RECT& other = sibling.Placed();
    // The label's line is as high as its text, whatever height its window has.
    const int lineHeight = measured_ ? static_cast<int>(textSize_.cy) : static_cast<int>(me.bottom - me.top);
    // The sibling must start strictly right of the label's left edge and overlap the band from the
    // label's top down one text line. Example: a label at top 20 with line height 13 counts a
    // sibling spanning 18 to 39, but not one starting at 33.
    return other.left > me.left && other.top < me.top + lineHeight && other.bottom > me.top;
}

int Label::RoomToTheRight() const {
    // INT_MAX is returned when there is no parent or no sibling on the line, so the std::min in
    // Fit keeps the full text width.
    int room = INT_MAX;
    if (!parent_) return room;
    const int left = Placed().left;
    for (Control* c : parent_->Children())
        if (StandsToTheRight(*c)) room = std::min(room, static_cast<int>(c->Placed().left) - left);
    return room;
}

void Label::SetTransparent(bool on) {
    transparent_ = on;
    LONG ex = GetWindowLongA(handle_, GWL_EXSTYLE);
    SetWindowLongA(handle_, GWL_EXSTYLE, on ? (ex | WS_EX_TRANSPARENT) : (ex & ~WS_EX_TRANSPARENT));
    Invalidate();
}

HBRUSH Label::CtlColor(HDC dc) {
    Font f = EffectiveFont();
    // The text colour is set in both branches; only the background differs.
    SetTextColor(dc, f.color != kDefaultColor ? ResolveColor(f.color) : GetSysColor(COLOR_BTNTEXT));
    if (transparent_) {
        SetBkMode(dc, TRANSPARENT);
        // A transparent label returns the null brush with transparent text background, so what
        // lies below shows through.
        return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    }
    SetBkColor(dc, EffectiveColor());
    return BackBrush();
}

// ---- Edit

Edit::Edit(Container& parent, int left, int top, int width, int height, const std::string& text)
    : Edit(parent, left, top, width, height, text, ES_AUTOHSCROLL) {}

Edit::Edit(Container& parent, int left, int top, int width, int height, const std::string& text, DWORD style) {
    // WS_EX_CLIENTEDGE gives the sunken border by default; SetBorder adds or removes it later.
    Create(&parent, "EDIT", WS_VISIBLE | WS_TABSTOP | style, WS_EX_CLIENTEDGE, text, left, top, width, height);
    Subclass();
}

void Edit::SetReadOnly(bool on) { SendMessageA(handle_, EM_SETREADONLY, on ? TRUE : FALSE, 0); }

void Edit::SetBorder(bool on) {
    LONG ex = GetWindowLongA(handle_, GWL_EXSTYLE);
    SetWindowLongA(handle_, GWL_EXSTYLE, on ? (ex | WS_EX_CLIENTEDGE) : (ex & ~WS_EX_CLIENTEDGE));
    // As in Panel::SetBorder, the frame is recalculated so the changed extended style shows at
    // once.
    SetWindowPos(handle_, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void Edit::Command(WORD code) {
    if (code == EN_CHANGE && OnChange) OnChange();
    if (code == EN_KILLFOCUS && OnExit) OnExit();
}

bool Edit::PreMessage(Message& m) {
    if (m.msg == WM_LBUTTONUP && OnClick) {
        // Let the field take the click first, as the user sees it.
        m.result = CallWindowProcA(oldProc_, handle_, m.msg, m.wParam, m.lParam);
        OnClick();
        return true;
    }
    return false;
}

HBRUSH Edit::CtlColor(HDC dc) {
    Font f = EffectiveFont();
    bool readOnly = (GetWindowLongA(handle_, GWL_STYLE) & ES_READONLY) != 0;
    // nullptr is returned when neither a colour nor a font colour was set, so no brush is chosen
    // here.
    if (color_ == kDefaultColor && f.color == kDefaultColor) return nullptr;
    if (f.color != kDefaultColor) SetTextColor(dc, ResolveColor(f.color));
    if (color_ == kDefaultColor) {
        // With only a font colour set, the background follows the usual look: button face when
        // read-only, window colour when editable.
        SetBkColor(dc, GetSysColor(readOnly ? COLOR_BTNFACE : COLOR_WINDOW));
        return GetSysColorBrush(readOnly ? COLOR_BTNFACE : COLOR_WINDOW);
    }
    SetBkColor(dc, EffectiveColor());
    return BackBrush();
}

// ---- Memo

Memo::Memo(Container& parent, int left, int top, int width, int height)
    : Edit(parent, left, top, width, height, "", ES_MULTILINE | ES_AUTOVSCROLL) {}

void Memo::SetLines(const std::vector<std::string>& lines) {
    std::string text;
    // Lines are joined with CRLF, the break a multi-line edit shows; no break follows the last
    // line, and an empty list clears the text.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) text += "\r\n";
        text += lines[i];
    }
    SetText(text);
}

// ---- Button

Button::Button(Container& parent, int left, int top, int width, int height, const std::string& caption)
    : Button(parent, left, top, width, height, caption, WS_TABSTOP) {}

Button::Button(Container& parent, int left, int top, int width, int height, const std::string& caption, DWORD style) {
    Create(&parent, "BUTTON", WS_VISIBLE | BS_PUSHBUTTON | style, 0, caption, left, top, width, height);
    Subclass();
}

void Button::Click() {
    if (OnClick) OnClick();
}

void Button::Command(WORD code) {
    // Native clicks, and the WM_COMMAND a SpeedButton sends itself, both come through here, so
    // OnClick runs in one place.
    if (code == BN_CLICKED) Click();
}

// ---- SpeedButton

SpeedButton::SpeedButton(Container& parent, int left, int top, int width, int height, const std::string& caption)
    : Button(parent, left, top, width, height, caption, 0) {}

bool SpeedButton::PreMessage(Message& m) {
    // The press is tracked here instead of by the button class, which would take the focus first.
    switch (m.msg) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            // A disabled button starts no press.
            if (!IsWindowEnabled(handle_)) break;
            tracking_ = true;
            SetCapture(handle_);
            // BM_SETSTATE shows the button as pressed, without the button class taking the focus.
            SendMessageA(handle_, BM_SETSTATE, TRUE, 0);
            break;
        case WM_MOUSEMOVE:
            if (tracking_) {
                RECT r;
                GetClientRect(handle_, &r);
                POINT p = {GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
                // The pushed look follows the mouse: it turns off when the pointer leaves the
                // client area and back on when it returns.
                SendMessageA(handle_, BM_SETSTATE, PtInRect(&r, p), 0);
            }
            break;
        case WM_LBUTTONUP:
            if (tracking_) {
                tracking_ = false;
                ReleaseCapture();
                // The pushed state at release decides the click, so a press released outside the
                // button does nothing.
                bool inside = SendMessageA(handle_, BM_GETSTATE, 0, 0) & BST_PUSHED;
                SendMessageA(handle_, BM_SETSTATE, FALSE, 0);
                if (inside)
                    SendMessageA(GetParent(handle_), WM_COMMAND, MAKEWPARAM(Id(), BN_CLICKED),
                                 reinterpret_cast<LPARAM>(handle_));
            }
            break;
        case WM_CAPTURECHANGED:
            // If capture is taken away mid-press, the press ends without a click.
            if (tracking_) {
                tracking_ = false;
                SendMessageA(handle_, BM_SETSTATE, FALSE, 0);
            }
            break;
        default:
            return false;
    }
    // Every message handled in this switch is kept from the button class; any other message goes
    // on to it by the default branch.
    m.result = 0;
    return true;
}

// ---- CheckBox

CheckBox::CheckBox(Container& parent, int left, int top, int width, int height, const std::string& caption) {
    Create(&parent, "BUTTON", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, caption, left, top, width, height);
    Subclass();
}

bool CheckBox::Checked() const { return SendMessageA(handle_, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void CheckBox::SetChecked(bool on) {
    // Setting the state it already has does nothing, so OnClick runs only for a real change.
    if (on == Checked()) return;
    SendMessageA(handle_, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
    if (OnClick) OnClick();
}

void CheckBox::Command(WORD code) {
    if (code == BN_CLICKED && OnClick) OnClick();
}

HBRUSH CheckBox::CtlColor(HDC dc) { return Control::CtlColor(dc); }

// ---- Image

Image::Image(Container& parent, int left, int top, int width, int height) {
    CreateOwnClass(parent, "WinkitImage", ImageProc, left, top, width, height);
}

Image::~Image() {
    if (bitmap_) DeleteObject(bitmap_);
}

void Image::SetBitmap(HBITMAP bitmap) {
    if (bitmap_) DeleteObject(bitmap_);
    bitmap_ = bitmap;
    Invalidate();
}

bool Image::LoadResource(const char* name) {
    // The bitmap is read from the running module's resources at its own size (0, 0).
    HBITMAP b = static_cast<HBITMAP>(LoadImageA(GetModuleHandleA(nullptr), name, IMAGE_BITMAP, 0, 0, 0));
    if (!b) return false;
    SetBitmap(b);
    return true;
}

LRESULT CALLBACK Image::ImageProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = static_cast<Image*>(Control::FromHandle(h));
    // Returning 1 skips erasing the background; WM_PAINT covers the whole client area with either
    // the bitmap or the brush.
    if (msg == WM_ERASEBKGND) return 1;
    // self can be null for messages that arrive before the window is owned; those fall through to
    // DefWindowProcA.
    if (msg == WM_PAINT && self) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT rc;
        GetClientRect(h, &rc);
        if (self->bitmap_) {
            BITMAP bm;
            GetObjectA(self->bitmap_, sizeof bm, &bm);
            HDC mem = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(mem, self->bitmap_);
            SetStretchBltMode(dc, HALFTONE);
            // The whole bitmap is scaled to the client area; a 32 by 32 bitmap in a 105 by 105
            // image is stretched about 3.3 times on each axis, with HALFTONE smoothing.
            StretchBlt(dc, 0, 0, rc.right, rc.bottom, mem, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
            SelectObject(mem, old);
            DeleteDC(mem);
        } else {
            FillRect(dc, &rc, self->BackBrush());
        }
        EndPaint(h, &ps);
        return 0;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

}  // namespace winkit
