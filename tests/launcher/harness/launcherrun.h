#pragma once
// A launcher started in a folder of its own, under an exe name of its own (its exit ends every process of
// that name, so parallel tests must not share one), with helpers to read its log and reach its windows.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "process.h"
#include "processlist.h"
#include "tempdir.h"

namespace launcherharness {

class LauncherRun {
 public:
  // exeName: the launcher's file name in the folder, e.g. "stavrun_tray.exe".
  explicit LauncherRun(const std::string& exeName);
  ~LauncherRun();

  const testkit::TempDir& dir() const { return dir_; }
  std::string folder() const { return dir_.path(); }

  // Writes StartUp.ini before the start (text as given, CR LF line ends expected).
  void writeConfig(const std::string& text);
  // Puts a copy of the fake server under folder\sub\exe, told by fake.ini what to do.
  void addFakeServer(const std::string& sub, const std::string& exe, const std::string& fakeIni = "");

  void start();
  DWORD pid() const { return process_->pid(); }
  testkit::Process& process() { return *process_; }

  std::string log() const;
  std::vector<std::string> logLines() const;
  bool waitForLog(const std::string& line, int timeoutMs) const;
  // Opens Stavrun.log without sharing, so the launcher cannot write it; INVALID_HANDLE_VALUE if it could not.
  HANDLE holdLog() const;

  HWND mainWindow() const;    // the main window (found once it exists)
  HWND configWindow() const;  // the configuration window
  HWND control(HWND window, const std::string& text, const std::string& cls = "") const;

  // Lines the fake servers recorded (started.txt in each program's folder).
  std::string records(const std::string& sub) const;
  // The programs of every "start" record of the fake server in folder\sub, in order, each held while it runs (one
  // that has gone is none, even when its id names another program by now).
  std::vector<testkit::HeldProcess> startedPrograms(const std::string& sub) const;

 private:
  testkit::TempDir dir_;
  std::string exe_;
  std::unique_ptr<testkit::Process> process_;
};

// Puts a copy of the fake server into folder under the exe name, told by fake.ini what to do (it ends by itself
// after 90 s); returns its path.
std::string PlaceFakeServer(const std::string& folder, const std::string& exe, const std::string& fakeIni = "");
// Starts a fake server copy in dir\sub that the launcher does not start; it ends with the test.
std::unique_ptr<testkit::Process> StartFakeServer(const testkit::TempDir& dir, const std::string& sub,
                                                  const std::string& exe, const std::string& fakeIni = "");

// Whether the notification area holds the launcher's icon (owner window, id 1): asks the shell to change its tip
// to the text it has anyway, which the shell refuses for an icon it does not hold.
bool IconPresent(HWND owner);

}  // namespace launcherharness
