// Periodic restart: phase A terminates the programs of the rows flagged for restart, phase B (two seconds
// later) runs them again through the launch sequence.
#include <string>

#include "killbyexename.h"
#include "mainform.h"
#include "textrules.h"

namespace {

// Columns of the started-programs list after its caption.
const int kStateColumn = 0;
const int kHandleColumn = 1;

}  // namespace

void TForm1::Timer5Timer() {
  try {
    if (Timer5.Tag == 0) {
      for (int row = 0; row < static_cast<int>(config.rows.size()); ++row) {
        if (LowerAZ(config.rows[row].needRestart()) != "yes") continue;
        const std::string exe = config.rows[row].exeName();
        killbyexename(exe);
        // Waiting messages are handled between the two passes; the second pass ends a copy that came up meanwhile.
        winkit::Application::Instance().ProcessMessages();
        killbyexename(exe);
        listbox1.SetSubItem(row, kStateColumn, "NeedRestart");
        const int known = mainwindows.IndexOf(listbox1.SubItem(row, kHandleColumn));
        if (known >= 0) mainwindows.Delete(known);
        listbox1.SetSubItem(row, kHandleColumn, "0");
      }
      Timer5.Tag = 1;
      startstep = 0;
      Timer5.SetInterval(2000);
    } else {
      Timer5.SetEnabled(false);
      Timer5.SetInterval(static_cast<unsigned>(config.restartInterval) * 30000u);
      startnext();
    }
  } catch (...) {
    writelog("Timer5 error");
  }
}
