#pragma once
// Window classes of the layer's own windows.
#include <windows.h>

namespace winkit {

// Registers the class once per program (later calls with the same name do nothing), with the arrow cursor.
void RegisterWindowClass(const char* name, WNDPROC proc, UINT style = 0, HICON icon = nullptr);

}  // namespace winkit
