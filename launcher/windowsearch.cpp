// The search for a started program's main window: found by the exe name of the owning process,
// retitled with that name, stripped of Close and hidden.
#include <windows.h>
#include <tlhelp32.h>

#include "mainform.h"
#include "runplan.h"
#include "textrules.h"
#include "windowrules.h"

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(PROCESSENTRY32) == 296, "process entry as the 32-bit system lays it out");
#endif

namespace {

// Handles are kept as decimal text, the form HandleOfText in the tray code parses back.
std::string HandleText(HWND w) { return std::to_string(reinterpret_cast<ULONG_PTR>(w)); }

// Adds a handle at most once, so knownwindows holds no duplicates.
void Note(corekit::StringList& known, HWND w) {
  if (!known.Contains(HandleText(w))) known.Add(HandleText(w));
}

void Pause() {
  Sleep(100);
  winkit::Application::Instance().ProcessMessages();
}

}  // namespace

std::string exenameofpid(unsigned long pid) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  // An empty name comes back when no snapshot can be taken or no process has this pid.
  if (snapshot == INVALID_HANDLE_VALUE) return "";
  PROCESSENTRY32 entry{};
  // Process32First needs dwSize set before it is called.
  entry.dwSize = sizeof entry;
  std::string result;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
    if (entry.th32ProcessID == pid) {
      // strnlen bounds the copy to the array even when szExeFile holds no terminating zero.
      result.assign(entry.szExeFile, strnlen(entry.szExeFile, sizeof entry.szExeFile));
      break;
    }
  }
  CloseHandle(snapshot);
  return result;
}

void removeclosemenu(HWND window) {
  if (!window) return;
  HMENU menu = GetSystemMenu(window, FALSE);
  if (!menu) return;
  // Only the Close item goes; the window keeps its other system commands.
  DeleteMenu(menu, SC_CLOSE, MF_BYCOMMAND);
}

void TForm1::Timer1Timer() {
  try {
    HWND app = winkit::Application::Instance().Handle();
    // Walks the top-level windows in z-order, starting from the first window of the form's kind.
    for (HWND w = GetWindow(Handle(), GW_HWNDFIRST); w; w = GetWindow(w, GW_HWNDNEXT)) {
      char title[128] = {};
      std::string exe;
      bool known = knownwindows.Contains(HandleText(w));
      // Known windows and the application window keep an empty title; their verdict never looks at
      // it.
      if (w != app && !known) GetWindowTextA(w, title, sizeof title);
      // Fills exe as a side effect; every Take passes the configured test first, so exe is set
      // when it is logged and used as the new title.
      auto configured = [&] {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        exe = LowerAZ(exenameofpid(pid));
        return exelist.Contains(exe);
      };
      switch (
          JudgeSearchWindow(w == app, known, configured, title, GetParent(w) != nullptr, IsWindowVisible(w) != FALSE)) {
        case SearchVerdict::NoteKnown:
          Note(knownwindows, w);
          break;
        case SearchVerdict::Skip:
        case SearchVerdict::NotYet:
          break;
        case SearchVerdict::Close:
          PostMessageA(w, WM_CLOSE, 0, 0);
          break;
        case SearchVerdict::Take:
          Timer1.SetEnabled(false);
          Note(knownwindows, w);
          mainwindows.Add(HandleText(w));
          writelog("Main Window finded!, hiding (" + exe + ")");
          SetWindowTextA(w, exe.c_str());
          winkit::Application::Instance().ProcessMessages();
          Pause();
          // The row written is startstep - 1, so startstep must be at least 1 whenever a window is
          // taken.
          listbox1.SetSubItem(startstep - 1, 0, FoundState(waitlist[startstep - 1]));
          listbox1.SetSubItem(startstep - 1, 1, HandleText(w));
          removeclosemenu(w);
          Pause();
          ShowWindow(w, SW_HIDE);
          Pause();
          Timer2.SetEnabled(true);
          break;
      }
    }
    // Runs after every tick, taken or not, so the interval moves on even when Timer1 has just been
    // disabled.
    Timer1.SetInterval(NextSearchInterval(Timer1.Interval()));
  } catch (...) {
    writelog("Main timer exception!");
  }
}
