#pragma once
// The plain controls: panel, group box, label, edit, memo, button, check box, image.
#include <functional>
#include <string>
#include <vector>

#include "control.h"

namespace winkit {

enum class TextAlign { Left, Center, Right };  // of a panel's caption
enum class Bevel { None, Raised, Lowered };

class Panel : public Container {
public:
    explicit Panel(Container& parent, int left = 0, int top = 0, int width = 185, int height = 41);
    void SetBevel(Bevel b);
    void SetBorder(bool singleBorder);
    void SetAlignment(TextAlign a);
    void SetText(const std::string& text) override;
    // Mouse button pressed on the panel's own surface: button (MK_LBUTTON...), x, y.
    std::function<void(int button, int x, int y)> OnMouseDown;

    // Lets the window follow the mouse as if its caption were dragged (the 0xF012 system command).
    static void DragWindow(HWND window);

protected:
    void WndProc(Message& m) override;
    void Paint(HDC dc, const RECT& client) override;

private:
    Bevel bevel_ = Bevel::Raised;
    TextAlign alignment_ = TextAlign::Center;
};

class GroupBox : public Container {
public:
    explicit GroupBox(Container& parent, int left = 0, int top = 0, int width = 185, int height = 105,
                      const std::string& caption = "");
    void SetText(const std::string& text) override;

protected:
    void Paint(HDC dc, const RECT& client) override;
};

// A one-line caption. With auto-size (the default) it takes the width of its text, but never reaches
// over a sibling that starts to its right on the same line: a caption too wide for its place is cut
// at its own right edge rather than drawn over the field beside it.
class Label : public Control {
public:
    explicit Label(Container& parent, int left = 0, int top = 0, const std::string& caption = "");
    void SetText(const std::string& text) override;
    void SetAutoSize(bool on);
    // Text drawn straight over whatever lies below (a picture).
    void SetTransparent(bool on);
    HBRUSH CtlColor(HDC dc) override;

protected:
    void FontChanged() override;
    void SiblingsChanged() override { Fit(); }
    void SiblingAdded(const Control& sibling) override;

private:
    void Measure();
    void Fit();
    // Whether the sibling starts to the right of this label, on its line.
    bool StandsToTheRight(const Control& sibling) const;
    int RoomToTheRight() const;
    bool autoSize_ = true;
    bool transparent_ = false;
    // The text's size in the label's font, measured when the text or the font changes.
    bool measured_ = false;
    SIZE textSize_{0, 0};
};

class Edit : public Control {
public:
    explicit Edit(Container& parent, int left = 0, int top = 0, int width = 121, int height = 21,
                  const std::string& text = "");
    void SetReadOnly(bool on);
    void SetBorder(bool on);
    std::function<void()> OnChange;  // every change of the text, typed or set
    std::function<void()> OnClick;   // left mouse click into the field
    std::function<void()> OnExit;    // the field lost the focus
    void Command(WORD code) override;
    HBRUSH CtlColor(HDC dc) override;

protected:
    Edit(Container& parent, int left, int top, int width, int height, const std::string& text, DWORD style);
    bool PreMessage(Message& m) override;
};

class Memo : public Edit {
public:
    explicit Memo(Container& parent, int left = 0, int top = 0, int width = 185, int height = 89);
    void SetLines(const std::vector<std::string>& lines);
};

class Button : public Control {
public:
    explicit Button(Container& parent, int left = 0, int top = 0, int width = 75, int height = 25,
                    const std::string& caption = "");
    std::function<void()> OnClick;
    // Runs OnClick as a user's click would (errors propagate to the caller).
    void Click();
    void Command(WORD code) override;

protected:
    Button(Container& parent, int left, int top, int width, int height, const std::string& caption, DWORD style);
};

// A tool-bar style button: it is not in the keyboard order and a click leaves the keyboard focus
// where it was, so it acts on whatever the user was working in.
class SpeedButton : public Button {
public:
    explicit SpeedButton(Container& parent, int left = 0, int top = 0, int width = 23, int height = 22,
                         const std::string& caption = "");

protected:
    bool PreMessage(Message& m) override;

private:
    bool tracking_ = false;
};

class CheckBox : public Control {
public:
    explicit CheckBox(Container& parent, int left = 0, int top = 0, int width = 97, int height = 17,
                      const std::string& caption = "");
    bool Checked() const;
    // A change of state runs OnClick, as a click by the user does.
    void SetChecked(bool on);
    std::function<void()> OnClick;
    void Command(WORD code) override;
    HBRUSH CtlColor(HDC dc) override;
};

// A picture: a bitmap stretched over the control, or the control's colour when it has none.
class Image : public Control {
public:
    explicit Image(Container& parent, int left = 0, int top = 0, int width = 105, int height = 105);
    ~Image() override;
    void SetBitmap(HBITMAP bitmap);       // takes ownership
    bool LoadResource(const char* name);  // a bitmap resource of the exe
    bool IsBackdrop() const override { return true; }

private:
    static LRESULT CALLBACK ImageProc(HWND, UINT, WPARAM, LPARAM);
    HBITMAP bitmap_ = nullptr;
};

}  // namespace winkit
