/*
 * Wraps a smooth progress bar whose range is always 0..max_, with progress_ kept in that range by
 * SetMax and SetProgress. kDefaultColor restores the control's own colours through CLR_DEFAULT.
 */
#include "gauge.h"

#include <commctrl.h>
#include <uxtheme.h>

#include <algorithm>

namespace winkit {

Gauge::Gauge(Container& parent, int left, int top, int width, int height, bool vertical) {
    Create(&parent, PROGRESS_CLASSA, WS_VISIBLE | PBS_SMOOTH | (vertical ? PBS_VERTICAL : 0), 0, "", left, top, width,
           height);
    Subclass();
    // A visual theme would draw its own colours in place of the ones the program sets.
    SetWindowTheme(handle_, L" ", L" ");
    SendMessageA(handle_, PBM_SETRANGE32, 0, max_);
}

// A negative maximum becomes 0, and the progress is clamped again: progress 80 with SetMax(50)
// becomes 50.
void Gauge::SetMax(int max) {
    max_ = std::max(0, max);
    SendMessageA(handle_, PBM_SETRANGE32, 0, max_);
    SetProgress(progress_);
}

void Gauge::SetProgress(int progress) {
    // With max 100, 150 becomes 100 and -5 becomes 0.
    progress_ = std::max(0, std::min(max_, progress));
    SendMessageA(handle_, PBM_SETPOS, static_cast<WPARAM>(progress_), 0);
}

void Gauge::SetColor(Color background) {
    Control::SetColor(background);
    SendMessageA(handle_, PBM_SETBKCOLOR, 0,
                 static_cast<LPARAM>(background == kDefaultColor ? CLR_DEFAULT : ResolveColor(background)));
}

void Gauge::SetBarColor(Color bar) {
    SendMessageA(handle_, PBM_SETBARCOLOR, 0,
                 static_cast<LPARAM>(bar == kDefaultColor ? CLR_DEFAULT : ResolveColor(bar)));
}

}  // namespace winkit
