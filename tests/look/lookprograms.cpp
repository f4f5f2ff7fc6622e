#include "lookprograms.h"

#include "drevanwindows.h"
#include "files.h"
#include "fixture.h"
#include "handled.h"
#include "koreanprocess.h"
#include "menuids.h"
#include "paths.h"
#include "processlist.h"
#include "screencapture.h"
#include "windowshot.h"
#include "windriver.h"

namespace look {

using windriver::WaitUntil;

namespace {

const int kStateTimeoutMs = 20000;
const char kSplashWent[] = "the splash went before it could be looked at";

Reached Problem(const std::string& why) {
  Reached r;
  r.problem = why;
  return r;
}

Reached Window(HWND h) {
  Reached r;
  r.window = h;
  return r;
}

HWND WaitForVisible(DWORD pid, const std::string& cls, int timeoutMs) {
  return windriver::WaitForVisibleWindow(pid, "", cls, timeoutMs);
}

// A click as the mouse gives it, at a point of the screen.
void MouseClick(POINT at) {
  SetCursorPos(at.x, at.y);
  mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
}

}  // namespace

// ---- Stavrun

StavrunStates::StavrunStates(const std::string& ip, const std::string& exeName)
    : run_(std::make_unique<launcherharness::LauncherRun>(exeName)) {
  run_->writeConfig("[main]\r\nipadd=" + ip +
                    "\r\nenableautorestart=1\r\nrestartinterval=20\r\n"
                    "[captions]\r\nv0v=Alpha\r\n[paths]\r\nv0v=a\\\r\n[exenames]\r\nv0v=lookalpha.exe\r\n"
                    "[parametrs]\r\nv0v=:ip: 55960\r\n[waitintervals]\r\nv0v=1000\r\n[needrestart]\r\nv0v=NO\r\n");
  run_->addFakeServer("a", "lookalpha.exe");
}

StavrunStates::~StavrunStates() = default;

void StavrunStates::End() {
  run_.reset();
  main_ = nullptr;
}

Reached StavrunStates::Countdown() {
  if (!run_) return Problem("the launcher was ended");
  run_->start();
  if (!run_->waitForLog("SplashTimer Form - > center\r", kStateTimeoutMs)) return Problem("the splash did not end");
  main_ = run_->mainWindow();
  HWND stop = windriver::ChildByText(main_, "stop autostart");
  if (!stop || !windriver::IsVisible(stop)) return Problem("no countdown with \"stop autostart\" on screen");
  return Window(main_);
}

Reached StavrunStates::Manual() {
  if (!main_) return Problem("no main window");
  windriver::Click(windriver::ChildByText(main_, "stop autostart"));
  HWND ip = windriver::ChildByClass(main_, "Edit");
  if (!WaitUntil([&] { return ip && windriver::IsVisible(ip); }, kStateTimeoutMs))
    return Problem("\"stop autostart\" did not bring the manual panel");
  return Window(main_);
}

Reached StavrunStates::Configuration() {
  if (!main_) return Problem("no main window");
  windriver::Click(windriver::ChildByText(main_, "Configuration"));
  HWND config = WaitForVisible(run_->pid(), "TForm3", kStateTimeoutMs);
  if (!config) return Problem("\"Configuration\" did not show the configuration window");
  // The click shows the window before it selects the first row: it is done once the launcher answers again.
  if (!windriver::SendAndWait(config, WM_NULL, 0, 0, kStateTimeoutMs))
    return Problem("\"Configuration\" was not handled to its end");
  return Window(config);
}

Reached StavrunStates::Running() {
  if (!main_) return Problem("no main window");
  windriver::Click(windriver::ChildByText(main_, "START"));
  if (!run_->waitForLog("Free memory ... all ok!", kStateTimeoutMs))
    return Problem("START did not run the launch to its end; log:\n" + run_->log());
  HWND config = windriver::FindWindowOf(run_->pid(), "", "TForm3");
  WaitUntil([&] { return !config || !windriver::IsVisible(config); }, kStateTimeoutMs);
  return Window(main_);
}

// ---- Dorrow

Reached DorrowStates::Splash() {
  {
    GameDb db(Engine::Sqlite);
    db.Create(StandardRows());
  }
  testkit::MakeDirs(folder_ / "Data");
  testkit::WriteFile(folder_ / "Data\\Config.cfg", "[Meridal]\r\nDSN=Meridal\r\n[AutoReset]\r\nLevel=300\r\n");
  // The painted splash stands for one second of the program's own: a test held up that long on a loaded machine
  // misses it, and Dorrow is started afresh for another look.
  Reached reached;
  for (int attempt = 0; attempt < 3; ++attempt) {
    reached = SplashOfANewRun();
    if (reached.window || reached.problem != kSplashWent) break;
  }
  return reached;
}

Reached DorrowStates::SplashOfANewRun() {
  process_.reset();  // a run whose splash went
  process_ = std::make_unique<testkit::Process>(testkit::Quote(testkit::BinPath("Dorrow.exe")), folder_.path());
  // Found by class alone: asking a busy program for a window title would wait until the splash is gone.
  main_ = windriver::WaitForWindow(process_->pid(), "", "TForm1", kStateTimeoutMs);
  if (!main_) return Problem("Dorrow did not start");
  HWND splash = WaitForVisible(process_->pid(), "TFlashFrm", kStateTimeoutMs);
  if (!splash) return Problem("no splash window on screen");
  // The splash is painted once the first load has read the names and lets messages through; the load then
  // waits a second with the splash on screen. A message the program answers marks that moment (the picture is
  // taken once two captures in a row agree).
  DWORD_PTR answer = 0;
  SendMessageTimeoutA(main_, WM_NULL, 0, 0, SMTO_NORMAL, kStateTimeoutMs, &answer);
  if (!windriver::IsVisible(splash)) return Problem(kSplashWent);
  return Window(splash);
}

Reached DorrowStates::Main() {
  if (!main_) return Problem("Dorrow is not running");
  HWND grid = windriver::ChildByClass(main_, "WinkitGrid");
  HWND splash = windriver::FindWindowOf(process_->pid(), "", "TFlashFrm");
  if (!WaitUntil(
          [&] {
            return windriver::GetText(grid).find("AccountID") != std::string::npos && !windriver::IsVisible(splash);
          },
          kStateTimeoutMs))
    return Problem("the first load did not finish");
  return Window(main_);
}

void DorrowStates::CloseOpen() {
  if (!open_) return;
  windriver::Close(open_);
  WaitUntil([&] { return !windriver::IsVisible(open_); }, kStateTimeoutMs);
  open_ = nullptr;
}

Reached DorrowStates::Options() {
  if (!main_) return Problem("no main window");
  CloseOpen();
  windriver::Click(windriver::ChildByText(main_, "OPTION"));
  open_ = WaitForVisible(process_->pid(), "TForm2", kStateTimeoutMs);
  if (!open_) return Problem("\"OPTION\" did not show the options window");
  return Window(open_);
}

Reached DorrowStates::Credits() {
  if (!main_) return Problem("no main window");
  CloseOpen();
  Reached reached;
  // The way a user opens it: a click on "About" in the menu bar.
  const MenuBarView bar = ReadMenuBar(main_, windriver::ScreenCapture(windriver::WindowRect(main_)));
  if (bar.textColumns > 0) MouseClick(bar.firstText);
  open_ = WaitForVisible(process_->pid(), "TCredits", bar.textColumns > 0 ? kStateTimeoutMs : 0);
  PointerAway();
  if (!open_) {
    reached.seen.push_back("the menu bar offers no \"About\" to click that opens the credits window");
    windriver::Post(main_, WM_COMMAND, kMenuAbout, 0);
    open_ = WaitForVisible(process_->pid(), "TCredits", kStateTimeoutMs);
  }
  if (!open_) return Problem("\"About\" did not show the credits window");
  reached.window = open_;
  return reached;
}

// ---- drevan

DrevanStates::DrevanStates() {
  // The server offers a version whose file list names a file it does not have: the update fails.
  testkit::WriteFile(server_ / "kv_version.dat", "\"1.00.01\"\r\n");
  testkit::MakeDirs(server_ / "1.00.01");
  testkit::WriteFile(server_ / "1.00.01\\kv_filelist.dat", "missing.dat\r\n");
  testkit::WriteFile(install_ / "kv_update.ini", "[UPDATE_DATA]\r\nVersion=1.00.00\r\n");
  CopyFileA(testkit::BinPath("drevan.exe").c_str(), (install_ / "drevanlook.exe").c_str(), FALSE);
  CopyFileA(testkit::BinPath("pallix.dll").c_str(), (install_ / "pallix.dll").c_str(), FALSE);
  http_ = std::make_unique<testkit::TestServer>(testkit::TestServer::Http, server_.path());
}

DrevanStates::~DrevanStates() { drevan_.end(0); }

Reached DrevanStates::Retry() {
  const std::string fields =
      "<" + testkit::BinPath("drevan_target.exe") + "><1><127.0.0.1><" + std::to_string(http_->port()) + "><kit><kit>";
  if (!StartKorean(install_ / "drevanlook.exe", testkit::Quote(fields), install_.path()))
    return Problem("drevan could not be started");
  drevan_ = testkit::WaitForProgramFrom("drevanlook.exe", install_.path(), kStateTimeoutMs);
  if (!drevan_.held()) return Problem("drevan did not start");
  const DWORD pid = drevan_.pid();
  progress_ = drevantest::WaitForProgressWindow(pid, kStateTimeoutMs);
  HWND retry = nullptr;
  // The failed update's message boxes come first; each is answered as a user would.
  drevantest::AnswerBoxesUntil(
      pid, [&] { return (retry = drevantest::WaitForRetryWindow(pid, 0)) != nullptr; }, kStateTimeoutMs);
  if (!retry) return Problem("the failed update brought no retry window");
  return Window(retry);
}

Reached DrevanStates::Progress() {
  if (!drevan_.running()) return Problem("drevan is not running");
  if (HWND retry = drevantest::WaitForRetryWindow(drevan_.pid(), 0)) {
    drevantest::RequestClose(retry);
    WaitUntil([&] { return !IsWindow(retry); }, kStateTimeoutMs);
  }
  if (!progress_) progress_ = drevantest::WaitForProgressWindow(drevan_.pid(), kStateTimeoutMs);
  if (!progress_ || !WaitUntil([&] { return windriver::IsEnabled(progress_); }, kStateTimeoutMs))
    return Problem("no usable progress window");
  return Window(progress_);
}

}  // namespace look
