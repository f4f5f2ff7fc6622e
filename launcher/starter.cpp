#include "starter.h"

#include <windows.h>

#include "application.h"
#include "mainform.h"

void runner::Execute() {
  // The started program inherits the current folder; when it cannot be entered the old one stays.
  SetCurrentDirectoryA(workdir.c_str());
  UINT result = WinExec(cmdline.c_str(), SW_SHOWNORMAL);
  winkit::PostToUi([result] {
    if (Form1) Form1->StarterDone(result);
  });
}
