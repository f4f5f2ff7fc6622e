#pragma once
#include <windows.h>

#include <memory>
#include <string>

#include "process.h"
#include "processlist.h"
#include "tempdir.h"

// Data\Config.cfg text for a run.
std::string ConfigText(const std::string& dsn, const std::string& user, const std::string& password,
                       const std::string& level = "300", const std::string& gold = "0", const std::string& pk = "1");

// Dorrow.exe running in a fresh folder of its own, with handles to the controls a test drives.
class DorrowRun {
 public:
  // configText empty: the folder has no Data\Config.cfg.
  explicit DorrowRun(const std::string& configText);
  ~DorrowRun();

  // The program finds its data sources in an ODBC set-up of its own: the test environment's, with these
  // sections ("[Name]" lines and their keys) added. Before Start.
  void AddDataSources(const std::string& sections);
  // Starts the program and waits for its main window; with waitLoaded also for the end of the first load.
  void Start(bool waitLoaded = true);
  DWORD pid() const;
  bool Running() const;
  // Waits for the program's end; false when it still runs after timeoutMs.
  bool WaitEnded(DWORD timeoutMs);
  DWORD ExitCode() const;
  const testkit::TempDir& folder() const { return dir_; }

  std::string Status() const;  // the status line (panel 1)
  bool WaitStatus(const std::string& text, int timeoutMs = 10000) const;
  bool WaitStatusStartsWith(const std::string& prefix, int timeoutMs = 10000) const;
  // The controls that start an operation on the database: every one off while an operation runs, every one on
  // when none does.
  bool OperationControlsOff() const;
  bool OperationControlsOn() const;
  std::string Grid() const;              // quick-info grid: rows CRLF, cells TAB
  std::string AutoresetCaption() const;  // "START" / "STOP"
  std::string StateLabel() const;        // "Stopped" / "Running"
  std::string LogLabel() const;
  bool SplashVisible() const;
  // The one message box of the program, or null when none comes within timeoutMs.
  HWND ErrorBox(int timeoutMs = 10000) const;
  int BoxCount() const;
  // Clicks a button and returns once the program has handled the click (use windriver::Click for a
  // button that opens a modal window).
  void ClickAndWait(HWND button);
  // Delivers the auto-reset timer's tick now instead of in 30 seconds, and waits for it; without wait it only
  // posts it (for a tick whose failure opens the error box, which would keep the wait going).
  void TimerTick(bool wait = true);
  // Chooses an item of the notification menu (or the About item) and waits for it.
  void Menu(unsigned id);

  HWND main = nullptr, combo = nullptr, grid = nullptr, resetOne = nullptr, refresh = nullptr, search = nullptr,
       searchEdit = nullptr, levelEdit = nullptr, resetChars = nullptr, autoreset = nullptr, option = nullptr,
       statusBar = nullptr, stateLabel = nullptr, logLabel = nullptr;

 private:
  testkit::TempDir dir_;
  // The program started as a Windows program starts another, or, with data sources of its own, held once it
  // runs: the ODBC set-up is read from the Unix environment, which Wine passes on from its own starter only.
  std::unique_ptr<testkit::Process> process_;
  testkit::HeldProcess held_;
  bool ownDataSources_ = false;
};
