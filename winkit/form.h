#pragma once
// A top-level window owned by the application's window. Declare a program's window as a class
// derived from Form with its controls as members (parents before children) and bind handlers
// in the constructor.
#include <functional>
#include <string>
#include <vector>

#include "control.h"

namespace winkit {

enum class BorderStyle { None, Single, Sizeable, Dialog };
enum class FormPosition { Designed, ScreenCenter };

// Modal results.
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

class Form : public Container {
public:
    // className: the window class name other programs see (one class per form class is handy).
    explicit Form(const char* className = "WinkitForm");
    ~Form() override;

    void SetBorderStyle(BorderStyle b);
    // System menu (with its close box), minimise and maximise boxes; only with a border.
    void SetBorderIcons(bool systemMenu, bool minimize, bool maximize);
    void SetStayOnTop(bool on);
    void SetPosition(FormPosition p) { position_ = p; }
    void SetClientSize(int width, int height);
    // Centres the window on the screen: (screen - window) / 2, halves to the even neighbour.
    void CenterOnScreen();

    // Show: OnShow runs first, then the window appears (and is activated).
    void SetVisible(bool visible) override;

    // Close: OnCloseQuery may refuse; then OnClose; a modal form ends its modal loop, the main
    // form ends the application, any other form hides.
    void Close();
    int ShowModal();

    void SetMenu(HMENU menu);  // a menu bar (see MainMenu), redrawn with DrawMenuBar when its items change

    // The keyboard order of the focusable controls (Tab / Shift+Tab); by default the controls
    // with a tab stop in creation order.
    void SetTabOrder(const std::vector<Control*>& order) { tabOrder_ = order; }
    // The visible, enabled control after (or before) the one holding from, wrapping around.
    Control* NextInTabOrder(HWND from, bool backwards);
    // Moves the focus there; true if it moved.
    bool SelectNext(HWND from, bool backwards);

    std::function<void()> OnShow;
    std::function<void(bool& canClose)> OnCloseQuery;
    std::function<void()> OnClose;
    std::function<void()> OnActivate;

protected:
    void WndProc(Message& m) override;

private:
    void ApplyStyle();
    BorderStyle border_ = BorderStyle::Sizeable;
    bool sysMenu_ = true, minBox_ = true, maxBox_ = true;
    FormPosition position_ = FormPosition::Designed;
    bool shownOnce_ = false;
    bool modal_ = false;
    int modalResult_ = mrNone;
    std::vector<Control*> tabOrder_;
};

// Keyboard handling of the layer's message loops (Tab between controls); true when consumed.
bool PreTranslate(MSG& msg);

}  // namespace winkit
