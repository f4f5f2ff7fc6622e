#include "retrydialog.h"

#include <stdio.h>

#include "progressdialog.h"
#include "resource.h"
#include "state.h"
#include "targetprogram.h"
#include "texts.h"

namespace {

const UINT_PTR kCountdownTimer = 2;
const UINT kTickMs = 1000;
const int kCountdownSeconds = 10;

// Marks a retry window whose restart has begun. The library's message boxes shown during the
// restart run their own message loop on this thread, which still delivers clicks and ticks here;
// none of them may start a second update.
bool RestartBegun(HWND dialog) { return GetWindowLongPtrA(dialog, DWLP_USER) != 0; }

void RestartUpdate(HWND dialog) {
  if (RestartBegun(dialog)) return;
  SetWindowLongPtrA(dialog, DWLP_USER, 1);
  KillTimer(dialog, kCountdownTimer);
  EnableWindow(GetDlgItem(dialog, IDC_RETRY), FALSE);
  EnableWindow(GetDlgItem(dialog, IDC_CANCEL_UPDATE), FALSE);
  StartUpdateOrReport();
  EndDialog(dialog, 0);
}

void Timer2Timer(HWND dialog) {
  if (RestartBegun(dialog)) return;
  --RetrySecondsLeft;
  char text[64];
  snprintf(text, sizeof text, "PLEASE CHOOSE WITH IN %d SECOND(S)", RetrySecondsLeft);
  SetDlgItemTextA(dialog, IDC_COUNTDOWN, text);
  if (RetrySecondsLeft <= 0) RestartUpdate(dialog);
}

void CancelClick(HWND dialog) {
  if (RestartBegun(dialog)) return;
  WritePrivateProfileStringA("UPDATE_DATA", "SkipUpdate", "1", ".\\kv_update.ini");
  StartTargetProgramAndExit();
}

}  // namespace

INT_PTR CALLBACK RetryDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(dialog, DWLP_USER, 0);
      RetrySecondsLeft = kCountdownSeconds;
      SetTimer(dialog, kCountdownTimer, kTickMs, nullptr);
      return TRUE;
    case WM_TIMER:
      if (wParam == kCountdownTimer) Timer2Timer(dialog);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDC_RETRY) RestartUpdate(dialog);
      if (LOWORD(wParam) == IDC_CANCEL_UPDATE) CancelClick(dialog);
      return TRUE;
    case WM_CLOSE:
      EndDialog(dialog, 0);
      return TRUE;
  }
  return FALSE;
}

void OpenRetryWindow() { DialogBoxParamA(AppInstance, MAKEINTRESOURCEA(IDD_RETRY), ProgressDialog, RetryDlgProc, 0); }
