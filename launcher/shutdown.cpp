// Closing the launcher ends the server installation it runs: every configured program, then the launcher.
#include <windows.h>

#include <string>

#include "killbyexename.h"
#include "mainform.h"

namespace {

std::string OwnExeName() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  const std::string full = path;
  return full.substr(full.find_last_of("\\/") + 1);
}

}  // namespace

void TForm1::SHUTDOWN1Click() { Close(); }

void TForm1::FormCloseQuery(bool& CanClose) {
  HICON icon = winkit::Application::Instance().Icon();
  // Whether programs run is not read from the step counter: it is 0 between the two phases of a restart,
  // while the programs that were not restarted still run hidden.
  if (!programsStarted) {
    Ic(2, icon);
    return;
  }
  if (winkit::Application::Instance().MessageBox("it's close all VeskServerSide Program, you sure ?", "Are you sure?",
                                                 MB_OKCANCEL) != IDOK) {
    CanClose = false;
    return;
  }
  writelog("Closing Programm");
  Timer1.SetEnabled(false);
  Timer2.SetEnabled(false);
  Timer3.SetEnabled(false);
  Timer4.SetEnabled(false);
  Sleep(300);
  while (!exelist.Empty()) {
    killbyexename(exelist[0]);
    exelist.Delete(0);
  }
  Ic(2, icon);
  // Ends this launcher too, with exit code 0, and any other launcher of the same exe name.
  killbyexename(OwnExeName());
}
