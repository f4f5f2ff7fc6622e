// The start-up sequence at the main window's first show, and the binding of the handlers of the restart,
// notification icon, memory and shutdown parts.
#include <windows.h>

#include <string>

#include "configform.h"
#include "configstore.h"
#include "mainform.h"

namespace {

bool fileexists(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

void TForm1::bindparttwo() {
  OnShow = [this] { FormShow(); };
  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
  Timer4.OnTimer = [this] { Timer4Timer(); };
  Timer5.OnTimer = [this] { Timer5Timer(); };
  Timer6.OnTimer = [this] { Timer6Timer(); };
  SpeedButton4.OnClick = [this] { SpeedButton4Click(); };
  SpeedButton2.OnClick = [this] { SpeedButton2Click(); };
  Minimiser.OnClick = [this] { MinimiserClick(); };
  SpeedButton1.OnClick = [this] { SHUTDOWN1Click(); };
  OnMessage(0x401, [this](winkit::Message& m) {
    TrayIconMessage(m);
    return true;
  });
  OnMessage(WM_SYSCOMMAND, [this](winkit::Message& m) { return SysCommandMessage(m); });
  // Fixed ids, so that the items can be chosen from outside by their WM_COMMAND (the tests do).
  N1233 = &PopupMenu1.Add("Show/Hide", [this] { N1233Click(); }, 1233);
  N1233->SetDefault();
  PopupMenu1.Add("-", nullptr, 1232);
  SHUTDOWN1 = &PopupMenu1.Add("SHUTDOWN!!", [this] { SHUTDOWN1Click(); }, 1234);
}

void TForm1::FormShow() {
  const std::string path = ConfigPath();
  auto note = [this](const std::string& line) { writelog(line); };
  if (fileexists(path)) {
    try {
      writelog("REad inifile");
      Edit1.SetText(ReadIp(path));  // Tag is still 0: the IP is not written back
      try {
        LoadConfigFile(path, config, true, note);
      } catch (...) {
        Form3->showconfig();  // the rows read before the failure
        throw;
      }
      Form3->showconfig();
      writelog("REad inifile DONE");
    } catch (...) {
      writelog("REad inifile : EXCEPTION!");
    }
  } else {
    try {
      writelog("writing default ini file");
      WriteDefaultConfig(path, config.rows);
      writelog("writing default ini file DONE");
    } catch (...) {
      writelog("writing default ini file : EXCEPTION!!!");
    }
  }
  writelog("inifile updatefile");
  FlushConfig(path);
  writelog("Set tag");
  Tag = 1;
  Panel1.SetHeight(112);
  // The run lists exist since the window was created.
  writelog("Create lists..");
  writelog("BTN2 click..");
  if (Edit1.Text().empty()) Button2.Click();
  Label3.SetCaption(Edit1.Text());
  writelog("Tray ico add..");
  Ic(1, winkit::Application::Instance().Icon());
  writelog("Hide button from Taskbar..");
  ShowWindow(winkit::Application::Instance().Handle(), SW_HIDE);
  writelog("do timer4..");
  Timer4Timer();
  writelog("Set Pririoty class..");
  try {
    SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
  } catch (...) {
  }
}
