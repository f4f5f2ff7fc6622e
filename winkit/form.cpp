/*
 * Implements a top-level window with a resizable frame, optional centring on first show, a close
 * sequence through handlers, Tab navigation and a modal loop. Frame changes (border style, border
 * icons, menu bar) read the client size first and restore it afterwards, so only the outer size
 * moves. ShowModal disables the thread's other visible, enabled windows and pumps messages through
 * Application::HandleMessage until modalResult_ is set (Close sets mrCancel, as does hiding the
 * form), then re-enables exactly those windows. WndProc sends WM_CLOSE to Close instead of the
 * default handling, and PreTranslate lets a message loop turn a Tab key press into SelectNext on
 * the key's root form.
 */
#include "form.h"

#include <cmath>
#include <vector>

#include "application.h"
#include "coreerror.h"

namespace winkit {

Form::Form(const char* className) {
    font_ = Font{};
    ownFont_ = true;
    CreateContainer(nullptr, className, WS_OVERLAPPEDWINDOW, 0, "", CW_USEDEFAULT, CW_USEDEFAULT, 300, 200,
                    Application::Instance().Handle());
    // CW_USEDEFAULT is meaningless for an owned pop-up: start at the origin.
    SetWindowPos(handle_, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The tooltip window kept under the window property is destroyed here, while handle_ is still
// valid to look the property up.
Form::~Form() {
    if (handle_) {
        HWND tip = static_cast<HWND>(RemovePropA(handle_, "winkit.tooltip"));
        if (tip) DestroyWindow(tip);
    }
}

// All frame bits are cleared first so switching between styles leaves nothing from the previous
// one; for example Dialog to Single drops DS_MODALFRAME and WS_EX_DLGMODALFRAME.
void Form::ApplyStyle() {
    DWORD style = static_cast<DWORD>(GetWindowLongA(handle_, GWL_STYLE));
    DWORD ex = static_cast<DWORD>(GetWindowLongA(handle_, GWL_EXSTYLE));
    style &= ~(WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_BORDER |
               WS_DLGFRAME | DS_MODALFRAME);
    ex &= ~static_cast<DWORD>(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE);
    switch (border_) {
        case BorderStyle::None:
            style |= WS_POPUP;
            break;
        case BorderStyle::Single:
            style |= WS_CAPTION;
            break;
        case BorderStyle::Sizeable:
            style |= WS_CAPTION | WS_THICKFRAME;
            break;
        case BorderStyle::Dialog:
            style |= WS_CAPTION | DS_MODALFRAME;
            ex |= WS_EX_DLGMODALFRAME;
            break;
    }
    // Borderless windows get no system menu or boxes, and Dialog never gets minimise or maximise
    // boxes, whatever the flags say.
    if (border_ != BorderStyle::None) {
        if (sysMenu_) style |= WS_SYSMENU;
        if (minBox_ && border_ != BorderStyle::Dialog) style |= WS_MINIMIZEBOX;
        if (maxBox_ && border_ != BorderStyle::Dialog) style |= WS_MAXIMIZEBOX;
    }
    // Read before the style changes: a new frame changes the non-client area, so without
    // restoring, the outer size would stay and the client area would grow or shrink.
    int cw = ClientWidth(), ch = ClientHeight();
    SetWindowLongA(handle_, GWL_STYLE, static_cast<LONG>(style));
    SetWindowLongA(handle_, GWL_EXSTYLE, static_cast<LONG>(ex));
    // SWP_FRAMECHANGED makes Windows recompute and redraw the frame from the new style bits.
    SetWindowPos(handle_, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    SetClientSize(cw, ch);
}

void Form::SetBorderStyle(BorderStyle b) {
    border_ = b;
    ApplyStyle();
}

void Form::SetBorderIcons(bool systemMenu, bool minimize, bool maximize) {
    sysMenu_ = systemMenu;
    minBox_ = minimize;
    maxBox_ = maximize;
    ApplyStyle();
}

void Form::SetStayOnTop(bool on) {
    SetWindowPos(handle_, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Form::SetClientSize(int width, int height) {
    RECT r = {0, 0, width, height};
    DWORD style = static_cast<DWORD>(GetWindowLongA(handle_, GWL_STYLE));
    DWORD ex = static_cast<DWORD>(GetWindowLongA(handle_, GWL_EXSTYLE));
    // Converts the wanted client rectangle into the outer size for the current style and menu bar;
    // if the frame adds 8 pixels a side and 31 on top, 300x200 becomes 316x239.
    AdjustWindowRectEx(&r, style, GetMenu(handle_) ? TRUE : FALSE, ex);
    SetWindowPos(handle_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A window wider than the screen gets a negative position and spills over both edges; for example
// a screen of 1920 and width 303 gives 1617 / 2 = 808.5, rounded to 808.
void Form::CenterOnScreen() {
    // Rounded to the nearest integer, halves to the even neighbour.
    int top = static_cast<int>(std::nearbyint((ScreenHeight() - Height()) / 2.0));
    int left = static_cast<int>(std::nearbyint((ScreenWidth() - Width()) / 2.0));
    SetWindowPos(handle_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::SetVisible(bool visible) {
    // Nothing happens without a window or when the state already matches, so OnShow runs only on a
    // real hide-to-show change.
    if (!handle_ || visible == Visible()) return;
    if (visible) {
        if (OnShow) Application::Guard(OnShow);
        // OnShow may have destroyed the window, so handle_ is checked again before using it.
        if (!handle_) return;
        // Centring happens only on the first show, so later shows keep the position the window was
        // moved to.
        if (!shownOnce_ && position_ == FormPosition::ScreenCenter) CenterOnScreen();
        shownOnce_ = true;
        ShowWindow(handle_, SW_SHOW);
    } else {
        ShowWindow(handle_, SW_HIDE);
    }
}

void Form::SetMenu(HMENU menu) {
    int cw = ClientWidth(), ch = ClientHeight();
    ::SetMenu(handle_, menu);
    SetClientSize(cw, ch);
}

// OnCloseQuery starts with canClose true and may set it false to cancel. A modal form is not
// hidden here: ShowModal's loop sees the result and hides it, and an already set result is kept.
void Form::Close() {
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(canClose);
    if (!canClose) return;
    if (OnClose) OnClose();
    if (modal_) {
        if (modalResult_ == mrNone) modalResult_ = mrCancel;
        return;
    }
    Hide();
    if (Application::Exists() && Application::Instance().MainForm() == this) Application::Instance().Terminate();
}

namespace {
// Names longer than the 63-character buffer are cut; the result is only compared with "Edit".
std::string ClassName(HWND h) {
    char name[64] = {0};
    GetClassNameA(h, name, sizeof name);
    return name;
}

// Depth-first in Children() order, a container before its children; containers are searched
// whether or not they have a tab stop themselves.
void CollectTabStops(const Container& c, std::vector<Control*>& out) {
    for (Control* child : c.Children()) {
        if (GetWindowLongA(child->Handle(), GWL_STYLE) & WS_TABSTOP) out.push_back(child);
        if (auto* inner = dynamic_cast<Container*>(child)) CollectTabStops(*inner, out);
    }
}
}  // namespace

Control* Form::NextInTabOrder(HWND from, bool backwards) {
    // Works on a copy so the filtering below never changes the stored tabOrder_.
    std::vector<Control*> order = tabOrder_;
    if (order.empty()) CollectTabStops(*this, order);
    std::vector<Control*> usable;
    for (Control* c : order)
        if (c->Handle() && IsWindowVisible(c->Handle()) && IsWindowEnabled(c->Handle())) usable.push_back(c);
    if (usable.empty()) return nullptr;
    int current = -1;
    for (size_t i = 0; i < usable.size(); ++i) {
        HWND h = usable[i]->Handle();
        // The last match wins; in the collected order children come after their container, so the
        // control holding the focus is found rather than its container.
        if (from == h || IsChild(h, from)) current = static_cast<int>(i);
    }
    int n = static_cast<int>(usable.size());
    // Wraps around: with n = 4, forward from 3 gives (3 + 1) % 4 = 0, backward from 0 gives (0 +
    // 3) % 4 = 3; an unknown from starts at the first or the last.
    int next = current < 0 ? (backwards ? n - 1 : 0) : (current + (backwards ? n - 1 : 1)) % n;
    return usable[static_cast<size_t>(next)];
}

bool Form::SelectNext(HWND from, bool backwards) {
    Control* next = NextInTabOrder(from, backwards);
    if (!next) return false;
    next->SetFocus();
    // An edit control reached by Tab gets all of its text selected (0 to -1).
    if (ClassName(next->Handle()) == "Edit") SendMessageA(next->Handle(), EM_SETSEL, 0, -1);
    return true;
}

bool PreTranslate(MSG& msg) {
    if (msg.message != WM_KEYDOWN || msg.wParam != VK_TAB || !msg.hwnd) return false;
    // A negative GetKeyState means the key is down; Ctrl+Tab is left to the focused control.
    if (GetKeyState(VK_CONTROL) < 0) return false;
    auto* form = dynamic_cast<Form*>(Control::FromHandle(GetAncestor(msg.hwnd, GA_ROOT)));
    if (!form) return false;
    // Tab is consumed only when the focus moved, so a form without a usable control lets it
    // through.
    return form->SelectNext(msg.hwnd, GetKeyState(VK_SHIFT) < 0);
}

namespace {
// Exactly the windows this modal session disabled, so only they are re-enabled afterwards.
struct Disabled {
    std::vector<HWND> windows;
};
BOOL CALLBACK DisableOthers(HWND h, LPARAM lp) {
    auto* self = reinterpret_cast<std::pair<HWND, Disabled*>*>(lp);
    // The modal form itself and windows already hidden or disabled are left alone, so they keep
    // their state after the modal session. Returning TRUE continues the enumeration.
    if (h != self->first && IsWindowVisible(h) && IsWindowEnabled(h)) {
        EnableWindow(h, FALSE);
        self->second->windows.push_back(h);
    }
    return TRUE;
}
}  // namespace

int Form::ShowModal() {
    // Refused while the form is already shown or already in a modal loop.
    if (Visible() || modal_) throw corekit::Error("Cannot make a visible window modal");
    Disabled disabled;
    std::pair<HWND, Disabled*> ctx{handle_, &disabled};
    EnumThreadWindows(GetCurrentThreadId(), DisableOthers, reinterpret_cast<LPARAM>(&ctx));
    modal_ = true;
    modalResult_ = mrNone;
    Show();
    Application& app = Application::Instance();
    while (modalResult_ == mrNone && handle_) {
        if (!app.HandleMessage(true)) {
            // The application is ending: hand the quit on to the outer loop.
            PostQuitMessage(0);
            modalResult_ = mrCancel;
            break;
        }
        // Hidden with no result (for example Hide called from a handler) counts as cancel,
        // otherwise the loop would wait on an invisible window.
        if (!Visible() && modalResult_ == mrNone) modalResult_ = mrCancel;
    }
    int result = modalResult_;
    // Re-enabling before hiding lets activation return to one of these windows when the form
    // disappears.
    for (HWND h : disabled.windows) EnableWindow(h, TRUE);
    if (handle_) {
        Hide();
    }
    modal_ = false;
    return result;
}

// WM_CLOSE never reaches the default handling, which would destroy the window; Close decides
// instead. WM_ACTIVATE still goes on to Dispatch after OnActivate.
void Form::WndProc(Message& m) {
    if (RunHandlers(m)) return;
    switch (m.msg) {
        case WM_CLOSE:
            Application::Guard([this] { Close(); });
            m.result = 0;
            return;
        case WM_ACTIVATE:
            if (LOWORD(m.wParam) != WA_INACTIVE && OnActivate) Application::Guard(OnActivate);
            break;
        default:
            break;
    }
    Dispatch(m);
}

}  // namespace winkit
