#pragma once
// The launcher's main window: a borderless side panel that shows the splash, counts down to the
// autostart (or waits for START), then lists the started programs.
#include <memory>
#include <string>

#include "configmodel.h"
#include "stringlist.h"
#include "winkit.h"

class TForm1 : public winkit::Form {
 public:
  TForm1();
  ~TForm1() override;

  // Controls, parents before children.
  std::unique_ptr<winkit::Image> Image1;  // the splash picture, freed when the splash ends
  winkit::Panel Panel1;
  winkit::Panel Panel4;  // title bar
  winkit::SpeedButton SpeedButton4;
  winkit::SpeedButton SpeedButton2;
  winkit::SpeedButton Minimiser;
  winkit::SpeedButton SpeedButton1;
  winkit::StatusBar StatusBar1;
  winkit::Gauge Gauge1;
  winkit::Gauge Gauge3;
  winkit::Panel Panel3;  // autostart countdown
  winkit::Label Label2;
  winkit::Label Label3;
  winkit::Label Label4;
  winkit::Label Label5;
  winkit::SpeedButton Button2;
  winkit::Panel Panel2;  // manual start
  winkit::SpeedButton Button1;
  winkit::Label Label1;
  winkit::Edit Edit1;
  winkit::SpeedButton SpeedButton3;
  winkit::ListView listbox1;  // started programs: caption, state, handle

  winkit::Timer Timer1;  // main-window search
  winkit::Timer Timer2;  // wait after a program's window was found
  winkit::Timer Timer3;  // autostart countdown; Tag = ticks still to come before START
  winkit::Timer Timer4;  // memory gauges
  winkit::Timer Timer5;  // periodic restart; Tag = restart-cycle flag
  winkit::Timer Timer6;  // notification icon refresh
  winkit::Timer Timer7;  // end of the splash

  // The configuration rows and restart settings while the launcher runs.
  LauncherConfig config;

  // Run state. The lists exist from the window's creation on, so no handler meets them missing even
  // when the start-up stopped early.
  corekit::StringList knownwindows;
  corekit::StringList mainwindows;
  corekit::StringList execlist;
  corekit::StringList exelist;
  corekit::StringList waitlist;
  corekit::StringList pathlist;
  int startstep = 0;

  // Stavrun.log beside the executable. A line that cannot be written is dropped: the first such line
  // tells the operator once, and the run goes on without its log.
  void clearlog();
  void writelog(const std::string& text);

  // Start-up at the first show, and the window shell.
  void FormShow();
  void FormCreate();
  void Timer7Timer();
  void Timer3Timer();
  void Button2Click();
  void SpeedButton3Click();
  void Panel4MouseDown();
  void Edit1Change();

  // Launch sequence.
  void Button1Click();  // START
  void startnext();
  void runinthread(const std::string& cmdline, const std::string& workdir);
  void Timer2Timer();
  // A starter thread's report, carried to this thread: WinExec's result.
  void StarterDone(unsigned result);

  // Window search.
  void Timer1Timer();

  // Periodic restart.
  void Timer5Timer();

  // Memory gauges and the memory-pressure runs.
  void Timer4Timer();
  void SpeedButton4Click();  // "Free memory !."
  void FreeAllSucceeded();   // a memory-pressure run's reports, carried to this thread
  void FreeAllFailed();

  // Notification icon and window visibility.
  winkit::PopupMenu PopupMenu1{*this};  // the notification icon's menu
  winkit::MenuItem* N1233 = nullptr;    // "Show/Hide"
  winkit::MenuItem* SHUTDOWN1 = nullptr;
  bool Ic(int kind, HICON icon);  // notification icon: 1 add, 2 delete, 3 modify
  void TrayIconMessage(winkit::Message& m);
  bool SysCommandMessage(winkit::Message& m);
  void N1233Click();         // Show/Hide
  void MinimiserClick();     // "minimise all"
  void SpeedButton2Click();  // "Show all"
  void Timer6Timer();        // icon refresh

  // Shutdown.
  // A program was started in this run: from then on the exit asks first and terminates every configured program.
  bool programsStarted = false;
  void FormCloseQuery(bool& CanClose);
  void SHUTDOWN1Click();

 private:
  void ApplyStarterResult(unsigned result);
  void PostWarning(const std::string& text);  // a warning box, once the message loop runs
  bool logFailed_ = false;                    // a line could not be written: the log is given up for this run
  bool splashEnding_ = false;
  int startNextDepth_ = 0;
  bool handoverWaiting_ = false;
  unsigned handoverResult_ = 0;
};

extern TForm1* Form1;

// The exe file name of a running process as the system lists it, "" when there is none.
std::string exenameofpid(unsigned long pid);
// Takes Close out of a window's system menu; nothing when the window has none.
void removeclosemenu(HWND window);
