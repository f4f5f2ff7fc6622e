#include "progressdialog.h"

#include <commctrl.h>

#include "progresspacing.h"
#include "progressview.h"
#include "resource.h"
#include "retrydialog.h"
#include "state.h"
#include "targetprogram.h"
#include "texts.h"

namespace {

const UINT_PTR kStartTimer = 1;
const UINT kStartDelayMs = 1000;

ProgressPacer ProgressPacing;

// The first version check waits on the server for as long as the network's time-outs allow; it runs on
// a thread of its own so that the window keeps answering, and can be closed, meanwhile. So does every
// retry's check, on the failed run's worker once its retry window has gone.
DWORD WINAPI FirstUpdateThread(void*) {
  StartUpdateOrReport();
  return 0;
}

void Timer1Timer(HWND dialog) {
  KillTimer(dialog, kStartTimer);
  HANDLE thread = CreateThread(nullptr, 0, &FirstUpdateThread, nullptr, 0, nullptr);
  // Without a thread of its own the check would hold the window: the update does not start.
  if (thread)
    CloseHandle(thread);
  else
    AddStatusLine(kStartFailedLine);
}

void ShowIcon(HWND dialog) {
  HANDLE icon = LoadImageA(AppInstance, MAKEINTRESOURCEA(IDI_DREVAN), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                           GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR);
  if (icon) SendMessageA(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

}  // namespace

void AddStatusLine(const char* line) {
  SendDlgItemMessageA(ProgressDialog, IDC_STATUS_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
}

void StartUpdateOrReport() {
  // Every road into an update passes here: a timer or button that a box's message loop delivers after
  // the end has begun starts nothing.
  if (EndHasBegun()) return;
  if (!UpdateModules[PROTOCOL]->StartUpdate(UpdateCallback, nullptr)) AddStatusLine(kStartFailedLine);
}

INT_PTR CALLBACK UpdateDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      ProgressDialog = dialog;
      SetTimer(dialog, kStartTimer, kStartDelayMs, nullptr);
      InitCommonControls();
      SendDlgItemMessageA(dialog, IDC_PROGRESS_BAR, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
      SetDlgItemTextA(dialog, IDC_PROTOCOL, ProtocolLabel(PROTOCOL).c_str());
      SetDlgItemTextA(dialog, IDC_SERVER, ServerLabel(IP).c_str());
      ShowIcon(dialog);
      return TRUE;
    case WM_TIMER:
      if (wParam == kStartTimer) Timer1Timer(dialog);
      return TRUE;
    case WM_COMMAND:
      // Enter and Esc must not end the window: only closing it does.
      return TRUE;
    case WM_CLOSE:
      EndDialog(dialog, 0);
      return TRUE;
    case WM_DESTROY:
      // When another thread has begun the end, the window simply goes and WinMain waits for that end.
      if (BeginTheEnd()) StartTargetProgramAndExit();
      return TRUE;
  }
  return FALSE;
}

namespace {

void ShowChange(const ProgressChange& change) {
  if (change.setsVersionLabel) SetDlgItemTextA(ProgressDialog, IDC_VERSION, change.versionLabel.c_str());
  if (change.setsFileNameLabel) SetDlgItemTextA(ProgressDialog, IDC_FILE_NAME, change.fileNameLabel.c_str());
  if (change.setsSizeLabel) SetDlgItemTextA(ProgressDialog, IDC_FILE_SIZE, change.sizeLabel.c_str());
  if (change.addsStatusLine) AddStatusLine(change.statusLine.c_str());
  if (change.setsBar) SendDlgItemMessageA(ProgressDialog, IDC_PROGRESS_BAR, PBM_SETPOS, change.barPosition, 0);
  // Ending the dialog belongs to the window's own thread: WM_CLOSE does it there.
  if (change.endsWindow) SendMessageA(ProgressDialog, WM_CLOSE, 0, 0);
  // The library lets the failed run's worker start the next run from inside its last event; the retry
  // window has gone by then, so no window waits on the version check.
  if (change.opensRetry && RetryChosenInRetryWindow()) StartUpdateOrReport();
}

}  // namespace

void UpdateCallback(int event, void*, UPDATING_FILEINFO_STRUCT& fileInfo) {
  StopHereIfEnding();
  // Two threads may be in here at once (a failed run's worker leaving the retry's version check and
  // the retry's new worker), so every text lives in this call's own storage.
  if (event == UPDATE_EVENT_FILE_PROGRESS) {
    if (ProgressPacing.Offer(GetTickCount(), fileInfo.dwReceivedSize, fileInfo.dwFileSize))
      ShowChange(DescribeUpdateEvent(event, fileInfo));
    return;
  }
  HeldProgress held;
  if (ProgressPacing.TakeHeld(&held)) ShowChange(DescribeProgress(held.received, held.size));
  ShowChange(DescribeUpdateEvent(event, fileInfo));
}
