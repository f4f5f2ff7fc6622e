#include "windowclass.h"

#include <set>
#include <string>

namespace winkit {

// Each name is registered only on its first call. The static set remembers names across calls, so
// later styles, procedures or icons given for that name are ignored.
void RegisterWindowClass(const char* name, WNDPROC proc, UINT style, HICON icon) {
    static std::set<std::string> registered;
    if (!registered.insert(name).second) return;
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hIcon = icon;
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.lpszClassName = name;
    RegisterClassExA(&wc);
}

}  // namespace winkit
