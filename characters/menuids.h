#pragma once
// Command ids of the notification menu's items (the WM_COMMAND an item sends to the main window).
enum DorrowMenuId : unsigned {
  kMenuShow = 101,
  kMenuHide = 102,
  kMenuRunAutoreset = 103,
  kMenuStopAutoreset = 104,
  kMenuExit = 105,
  kMenuAbout = 110,
};
// The notification icon's callback message.
constexpr unsigned WM_TRAYICON = 0x0400 + 1;
