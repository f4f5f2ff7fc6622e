// drevan's own windows and the message boxes it and the library show, found and worked from the
// test process on top of the window driver: texts are read with the wide messages, so Korean texts
// arrive whole whatever the test's code page.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "resource.h"  // drevan's own dialog and control ids
#include "windriver.h"

namespace drevantest {

using windriver::Utf8;
using windriver::WaitUntil;
using windriver::Wide;

struct Box {
  HWND window = nullptr;
  std::wstring caption;
  std::wstring text;
};

// Windows are looked for in a running process given by its handle: once it has ended, its id may name
// another program, whose windows are not its own.
// The progress window (IDD_PROGRESS) of the process, once it shows.
HWND WaitForProgressWindow(HANDLE process, DWORD timeoutMs);
// The retry window (IDD_RETRY) of the process, once it shows.
HWND WaitForRetryWindow(HANDLE process, DWORD timeoutMs);
// The next message box of the process (a dialog with an OK button and no control of drevan's own).
Box WaitForBox(HANDLE process, DWORD timeoutMs);
// Presses OK on a message box.
void AnswerBox(const Box& box);
// The message boxes the process shows until done() holds, each answered with OK, in order.
std::vector<Box> AnswerBoxesUntil(HANDLE process, const std::function<bool()>& done, DWORD timeoutMs);
// The same for a caller that knows the process by its id only (and must know that the id still names it).
HWND WaitForProgressWindow(DWORD pid, DWORD timeoutMs);
HWND WaitForRetryWindow(DWORD pid, DWORD timeoutMs);
std::vector<Box> AnswerBoxesUntil(DWORD pid, const std::function<bool()>& done, DWORD timeoutMs);
// Every visible top-level window of the process (its dialogs and boxes).
std::vector<HWND> VisibleWindows(HANDLE process);

std::wstring WindowText(HWND window);
std::wstring ControlText(HWND dialog, int id);
std::vector<std::wstring> ListLines(HWND dialog, int id);
int ProgressPosition(HWND dialog, int id);
bool ControlEnabled(HWND dialog, int id);
// A click on a button of the dialog.
void Click(HWND dialog, int id);
// A key press delivered to the window that has the focus in the dialog's thread.
void PressKey(HWND dialog, UINT virtualKey);
// Asks a window to close (as the close button or Alt+F4 do).
void RequestClose(HWND window);
// Wait until a window's thread has handled every message posted so far to the window and its controls
// (the keys of PressKey, clicks): a mark is posted behind them and awaited, since a thread handles its
// posted messages in order. False when the window went away first, or on timeout.
// The progress window's mark is item data on a line of its status list (which must hold one); drevan
// does not use it and nobody sees it.
bool WaitForProgressWindowToCatchUp(HWND progress, DWORD timeoutMs);
// The retry window's mark is a Tab, which moves the focus from one button to the other.
bool WaitForRetryWindowToCatchUp(HWND retry, DWORD timeoutMs);
// Whether the window's thread answers a message within timeoutMs.
bool Answers(HWND window, DWORD timeoutMs);

}  // namespace drevantest
