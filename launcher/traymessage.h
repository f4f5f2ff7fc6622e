#pragma once
#include <windows.h>

// The message the notification icon sends the main window, the mouse message in its second parameter.
constexpr UINT kTrayMessage = WM_USER + 1;
