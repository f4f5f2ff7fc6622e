#pragma once
// A notification-area icon: the shell record in its first (88-byte on 32 bits) form, filled
// anew for every call. The callback message reaches the owner window with the mouse message
// in lParam; the owner form handles it (Container::OnMessage or its WndProc).
#include <windows.h>
#include <shellapi.h>

#include <string>

namespace winkit {

class TrayIcon {
public:
    // At most 63 characters of the tip are shown.
    TrayIcon(HWND owner, UINT id, UINT callbackMessage, HICON icon, const std::string& tip);

    // The shell's success flag.
    bool Add() const;
    bool Modify() const;
    bool Delete() const;

    NOTIFYICONDATAA Record() const;

private:
    bool Call(DWORD command) const;
    HWND owner_;
    UINT id_;
    UINT message_;
    HICON icon_;
    std::string tip_;
};

}  // namespace winkit
