// The notification icon, its menu, and showing and hiding the main window and the programs' windows.
#include <cstdlib>

#include "mainform.h"
#include "traymessage.h"

namespace {

HWND HandleOfText(const std::string& text) {
  return reinterpret_cast<HWND>(static_cast<uintptr_t>(std::strtoull(text.c_str(), nullptr, 10)));
}

HICON AppIcon() { return winkit::Application::Instance().Icon(); }

}  // namespace

bool TForm1::Ic(int kind, HICON icon) {
  winkit::TrayIcon tray(Handle(), 1, kTrayMessage, icon, "Stavrun!");
  switch (kind) {
    case 1:
      return tray.Add();
    case 2:
      return tray.Delete();
    case 3:
      return tray.Modify();
    default:
      return false;
  }
}

void TForm1::TrayIconMessage(winkit::Message& m) {
  POINT cursor{};
  GetCursorPos(&cursor);
  switch (static_cast<UINT>(m.lParam)) {
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
      N1233Click();
      break;
    case WM_RBUTTONUP:
      // Without the foreground the menu would not close when the user clicks elsewhere.
      SetForegroundWindow(Handle());
      PopupMenu1.Popup(cursor.x, cursor.y);
      PostMessageA(Handle(), WM_NULL, 0, 0);
      break;
    default:
      break;
  }
}

bool TForm1::SysCommandMessage(winkit::Message& m) {
  // The low four bits of the command are the system's own.
  if ((m.wParam & 0xFFF0) != SC_MINIMIZE) return false;
  // Minimised, a borderless window without a taskbar button could not be found again: hide it instead.
  ShowWindow(Handle(), SW_HIDE);
  m.result = 0;
  return true;
}

void TForm1::N1233Click() {
  if (listbox1.Selected() > 0) listbox1.Select(0);
  // The window system's own calls: showing through the form would run the start-up sequence again.
  if (IsWindowVisible(Handle()))
    ShowWindow(Handle(), SW_HIDE);
  else
    ShowWindow(Handle(), SW_SHOWNORMAL);
  for (const std::string& handle : mainwindows) ShowWindow(HandleOfText(handle), SW_HIDE);
}

void TForm1::MinimiserClick() {
  for (const std::string& handle : mainwindows) ShowWindow(HandleOfText(handle), SW_HIDE);
  ShowWindow(Handle(), SW_HIDE);
}

void TForm1::SpeedButton2Click() {
  for (const std::string& handle : mainwindows) {
    ShowWindow(HandleOfText(handle), SW_SHOWNORMAL);
    ShowWindow(HandleOfText(handle), SW_RESTORE);
  }
}

void TForm1::Timer6Timer() {
  try {
    // The icon comes back after the notification area lost it (a restarted shell).
    Ic(2, AppIcon());
    Ic(1, AppIcon());
  } catch (...) {
    writelog("updateico error");
  }
}
