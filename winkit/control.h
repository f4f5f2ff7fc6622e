#pragma once
// Base of every window of the layer: one HWND owned by one object. Containers (forms, panels,
// group boxes) hold child controls and route the children's notifications back to them.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace winkit {

// Colours are COLORREF values (0x00BBGGRR). SysColor(COLOR_BTNFACE) names a system colour;
// kDefaultColor leaves the control's own look (or takes the parent's colour where that applies).
using Color = DWORD;
constexpr Color kDefaultColor = 0xFFFFFFFFu;
constexpr Color SysColor(int index) { return 0x80000000u | static_cast<Color>(index); }
COLORREF ResolveColor(Color c);

struct Font {
    std::string name = "MS Sans Serif";
    int height = -11;  // logical height as for CreateFont: negative = character height
    bool bold = false;
    Color color = kDefaultColor;  // text colour
};

enum class Align { None, Top, Bottom, Left, Right, Client };

struct Message {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result = 0;
};

class Container;

class Control {
public:
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    HWND Handle() const { return handle_; }
    Container* Parent() const { return parent_; }
    // The control that owns the window (its own or one it made, such as a spin editor's arrows), or nullptr.
    static Control* FromHandle(HWND h);

    // Control id (GWLP_ID): given in creation order from 100 within a form; SetId for a fixed one.
    int Id() const;
    void SetId(int id);

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetBounds(int left, int top, int width, int height);
    void SetWidth(int v) { SetBounds(Left(), Top(), v, Height()); }
    void SetHeight(int v) { SetBounds(Left(), Top(), Width(), v); }
    int ClientWidth() const;
    int ClientHeight() const;
    // Where the control stands in its parent's client area, as of its last move. The window's own move
    // notices keep it up to date, so reading it asks the system nothing (Left, Top, Width and Height do).
    const RECT& Placed() const { return placed_; }
    // The largest size the control may take (0: no limit); SetBounds and alignment keep within it.
    void SetMaxSize(int maxWidth, int maxHeight);

    // The WS_VISIBLE state of this window itself (a hidden parent does not change it).
    bool Visible() const;
    virtual void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }

    bool Enabled() const;
    void SetEnabled(bool enabled);

    // Window text: a button's or label's caption, an edit's text, a panel's caption.
    std::string Text() const;
    virtual void SetText(const std::string& text);
    std::string Caption() const { return Text(); }
    void SetCaption(const std::string& text) { SetText(text); }

    virtual void SetColor(Color c);
    // The colour this control paints its background with (its own or its parent's).
    COLORREF EffectiveColor() const;

    // A control without a font of its own uses its parent's.
    void SetFont(const Font& f);
    Font EffectiveFont() const;
    bool HasOwnFont() const { return ownFont_; }

    Align GetAlign() const { return align_; }
    void SetAlign(Align a);

    // The tooltip shown while the mouse rests on the control.
    void SetHint(const std::string& hint);

    // The mouse cursor over this control (IDC_HAND ...); nullptr = the class's own.
    void SetCursor(LPCSTR systemCursor);

    void SetFocus();
    void Invalidate();

    intptr_t Tag = 0;

    // Panels, group boxes and pictures are backdrops: other controls are placed on them.
    virtual bool IsBackdrop() const { return false; }

    // Called by the parent for WM_COMMAND / WM_NOTIFY / WM_CTLCOLOR* of this control.
    virtual void Command(WORD code) { (void)code; }
    virtual LRESULT Notify(NMHDR* hdr) {
        (void)hdr;
        return 0;
    }
    virtual HBRUSH CtlColor(HDC dc);

protected:
    Control() = default;
    // Creates the window as a child of parent (or top-level when parent is null).
    // A top-level window (no parent) is owned by owner.
    void Create(Container* parent, const char* className, DWORD style, DWORD exStyle, const std::string& text, int left,
                int top, int width, int height, HWND owner = nullptr);
    // Our own drawn controls: registers className (once) with an arrow cursor and proc, then creates and
    // subclasses it like a native control.
    void CreateOwnClass(Container& parent, const char* className, WNDPROC proc, int left, int top, int width,
                        int height);
    // Native controls: catch their messages (mouse clicks) before the class procedure.
    void Subclass();
    // Makes FromHandle answer c for the window until Disown; Create does it for the control's own window.
    static void Own(HWND h, Control* c);
    static void Disown(HWND h);
    virtual bool PreMessage(Message& m) {
        (void)m;
        return false;
    }
    virtual void FontChanged();
    // A sibling was moved, shown or hidden.
    virtual void SiblingsChanged() {}
    // A control joined the parent, already in its place.
    virtual void SiblingAdded(const Control& sibling) { (void)sibling; }
    HFONT FontHandle() const;
    HBRUSH BackBrush() const;

    HWND handle_ = nullptr;
    Container* parent_ = nullptr;
    Color color_ = kDefaultColor;
    Font font_;
    bool ownFont_ = false;
    Align align_ = Align::None;
    std::string hint_;
    WNDPROC oldProc_ = nullptr;
    HCURSOR cursor_ = nullptr;

private:
    friend class Container;
    static LRESULT CALLBACK SubclassProc(HWND, UINT, WPARAM, LPARAM);
    void Detach();
    void NotePlacement();
    SIZE Limited(int width, int height) const;
    mutable HBRUSH brush_ = nullptr;
    mutable COLORREF brushColor_ = 0;
    int maxWidth_ = 0, maxHeight_ = 0;
    RECT placed_{};
};

// A window that holds child controls: paints its colour, lays out aligned children and routes
// the children's notifications to them.
class Container : public Control {
public:
    ~Container() override;
    const std::vector<Control*>& Children() const { return children_; }
    bool IsBackdrop() const override { return true; }
    void Realign();
    void SetColor(Color c) override;

    // Resize the client area to the visible, unaligned children (moved so the first starts at 0,0).
    void FitToContent();
    void SetAutoSize(bool on);

    // Handler for any message of this window; return true from the handler to swallow it
    // (then m.result is the answer).
    void OnMessage(UINT msg, std::function<bool(Message&)> handler);

    int NextControlId() { return nextId_++; }

protected:
    Container() = default;
    void CreateContainer(Container* parent, const char* className, DWORD style, DWORD exStyle, const std::string& text,
                         int left, int top, int width, int height, HWND owner = nullptr);
    // The window procedure of the layer's own windows; derived classes call the base.
    virtual void WndProc(Message& m);
    // The handlers given to OnMessage; true when one swallowed the message.
    bool RunHandlers(Message& m);
    // The layer's own handling (routing to children, painting, layout).
    void Dispatch(Message& m);
    void DefaultHandler(Message& m);
    virtual void Paint(HDC dc, const RECT& client);
    void FontChanged() override;

private:
    friend class Control;
    static LRESULT CALLBACK ContainerProc(HWND, UINT, WPARAM, LPARAM);
    void AddChild(Control* c);
    void RemoveChild(Control* c);
    void ChildChanged();
    std::vector<Control*> children_;
    std::vector<std::pair<UINT, std::function<bool(Message&)>>> handlers_;
    bool autoSize_ = false;
    bool fitting_ = false;
    int nextId_ = 100;
};

}  // namespace winkit
