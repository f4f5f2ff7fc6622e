// The retry window (dialog 103): RETRY, CANCEL and a ten-second countdown after a failed update.
#pragma once

#include <windows.h>

INT_PTR CALLBACK RetryDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Runs the retry window modally over the progress window, on the calling thread (the worker that
// reported the failure), and returns when it has gone: true when RETRY or the countdown's end chose to
// run the update again, which is then the caller's to start.
bool RetryChosenInRetryWindow();
