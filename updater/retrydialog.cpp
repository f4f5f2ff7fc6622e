#include "retrydialog.h"

#include <stdio.h>

#include "resource.h"
#include "state.h"
#include "targetprogram.h"
#include "texts.h"

namespace {

const UINT_PTR kCountdownTimer = 2;
// The dialog's result when the update is to run again; every other end of the window gives 0.
const INT_PTR kRetryChosen = 1;
const UINT kTickMs = 1000;
const int kCountdownSeconds = 10;

// Marks a retry window that can act no more: its restart has begun, or its CANCEL. The message
// boxes shown from then on (the library's during the restart, the one naming a target that cannot
// start) run their own message loop on this thread, which still delivers clicks and ticks here; none
// of them may start an update or a second end.
bool Disarmed(HWND dialog) { return GetWindowLongPtrA(dialog, DWLP_USER) != 0; }

void Disarm(HWND dialog) {
  SetWindowLongPtrA(dialog, DWLP_USER, 1);
  KillTimer(dialog, kCountdownTimer);
  EnableWindow(GetDlgItem(dialog, IDC_RETRY), FALSE);
  EnableWindow(GetDlgItem(dialog, IDC_CANCEL_UPDATE), FALSE);
}

// The process ends from another thread (its progress window was closed): this window has nothing left
// to offer, and its thread gives the failed update's worker back.
void GiveWayToTheEnd(HWND dialog) {
  Disarm(dialog);
  EndDialog(dialog, 0);
}

// The version check waits on the server for as long as the network's time-outs allow. The window goes
// first and its thread checks afterwards, owning no window, so that the progress window answers, and can
// be closed, meanwhile.
void RestartUpdate(HWND dialog) {
  if (Disarmed(dialog)) return;
  Disarm(dialog);
  EndDialog(dialog, kRetryChosen);
}

void Timer2Timer(HWND dialog) {
  if (Disarmed(dialog)) return;
  if (EndHasBegun()) {
    GiveWayToTheEnd(dialog);
    return;
  }
  --RetrySecondsLeft;
  char text[64];
  snprintf(text, sizeof text, "PLEASE CHOOSE WITH IN %d SECOND(S)", RetrySecondsLeft);
  SetDlgItemTextA(dialog, IDC_COUNTDOWN, text);
  if (RetrySecondsLeft <= 0) RestartUpdate(dialog);
}

void CancelClick(HWND dialog) {
  if (Disarmed(dialog)) return;
  // Every way back into the update ends before the target starts, since a box saying that it cannot
  // start delivers this window's ticks and clicks.
  Disarm(dialog);
  if (!BeginTheEnd()) {
    GiveWayToTheEnd(dialog);
    return;
  }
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

bool RetryChosenInRetryWindow() {
  return DialogBoxParamA(AppInstance, MAKEINTRESOURCEA(IDD_RETRY), ProgressDialog, RetryDlgProc, 0) == kRetryChosen;
}
