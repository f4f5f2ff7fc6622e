/*
 * Keeps a program-wide map from command id to MenuItem: each item enters it on construction and
 * leaves on destruction, and Dispatch looks up a WM_COMMAND id there and runs OnClick when the
 * item is enabled. MenuBase owns its items and its HMENU; Add takes an id, appends the Windows
 * item and redraws a menu bar. MainMenu attaches itself to a form and detaches in its destructor.
 */
#include "menu.h"

#include <map>

#include "application.h"
#include "coreerror.h"
#include "form.h"

namespace winkit {

namespace {
std::map<UINT, MenuItem*>& Items() {
    static std::map<UINT, MenuItem*> items;
    return items;
}
UINT g_nextId = 40000;

// A wanted id must be free or it throws. Id 0 takes the counter, skipping ids taken explicitly:
// with 40000 and 40001 taken, 40002 is returned and the counter moves to 40003; ids are never
// handed out again.
UINT TakeId(UINT wanted) {
    if (wanted) {
        if (Items().count(wanted)) throw corekit::Error("Menu id " + std::to_string(wanted) + " is taken");
        return wanted;
    }
    while (Items().count(g_nextId)) ++g_nextId;
    return g_nextId++;
}
}  // namespace

MenuItem::MenuItem(HMENU menu, HWND bar, UINT id, const std::string& caption)
    : menu_(menu), bar_(bar), id_(id), caption_(caption) {
    Items()[id_] = this;
}

MenuItem::~MenuItem() { Items().erase(id_); }

// The stored flag is what Dispatch checks; the grey state only shows it.
void MenuItem::SetEnabled(bool on) {
    enabled_ = on;
    EnableMenuItem(menu_, id_, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
    if (bar_) DrawMenuBar(bar_);
}

void MenuItem::SetDefault() { SetMenuDefaultItem(menu_, id_, FALSE); }

void MenuItem::Click() {
    if (OnClick) OnClick();
}

bool MenuItem::Dispatch(UINT id) {
    auto it = Items().find(id);
    if (it == Items().end()) return false;
    // A disabled item does nothing, also when its command arrives from outside.
    if (it->second->enabled_) it->second->Click();
    return true;
}

MenuBase::~MenuBase() {
    // Items leave the registry before the menu they point into is destroyed.
    items_.clear();
    if (menu_) DestroyMenu(menu_);
}

MenuItem& MenuBase::Add(const std::string& caption, std::function<void()> onClick, UINT id) {
    id = TakeId(id);
    // A separator still takes an id and a MenuItem, so Item(index) follows menu positions.
    if (caption == "-")
        AppendMenuA(menu_, MF_SEPARATOR, id, nullptr);
    else
        AppendMenuA(menu_, MF_STRING, id, caption.c_str());
    items_.push_back(std::make_unique<MenuItem>(menu_, bar_, id, caption));
    items_.back()->OnClick = std::move(onClick);
    // A menu bar is laid out anew only when asked: until then a new item is neither drawn nor counted in
    // the window's frame.
    if (bar_) DrawMenuBar(bar_);
    return *items_.back();
}

PopupMenu::PopupMenu(Form& owner) : MenuBase(CreatePopupMenu(), nullptr), owner_(owner) {}

void PopupMenu::Popup(int x, int y) {
    TrackPopupMenu(menu_, TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, 0, owner_.Handle(), nullptr);
}

MainMenu::MainMenu(Form& owner) : MenuBase(CreateMenu(), owner.Handle()), owner_(owner) { owner_.SetMenu(menu_); }

// Runs before MenuBase destroys the HMENU, so the form never keeps a destroyed menu as its bar.
MainMenu::~MainMenu() {
    if (owner_.Handle()) ::SetMenu(owner_.Handle(), nullptr);
}

}  // namespace winkit
