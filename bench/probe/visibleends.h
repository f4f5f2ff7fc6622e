#pragma once
// The ends a user waits for, read from the program's windows as they show them, and the wait for one.
#include <windows.h>

#include <functional>
#include <string>

namespace benchprobe {

// Asks done() every stepMs until it holds; returns Now() at that moment, or -1 once timeoutSeconds passed.
double WaitFor(const std::function<bool()>& done, double timeoutSeconds, int stepMs = 50);

// The first top-level window of the process with that class (and title, when given), found without asking
// the program anything: a busy program's window is found all the same.
HWND ProgramWindow(DWORD pid, const std::string& cls, const std::string& title = "");

// Items in the first combo box of the window (0 while it does not answer).
int ComboItems(HWND window);
// The text of one part of the window's status bar.
std::string StatusLine(HWND window, int part);
// A control of the window with that text (and class, when given) is on the screen: it and every window
// it lies on are visible.
bool ControlShown(HWND window, const std::string& text, const std::string& cls = "");
// A file exists (one that a program started at the end writes, say).
bool FileThere(const std::string& path);

// Waits for the window to answer a message (or to be gone); returns Now() at that moment, or -1 when it
// left the message unanswered for timeoutSeconds.
double Answering(HWND window, double timeoutSeconds);

// Sends a click to a button and waits for the program to have handled it; returns Now() at that moment,
// or -1 when it took longer than timeoutSeconds.
double ClickHandled(HWND button, double timeoutSeconds);

}  // namespace benchprobe
