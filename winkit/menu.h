#pragma once
// Menus: a pop-up menu opened at a point and a menu bar. A chosen item reaches the form as
// WM_COMMAND with the item's id and runs its OnClick there; other programs can post that
// WM_COMMAND to the owner form to choose an item.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace winkit {

class Form;

class MenuItem {
public:
    // bar: the window whose menu bar holds the item (it is redrawn when the item changes), else null.
    MenuItem(HMENU menu, HWND bar, UINT id, const std::string& caption);
    ~MenuItem();
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    UINT Id() const { return id_; }
    const std::string& Caption() const { return caption_; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    void SetDefault();  // shown in bold; the menu's default item
    std::function<void()> OnClick;
    void Click();  // runs OnClick (errors propagate to the caller)

    // Dispatch of a WM_COMMAND menu id; true when an item of this program has the id.
    static bool Dispatch(UINT id);

private:
    HMENU menu_;
    HWND bar_;
    UINT id_;
    std::string caption_;
    bool enabled_ = true;
};

class MenuBase {
public:
    MenuBase(const MenuBase&) = delete;
    MenuBase& operator=(const MenuBase&) = delete;
    virtual ~MenuBase();
    HMENU Handle() const { return menu_; }
    // Caption "-" adds a separator. id 0 takes the next free id.
    MenuItem& Add(const std::string& caption, std::function<void()> onClick = nullptr, UINT id = 0);
    MenuItem& Item(int index) { return *items_.at(static_cast<size_t>(index)); }
    int Count() const { return static_cast<int>(items_.size()); }

protected:
    MenuBase(HMENU menu, HWND bar) : menu_(menu), bar_(bar) {}
    HMENU menu_;
    HWND bar_;
    std::vector<std::unique_ptr<MenuItem>> items_;
};

class PopupMenu : public MenuBase {
public:
    explicit PopupMenu(Form& owner);
    // Opens the menu at the screen point; returns when it closes (the chosen item's WM_COMMAND
    // is then waiting for the owner form).
    void Popup(int x, int y);

private:
    Form& owner_;
};

class MainMenu : public MenuBase {
public:
    explicit MainMenu(Form& owner);  // becomes the form's menu bar
    ~MainMenu() override;

private:
    Form& owner_;
};

}  // namespace winkit
