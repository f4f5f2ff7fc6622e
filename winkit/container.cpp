/*
 * Implements Container, the control that holds child controls. It keeps their list, docks aligned
 * children (Realign) and can size itself to the unaligned ones (FitToContent). Its window
 * procedure first runs handlers registered through OnMessage. Then Dispatch routes WM_COMMAND,
 * WM_NOTIFY and color messages to the child control owning the sending window, paints the
 * background and realigns on resize. A change in a child comes up through ChildChanged, which
 * informs the siblings, realigns, refits and may pass the change on to this container's own
 * parent.
 */
#include "control.h"

#include <algorithm>

#include "application.h"
#include "menu.h"
#include "windowclass.h"

namespace winkit {

void Container::CreateContainer(Container* parent, const char* className, DWORD style, DWORD exStyle,
                                const std::string& text, int left, int top, int width, int height, HWND owner) {
    RegisterWindowClass(className, ContainerProc, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, Application::Instance().Icon());
    // WS_CLIPCHILDREN keeps Paint's background fill from drawing over the children.
    Create(parent, className, style | WS_CLIPCHILDREN, exStyle, text, left, top, width, height, owner);
}

// Children are cut loose, not destroyed: with parent_ cleared, their own destructors no longer
// call RemoveChild on this container.
Container::~Container() {
    for (Control* c : children_) c->parent_ = nullptr;
    children_.clear();
}

void Container::AddChild(Control* c) {
    children_.push_back(c);
    // Only the children it may concern look at the newcomer, so adding a control costs the same however many
    // stand beside it.
    for (Control* child : children_)
        if (child != c) child->SiblingAdded(*c);
}

void Container::RemoveChild(Control* c) {
    // The erase-remove drops every occurrence of c.
    children_.erase(std::remove(children_.begin(), children_.end(), c), children_.end());
}

// Handlers for the same message run in registration order until one returns true, and they all see
// the message before Dispatch does.
void Container::OnMessage(UINT msg, std::function<bool(Message&)> handler) {
    handlers_.emplace_back(msg, std::move(handler));
}

void Container::SetColor(Color c) {
    Control::SetColor(c);
    // Every child is repainted: those inheriting the color pick up the new one, and those with
    // their own color look the same as before.
    for (Control* child : children_) child->Invalidate();
}

void Container::FontChanged() {
    Control::FontChanged();
    // Only children without their own font take the change; a child container passes it on to its
    // own children in turn.
    for (Control* child : children_)
        if (!child->HasOwnFont()) child->FontChanged();
}

void Container::ChildChanged() {
    // Each child hears of the change before the layout is redone and, with auto-size on, the
    // container refits.
    for (Control* child : children_) child->SiblingsChanged();
    Realign();
    if (autoSize_) FitToContent();
}

void Container::SetAutoSize(bool on) {
    autoSize_ = on;
    if (on) FitToContent();
}

// Aligned children add only the heights of the bottom-aligned ones; the visible unaligned ones
// give a bounding box. fitting_ blocks re-entry through the resize and the parent's ChildChanged.
void Container::FitToContent() {
    if (fitting_ || !handle_) return;
    fitting_ = true;
    bool anyAligned = false;
    int minL = 0, minT = 0, maxR = 0, maxB = 0, bottoms = 0;
    bool first = true;
    for (Control* c : children_) {
        if (!c->Visible()) continue;
        if (c->GetAlign() != Align::None) {
            anyAligned = true;
            if (c->GetAlign() == Align::Bottom) bottoms += c->Height();
            continue;
        }
        int l = c->Left(), t = c->Top(), r = l + c->Width(), b = t + c->Height();
        if (first) {
            minL = l, minT = t, maxR = r, maxB = b;
            first = false;
        } else {
            minL = std::min(minL, l), minT = std::min(minT, t);
            maxR = std::max(maxR, r), maxB = std::max(maxB, b);
        }
    }
    if (!first) {
        // Without aligned children the box moves to the origin. Children at (10,20)-(110,70) and
        // (30,40)-(80,90) shift by (10,20), giving a client area of 100 by 70. With aligned
        // children the offset stays 0, so unaligned ones keep their places.
        int dx = anyAligned ? 0 : minL, dy = anyAligned ? 0 : minT;
        if (dx || dy)
            for (Control* c : children_)
                if (c->Visible() && c->GetAlign() == Align::None)
                    SetWindowPos(c->Handle(), nullptr, c->Left() - dx, c->Top() - dy, 0, 0,
                                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        int w = maxR - dx, h = maxB - dy + bottoms;
        RECT r = {0, 0, w, h};
        DWORD style = static_cast<DWORD>(GetWindowLongA(handle_, GWL_STYLE));
        DWORD ex = static_cast<DWORD>(GetWindowLongA(handle_, GWL_EXSTYLE));
        // Turns the client size into a window size; a menu bar counts only for top-level windows,
        // since child windows have no menu.
        AdjustWindowRectEx(&r, style, (!(style & WS_CHILD) && GetMenu(handle_)) ? TRUE : FALSE, ex);
        SetWindowPos(handle_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // A resize of this container changes the parent's layout, so the change climbs up through
        // every auto-sized parent.
        if (parent_) parent_->ChildChanged();
    }
    fitting_ = false;
}

// Docks aligned children in the fixed order top, bottom, left, right, client, each taking its
// strip off the remaining area. In a 300 by 200 client, a top child 30 high gets (0,0)-(300,30). A
// left child 100 wide then gets (0,30)-(100,200), and a client child fills (100,30)-(300,200).
// Children with the same alignment stack inward in list order.
void Container::Realign() {
    if (!handle_) return;
    RECT area;
    GetClientRect(handle_, &area);
    const Align order[] = {Align::Top, Align::Bottom, Align::Left, Align::Right, Align::Client};
    for (Align a : order) {
        for (Control* c : children_) {
            if (c->GetAlign() != a || !c->Visible()) continue;
            int w = c->Width(), h = c->Height();
            RECT r = area;
            switch (a) {
                case Align::Top:
                    r.bottom = r.top + h;
                    area.top += h;
                    break;
                case Align::Bottom:
                    r.top = r.bottom - h;
                    area.bottom -= h;
                    break;
                case Align::Left:
                    r.right = r.left + w;
                    area.left += w;
                    break;
                case Align::Right:
                    r.left = r.right - w;
                    area.right -= w;
                    break;
                default:
                    break;
            }
            // The area was already reduced by the child's own width or height, so a maximum size
            // that caps the strip gives no room back to later children.
            SIZE size = c->Limited(std::max(0, static_cast<int>(r.right - r.left)),
                                   std::max(0, static_cast<int>(r.bottom - r.top)));
            SetWindowPos(c->Handle(), nullptr, r.left, r.top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
}

// The only background fill, since WM_ERASEBKGND draws nothing.
void Container::Paint(HDC dc, const RECT& client) { FillRect(dc, &client, BackBrush()); }

namespace {
// The control a child window belongs to: the window itself or one of its parents (the edit
// field inside a combo box reports through the combo box).
Control* OwningControl(HWND h, HWND stop) {
    while (h && h != stop) {
        if (Control* c = Control::FromHandle(h)) return c;
        h = GetParent(h);
    }
    return nullptr;
}
}  // namespace

void Container::DefaultHandler(Message& m) { m.result = DefWindowProcA(handle_, m.msg, m.wParam, m.lParam); }

void Container::WndProc(Message& m) {
    // When a registered handler reports the message done, Dispatch and the default handler never
    // see it.
    if (RunHandlers(m)) return;
    Dispatch(m);
}

bool Container::RunHandlers(Message& m) {
    for (size_t i = 0; i < handlers_.size(); ++i) {
        if (handlers_[i].first != m.msg) continue;
        bool done = false;
        // The handler is copied before it runs, so one that registers further handlers, perhaps
        // reallocating handlers_, still runs from a valid copy; the index loop also reaches
        // handlers added meanwhile.
        auto handler = handlers_[i].second;
        Application::Guard([&] { done = handler(m); });
        if (done) return true;
    }
    return false;
}

void Container::Dispatch(Message& m) {
    switch (m.msg) {
        case WM_COMMAND:
            // A nonzero lParam is a control's window, and the notification code in the high word
            // goes to the owning control. A zero lParam with high word 0 is a menu command;
            // accelerators, with high word 1, are not dispatched.
            if (m.lParam) {
                if (Control* c = OwningControl(reinterpret_cast<HWND>(m.lParam), handle_)) {
                    WORD code = HIWORD(m.wParam);
                    Application::Guard([c, code] { c->Command(code); });
                }
            } else if (HIWORD(m.wParam) == 0) {
                UINT id = LOWORD(m.wParam);
                Application::Guard([id] { MenuItem::Dispatch(id); });
            }
            m.result = 0;
            return;
        case WM_NOTIFY: {
            NMHDR* hdr = reinterpret_cast<NMHDR*>(m.lParam);
            // Only a notification from a known child returns that control's result; any other
            // falls through to the default handler.
            if (Control* c = OwningControl(hdr->hwndFrom, handle_)) {
                LRESULT r = 0;
                Application::Guard([&] { r = c->Notify(hdr); });
                m.result = r;
                return;
            }
            break;
        }
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORLISTBOX:
            if (Control* c = OwningControl(reinterpret_cast<HWND>(m.lParam), handle_)) {
                HBRUSH b = c->CtlColor(reinterpret_cast<HDC>(m.wParam));
                // A null brush from the child means default coloring, so the message goes on to
                // the default handler.
                if (b) {
                    m.result = reinterpret_cast<LRESULT>(b);
                    return;
                }
            }
            break;
        case WM_ERASEBKGND:
            // Reports the background as erased without drawing; WM_PAINT fills it, so it is not
            // filled twice.
            m.result = 1;
            return;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(handle_, &ps);
            RECT rc;
            GetClientRect(handle_, &rc);
            // Paint gets the whole client rectangle; BeginPaint limits the drawing to the invalid
            // part.
            Paint(dc, rc);
            EndPaint(handle_, &ps);
            m.result = 0;
            return;
        }
        case WM_SIZE:
            // After realigning, the message still goes on to the default handler.
            Realign();
            break;
        case WM_SETTEXT:
            DefaultHandler(m);
            InvalidateRect(handle_, nullptr, TRUE);
            return;
        default:
            break;
    }
    DefaultHandler(m);
}

LRESULT CALLBACK Container::ContainerProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // WM_NCCREATE is the first message carrying the creation pointer that Create passes. Mapping
    // the handle here lets the messages sent before CreateWindowExA returns, such as WM_CREATE,
    // reach the object.
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
        auto* self = static_cast<Control*>(cs->lpCreateParams);
        if (self) {
            self->handle_ = h;
            Own(h, self);
        }
    }
    // Only containers are made with this procedure.
    auto* self = static_cast<Container*>(Control::FromHandle(h));
    if (!self) return DefWindowProcA(h, msg, wp, lp);
    // Keeps placed_ current on every move or resize, before the container's own handling.
    if (msg == WM_WINDOWPOSCHANGED) self->NotePlacement();
    if (msg == WM_NCDESTROY) {
        // Last message of the window: the map entry goes, and handle_ is cleared so later calls on
        // the object find no window.
        Disown(h);
        self->handle_ = nullptr;
        return DefWindowProcA(h, msg, wp, lp);
    }
    Message m{msg, wp, lp, 0};
    self->WndProc(m);
    return m.result;
}

}  // namespace winkit
