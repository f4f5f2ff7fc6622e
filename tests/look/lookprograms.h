#pragma once
// The three window programs brought, one step after another, into the states a user meets them in.
#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "launcherrun.h"
#include "lookchecks.h"
#include "process.h"
#include "processlist.h"
#include "tempdir.h"
#include "testserver.h"

namespace look {

// The window a state shows, or why the state could not be reached; seen: faults met on the way.
struct Reached {
  HWND window = nullptr;
  std::string problem;
  Failures seen;
};

// Stavrun with a known IP and one program to start: countdown, then "stop autostart" (manual panel), then
// "Configuration", then START (running list).
class StavrunStates {
 public:
  // exeName: the launcher's own name, one per instance (its exit ends every process of that name).
  explicit StavrunStates(const std::string& ip = "127.0.0.1", const std::string& exeName = "stavrunlook.exe");
  ~StavrunStates();
  Reached Countdown();
  Reached Manual();
  Reached Configuration();
  Reached Running();
  void End();  // the launcher and its windows go

 private:
  std::unique_ptr<launcherharness::LauncherRun> run_;
  HWND main_ = nullptr;
};

// Dorrow with a database: the splash during the first load, then the main window, the options window and
// the credits window.
class DorrowStates {
 public:
  Reached Splash();
  Reached Main();
  Reached Options();
  Reached Credits();

 private:
  testkit::TempDir folder_;
  std::unique_ptr<testkit::Process> process_;
  HWND main_ = nullptr;
  HWND open_ = nullptr;  // the modal window left open by the last state
  void CloseOpen();
  Reached SplashOfANewRun();  // Dorrow started, its splash painted
};

// drevan, Korean, with an update that fails: the retry window, then (retry window closed) the progress window.
class DrevanStates {
 public:
  DrevanStates();
  ~DrevanStates();
  Reached Retry();
  Reached Progress();

 private:
  testkit::TempDir install_;
  testkit::TempDir server_;
  std::unique_ptr<testkit::TestServer> http_;
  testkit::HeldProcess drevan_;
  HWND progress_ = nullptr;
};

}  // namespace look
