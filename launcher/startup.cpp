// The start-up sequence at the main window's first show.
#include <windows.h>

#include <string>

#include "configform.h"
#include "configstore.h"
#include "mainform.h"

namespace {

// True only for an existing file; a folder at that path counts as missing, and a default
// configuration is then written.
bool FileExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

void TForm1::FormShow() {
  const std::string path = ConfigPath();
  if (FileExists(path)) {
    try {
      writelog("REad inifile");
      Edit1.SetText(ReadIp(path));  // Tag is still 0: the IP is not written back
      Form3->LoadConfig(true);
      writelog("REad inifile DONE");
    } catch (...) {
      writelog("REad inifile : EXCEPTION!");
    }
    // A non-empty partlyRead means loading stopped part way; its text opens the warning.
    if (!config.partlyRead.empty()) {
      PostWarning(config.partlyRead +
                  ".\r\n\r\nOnly the rows shown were loaded. Save in the configuration window asks before it "
                  "replaces the file, so that nothing written by hand is lost: mend the file and close the "
                  "configuration window to read it again, or confirm the save.");
    }
  } else {
    try {
      writelog("writing default ini file");
      // The defaults held in config.rows become the new file; a failure is only logged and
      // start-up goes on.
      WriteDefaultConfig(path, config.rows);
      writelog("writing default ini file DONE");
    } catch (...) {
      writelog("writing default ini file : EXCEPTION!!!");
    }
  }
  writelog("inifile updatefile");
  FlushConfig(path);
  writelog("Set tag");
  // From here Tag is 1, unlike while the IP box was filled above.
  Tag = 1;
  Panel1.SetHeight(112);
  // The run lists exist since the window was created.
  writelog("Create lists..");
  writelog("BTN2 click..");
  // An empty IP box makes Button2's handler run before the label copies the box's text.
  if (Edit1.Text().empty()) Button2.Click();
  Label3.SetCaption(Edit1.Text());
  writelog("Tray ico add..");
  Ic(1, winkit::Application::Instance().Icon());
  writelog("Hide button from Taskbar..");
  // The application window is hidden, not the form, which keeps the launcher's button off the
  // taskbar.
  ShowWindow(winkit::Application::Instance().Handle(), SW_HIDE);
  writelog("do timer4..");
  // Timer4's handler runs once at once instead of waiting for its first tick.
  Timer4Timer();
  writelog("Set Pririoty class..");
  try {
    SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
  } catch (...) {
  }
}
