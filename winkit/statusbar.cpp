#include "statusbar.h"

#include <commctrl.h>

namespace winkit {

StatusBar::StatusBar(Container& parent, int height) {
    Create(&parent, STATUSCLASSNAMEA, WS_VISIBLE | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER, 0, "", 0, 0,
           parent.ClientWidth(), height);
    Subclass();
    SetAlign(Align::Bottom);
}

void StatusBar::SetSimpleText(const std::string& text) {
    simple_ = text;
    SendMessageA(handle_, SB_SIMPLE, TRUE, 0);
    SendMessageA(handle_, SB_SETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>(text.c_str()));
}

void StatusBar::SetPanels(const std::vector<int>& widths) {
    std::vector<int> edges;
    int x = 0;
    for (size_t i = 0; i < widths.size(); ++i) {
        if (widths[i] < 0) {
            edges.push_back(-1);
            break;
        }
        x += widths[i];
        edges.push_back(x);
    }
    texts_.resize(edges.size());
    SendMessageA(handle_, SB_SIMPLE, FALSE, 0);
    SendMessageA(handle_, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
    for (size_t i = 0; i < texts_.size(); ++i)
        SendMessageA(handle_, SB_SETTEXTA, i, reinterpret_cast<LPARAM>(texts_[i].c_str()));
}

void StatusBar::SetPanelText(int panel, const std::string& text) {
    if (panel < 0) return;
    if (static_cast<size_t>(panel) >= texts_.size()) texts_.resize(static_cast<size_t>(panel) + 1);
    texts_[static_cast<size_t>(panel)] = text;
    SendMessageA(handle_, SB_SETTEXTA, static_cast<WPARAM>(panel), reinterpret_cast<LPARAM>(text.c_str()));
}

std::string StatusBar::PanelText(int panel) const {
    if (panel < 0 || static_cast<size_t>(panel) >= texts_.size()) return "";
    return texts_[static_cast<size_t>(panel)];
}

void StatusBar::SetColor(Color c) {
    Control::SetColor(c);
    SendMessageA(handle_, SB_SETBKCOLOR, 0,
                 static_cast<LPARAM>(c == kDefaultColor ? CLR_DEFAULT : ResolveColor(c)));
}

}  // namespace winkit
