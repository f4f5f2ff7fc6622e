// The progress window (dialog 102) and the update callback that feeds it.
#pragma once

#include <windows.h>

#include <pallix.h>

INT_PTR CALLBACK UpdateDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Runs on whatever thread the library reports from; reaches the window only by sending messages.
void UpdateCallback(int event, void* module, UPDATING_FILEINFO_STRUCT& fileInfo);

// Appends one line (code page 949) at the end of the progress window's status list, from any thread.
void AddStatusLine(const char* line);

// Starts the update on the module of the chosen protocol, on the calling thread, which must own no window:
// the version check waits on the server for as long as the network's time-outs allow. When nothing
// starts, says so in the status list.
void StartUpdateOrReport();
