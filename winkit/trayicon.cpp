/*
 * Builds a fresh first-form shell icon record for each add, modify or delete request, from the
 * stored owner, id, message, icon and tip.
 */
#include "trayicon.h"

#include <shellapi.h>

#include <cstring>

namespace winkit {

#if defined(_WIN32) && !defined(_WIN64)
static_assert(NOTIFYICONDATAA_V1_SIZE == 88, "first form of the icon record is 88 bytes");
#endif

TrayIcon::TrayIcon(HWND owner, UINT id, UINT callbackMessage, HICON icon, const std::string& tip)
    : owner_(owner), id_(id), message_(callbackMessage), icon_(icon), tip_(tip) {}

NOTIFYICONDATAA TrayIcon::Record() const {
    NOTIFYICONDATAA d;
    std::memset(&d, 0, sizeof d);
    // Passing the first form's size makes the shell read only that form's fields.
    d.cbSize = NOTIFYICONDATAA_V1_SIZE;
    d.hWnd = owner_;
    d.uID = id_;
    d.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    d.uCallbackMessage = message_;
    d.hIcon = icon_;
    // The first form of the record has a 64-byte tip.
    std::strncpy(d.szTip, tip_.c_str(), 63);
    return d;
}

bool TrayIcon::Call(DWORD command) const {
    NOTIFYICONDATAA d = Record();
    return Shell_NotifyIconA(command, &d) != FALSE;
}

bool TrayIcon::Add() const { return Call(NIM_ADD); }
bool TrayIcon::Modify() const { return Call(NIM_MODIFY); }
bool TrayIcon::Delete() const { return Call(NIM_DELETE); }

}  // namespace winkit
