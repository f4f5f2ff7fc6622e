#pragma once
// Drives the windows of a program under test, in this process or another one: finds top-level
// windows and controls, reads texts with the wide messages (so any code page reads right),
// clicks buttons and menu items by posted messages (a modal box opened by the click does not
// block the caller), reads list views, status bars and message boxes.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace windriver {

// Polls cond every stepMs until it holds or timeoutMs passed; true when it held.
bool WaitUntil(const std::function<bool()>& cond, int timeoutMs, int stepMs = 25);

// ---- top-level windows
std::vector<HWND> TopWindows(DWORD pid);  // every top-level window of the process, Z order
// First top-level window of pid whose title and/or class equal the given ones (empty = any).
HWND FindWindowOf(DWORD pid, const std::string& title, const std::string& cls = "");
HWND WaitForWindow(DWORD pid, const std::string& title, const std::string& cls, int timeoutMs);
// Same, also requiring the window to be visible.
HWND WaitForVisibleWindow(DWORD pid, const std::string& title, const std::string& cls, int timeoutMs);
DWORD ProcessOf(HWND h);

// ---- children (all descendants, in the order EnumChildWindows gives)
std::vector<HWND> Children(HWND parent);
HWND ChildById(HWND parent, int id);
HWND ChildByClass(HWND parent, const std::string& cls, int index = 0);
HWND ChildByText(HWND parent, const std::string& text, const std::string& cls = "");

// ---- texts
std::wstring GetTextW(HWND h);
std::string GetText(HWND h);      // UTF-8
std::string GetTextAnsi(HWND h);  // the system's ANSI code page
std::string ClassName(HWND h);
std::string Utf8(const std::wstring& w);
std::wstring Wide(const std::string& utf8);

// ---- state
bool IsVisible(HWND h);
bool IsIconic(HWND h);
bool IsEnabled(HWND h);
RECT WindowRect(HWND h);  // screen coordinates
RECT ClientRectOf(HWND h);

// ---- actions (all posted unless said otherwise)
void SetEditText(HWND edit, const std::string& utf8);  // sent: the edit's change notice runs
void Click(HWND button);                               // BM_CLICK
void Command(HWND window, int id);                     // WM_COMMAND(id, 0): a menu item
void Post(HWND window, UINT msg, WPARAM wp = 0, LPARAM lp = 0);
void Close(HWND window);      // WM_CLOSE
void CancelMenu(HWND owner);  // WM_CANCELMODE: closes an open menu
bool IsChecked(HWND checkbox);

// ---- list view (report style), also of another process
int ListViewCount(HWND lv);
std::string ListViewText(HWND lv, int item, int sub);  // sub 0 = caption
std::vector<std::vector<std::string>> ListViewRows(HWND lv, int columns);
int ListViewSelected(HWND lv);                      // -1 when none
void ListViewSelect(HWND lv, int item);             // selects and focuses (notifies the owner)
std::vector<std::string> ListViewColumns(HWND lv);  // header texts

// ---- status bar, combo box, progress bar
std::string StatusText(HWND sb, int part);  // the simple text in simple mode
int ComboCount(HWND cb);
std::string ComboItem(HWND cb, int index);
int ComboSelected(HWND cb);
void ComboSelect(HWND cb, int index);              // selects and notifies the owner
void ComboType(HWND cb, const std::string& utf8);  // sets the text as typed and notifies
int ProgressPos(HWND pb);
int ProgressMax(HWND pb);

// ---- message boxes (#32770)
HWND FindMessageBox(DWORD pid, const std::string& caption, int timeoutMs);
std::vector<HWND> MessageBoxes(DWORD pid);  // every visible #32770 of the process
std::string MessageBoxText(HWND box);       // the static text (id 0xFFFF)
void PressButton(HWND box, int id);         // IDOK, IDCANCEL, ...

}  // namespace windriver
