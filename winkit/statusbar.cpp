/*
 * A status bar that neither places nor sizes itself; the layer's bottom alignment lays it out. It
 * shows either one simple text or a row of panels, and each call switches the form with SB_SIMPLE.
 */
#include "statusbar.h"

#include <commctrl.h>
#include <uxtheme.h>

namespace winkit {

StatusBar::StatusBar(Container& parent, int height) {
    // CCS_NORESIZE and CCS_NOPARENTALIGN stop the control from moving itself, which leaves its
    // placement to SetAlign.
    Create(&parent, STATUSCLASSNAMEA, WS_VISIBLE | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER, 0, "", 0, 0,
           parent.ClientWidth(), height);
    Subclass();
    // A visual theme would draw its own colours in place of the ones the program sets.
    SetWindowTheme(handle_, L" ", L" ");
    SetAlign(Align::Bottom);
}

void StatusBar::SetSimpleText(const std::string& text) {
    SendMessageA(handle_, SB_SIMPLE, TRUE, 0);
    SendMessageA(handle_, SB_SETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>(text.c_str()));
}

void StatusBar::SetPanels(const std::vector<int>& widths) {
    std::vector<int> edges;
    int x = 0;
    // Widths become cumulative right edges: {100, 50, -1} gives {100, 150, -1}. The first negative
    // width ends the list and runs to the right edge; any widths after it are dropped.
    for (size_t i = 0; i < widths.size(); ++i) {
        if (widths[i] < 0) {
            edges.push_back(-1);
            break;
        }
        x += widths[i];
        edges.push_back(x);
    }
    SendMessageA(handle_, SB_SIMPLE, FALSE, 0);
    SendMessageA(handle_, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
}

void StatusBar::SetPanelText(int panel, const std::string& text) {
    if (panel < 0) return;
    SendMessageA(handle_, SB_SETTEXTA, static_cast<WPARAM>(panel), reinterpret_cast<LPARAM>(text.c_str()));
}

void StatusBar::SetColor(Color c) {
    Control::SetColor(c);
    // CLR_DEFAULT brings back the system background.
    SendMessageA(handle_, SB_SETBKCOLOR, 0, static_cast<LPARAM>(c == kDefaultColor ? CLR_DEFAULT : ResolveColor(c)));
}

}  // namespace winkit
