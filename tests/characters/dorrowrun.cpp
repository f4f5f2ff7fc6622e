/*
 * Starts the program under test in a temporary folder and drives it through its windows. The
 * constructor writes its config, AddDataSources may give it an ODBC set-up of its own, Start
 * launches it and finds each control, and the other methods read or act on those controls. A run
 * with its own data sources is found and held after launch rather than owned, so pid, Running,
 * WaitEnded and ExitCode each ask whichever of the two is set.
 */
#include "dorrowrun.h"

#include <gtest/gtest.h>

#include "files.h"
#include "handled.h"
#include "menuids.h"
#include "paths.h"
#include "process.h"
#include "windriver.h"

using namespace windriver;

// Uses CRLF line ends and writes the [Meridal] section (data source and login) before [AutoReset]
// (level, gold, PK).
std::string ConfigText(const std::string& dsn, const std::string& user, const std::string& password,
                       const std::string& level, const std::string& gold, const std::string& pk) {
  return "[Meridal]\r\nDSN=" + dsn + "\r\nuser=" + user + "\r\npassword=" + password +
         "\r\n[AutoReset]\r\nLevel=" + level + "\r\nGold=" + gold + "\r\nPK=" + pk + "\r\n";
}

DorrowRun::DorrowRun(const std::string& configText) {
  if (!configText.empty()) {
    testkit::MakeDirs(dir_ / "Data");
    testkit::WriteFile(dir_ / "Data\\Config.cfg", configText);
  }
}

DorrowRun::~DorrowRun() {
  if (process_ && process_->running()) process_->terminate();
  held_.end(1);
}

// The set-up is the file named by the ODBCINI environment variable with the sections appended, so
// the test environment's data sources stay available; ownDataSources_ then makes Start launch the
// program through a shell script.
void DorrowRun::AddDataSources(const std::string& sections) {
  testkit::WriteFile(dir_ / "odbc.ini",
                     testkit::ReadFile(testkit::WinPath(testkit::Env("ODBCINI"))) + "\n" + sections + "\n");
  ownDataSources_ = true;
}

void DorrowRun::Start(bool waitLoaded) {
  if (ownDataSources_) {
    // A copy of its own in the test's folder, which tells it from every other Dorrow that runs.
    const std::string program = dir_ / "Dorrow.exe";
    ASSERT_TRUE(CopyFileA(testkit::BinPath("Dorrow.exe").c_str(), program.c_str(), FALSE));
    const std::string folder = testkit::UnixPath(dir_.path());
    // The script moves into the test folder, points ODBCINI at the folder's odbc.ini and replaces
    // itself with the Wine loader running the program's copy, so the variable reaches the program.
    testkit::WriteFile(dir_ / "start.sh", "cd '" + folder + "' && ODBCINI='" + folder + "/odbc.ini' exec '" +
                                              testkit::UnixPath(testkit::SourceDir()) + "/cmake/wine-loader.sh' '" +
                                              testkit::UnixPath(program) + "'\n");
    testkit::StartUnixProgram("Z:\\bin\\sh " + testkit::Quote(folder + "/start.sh"));
    // The shell that launched it is not the program's process, so the program is then found by its
    // exe name and folder, waiting up to 30 seconds.
    held_ = testkit::WaitForProgramFrom("Dorrow.exe", dir_.path(), 30000);
    ASSERT_TRUE(held_.held()) << "the program did not start";
  } else {
    process_ = std::make_unique<testkit::Process>(testkit::Quote(testkit::BinPath("Dorrow.exe")), dir_.path());
  }
  // Controls are found by class or by the caption they start with (levelEdit is the edit showing
  // "0"), so this must run before anything changes a caption.
  main = WaitForWindow(pid(), "Dorrow2004", "TForm1", 15000);
  ASSERT_NE(nullptr, main) << "no main window";
  combo = ChildByClass(main, "ComboBox");
  grid = ChildByClass(main, "WinkitGrid");
  resetOne = ChildByText(main, "Reset this character", "Button");
  refresh = ChildByText(main, "Refresh char list", "Button");
  search = ChildByText(main, "Search char", "Button");
  searchEdit = ChildByText(main, "Please enter char name", "Edit");
  levelEdit = ChildByText(main, "0", "Edit");
  resetChars = ChildByText(main, "Reset chars", "Button");
  autoreset = ChildByText(main, "START", "Button");
  option = ChildByText(main, "OPTION", "Button");
  statusBar = ChildByClass(main, "msctls_statusbar32");
  HWND group = ChildByText(main, "Autoreset", "WinkitGroup");
  stateLabel = ChildByText(group, "Stopped", "Static");
  logLabel = ChildByClass(group, "Static", 2);
  for (HWND h : {combo, grid, resetOne, refresh, search, searchEdit, levelEdit, resetChars, autoreset, option,
                 statusBar, stateLabel, logLabel})
    ASSERT_NE(nullptr, h) << "a control of the main window is missing";
  if (waitLoaded) {
    // The first load counts as done once the grid text holds "AccountID" and the splash window is
    // gone; on a time-out the status line is printed to show where it stopped.
    ASSERT_TRUE(WaitUntil([&] { return Grid().find("AccountID") != std::string::npos && !SplashVisible(); }, 15000))
        << "first load did not finish; status: " << Status();
  }
}

DWORD DorrowRun::pid() const { return process_ ? process_->pid() : held_.pid(); }

bool DorrowRun::Running() const { return process_ ? process_->running() : held_.running(); }

bool DorrowRun::WaitEnded(DWORD timeoutMs) { return process_ ? process_->wait(timeoutMs) : held_.waitGone(timeoutMs); }

DWORD DorrowRun::ExitCode() const {
  DWORD code = 0;
  if (process_)
    code = process_->exitCode();
  else if (held_.held())
    GetExitCodeProcess(held_.handle(), &code);
  return code;
}

std::string DorrowRun::Status() const { return StatusText(statusBar, 1); }

// Polls until the status line equals text exactly; false when timeoutMs passes first.
bool DorrowRun::WaitStatus(const std::string& text, int timeoutMs) const {
  return WaitUntil([&] { return Status() == text; }, timeoutMs);
}

bool DorrowRun::WaitStatusStartsWith(const std::string& prefix, int timeoutMs) const {
  return WaitUntil([&] { return Status().compare(0, prefix.size(), prefix) == 0; }, timeoutMs);
}

// True only when all five are disabled; a mix of enabled and disabled makes both this and
// OperationControlsOn false.
bool DorrowRun::OperationControlsOff() const {
  for (HWND control : {combo, resetOne, refresh, resetChars, search})
    if (IsEnabled(control)) return false;
  return true;
}

bool DorrowRun::OperationControlsOn() const {
  for (HWND control : {combo, resetOne, refresh, resetChars, search})
    if (!IsEnabled(control)) return false;
  return true;
}

std::string DorrowRun::Grid() const { return GetText(grid); }
std::string DorrowRun::AutoresetCaption() const { return GetText(autoreset); }
std::string DorrowRun::StateLabel() const { return GetText(stateLabel); }
std::string DorrowRun::LogLabel() const { return GetText(logLabel); }

bool DorrowRun::SplashVisible() const {
  HWND splash = FindWindowOf(pid(), "", "TFlashFrm");
  return splash && IsVisible(splash);
}

HWND DorrowRun::ErrorBox(int timeoutMs) const { return FindMessageBox(pid(), "Dorrow", timeoutMs); }

int DorrowRun::BoxCount() const { return static_cast<int>(MessageBoxes(pid()).size()); }

namespace {
// Sent, so it returns once the program has handled it (a modal loop inside the handler keeps it waiting).
void SendAndWait(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
  DWORD_PTR result = 0;
  // After 30 seconds the wait ends and the result is ignored, so a handler that never returns does
  // not stall the test for ever.
  SendMessageTimeoutA(window, msg, wp, lp, SMTO_NORMAL, 30000, &result);
}
}  // namespace

void DorrowRun::ClickAndWait(HWND button) { SendAndWait(button, BM_CLICK, 0, 0); }

void DorrowRun::TimerTick(bool wait) {
  // The auto-reset timer is the only timer Dorrow creates, so the window layer gives it the first id.
  const UINT_PTR autoResetTimer = 1;
  // Not waited for, the tick is handed over all the same: a sent message whose wait ran out is still handled.
  const bool handled = windriver::DeliverTimerTick(pid(), autoResetTimer, wait ? 30000 : 1);
  // Only a waited tick is checked: with a 1 ms bound, a tick still being handled would read as a
  // failure.
  if (wait) {
    ASSERT_TRUE(handled) << "Dorrow's timer window is missing, or the tick did not end";
  }
}

void DorrowRun::Menu(unsigned id) { SendAndWait(main, WM_COMMAND, id, 0); }
