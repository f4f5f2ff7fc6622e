#include "launcherrun.h"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <sstream>

#include "files.h"
#include "paths.h"
#include "processlist.h"
#include "windriver.h"

namespace launcherharness {

LauncherRun::LauncherRun(const std::string& exeName) : exe_(exeName) {
  const std::string target = dir_ / exe_;
  if (!CopyFileA(testkit::BinPath("Stavrun.exe").c_str(), target.c_str(), FALSE))
    throw std::runtime_error("cannot copy the launcher to " + target);
}

LauncherRun::~LauncherRun() {
  if (process_ && process_->running()) process_->terminate();
  // Whatever the launcher started goes with the test; an id whose program has ended may name another test's
  // program by now.
  for (const std::string& sub : {std::string("a"), std::string("b"), std::string("c")})
    for (DWORD pid : startedPids(sub)) testkit::EndIfRunningFrom(pid, dir_ / sub, 0);
}

void LauncherRun::writeConfig(const std::string& text) { testkit::WriteFile(dir_ / "StartUp.ini", text); }

void LauncherRun::addFakeServer(const std::string& sub, const std::string& exe, const std::string& fakeIni) {
  const std::string where = dir_ / sub;
  testkit::MakeDirs(where);
  if (!CopyFileA(testkit::BinPath("fakeserver.exe").c_str(), (where + "\\" + exe).c_str(), FALSE))
    throw std::runtime_error("cannot copy the fake server");
  testkit::WriteFile(where + "\\fake.ini", "[fake]\r\nlifetime=90000\r\n" + fakeIni);
}

void LauncherRun::start() { process_ = std::make_unique<testkit::Process>(testkit::Quote(dir_ / exe_), dir_.path()); }

std::string LauncherRun::log() const {
  const std::string path = dir_ / "Stavrun.log";
  if (!testkit::FileExists(path)) return "";
  try {
    return testkit::ReadFile(path);
  } catch (...) {
    return "";
  }
}

std::vector<std::string> LauncherRun::logLines() const {
  std::vector<std::string> lines;
  const std::string text = log();
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find("\r\n", at);
    if (end == std::string::npos) break;
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

bool LauncherRun::waitForLog(const std::string& line, int timeoutMs) const {
  return windriver::WaitUntil(
      [&] {
        for (const std::string& l : logLines())
          if (l == line) return true;
        return false;
      },
      timeoutMs, 50);
}

HANDLE LauncherRun::holdLog() const {
  // The launcher opens the log for each line it writes, so a first try may meet one of its own writes.
  HANDLE held = INVALID_HANDLE_VALUE;
  windriver::WaitUntil(
      [&] {
        held = CreateFileA((dir_ / "Stavrun.log").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        return held != INVALID_HANDLE_VALUE;
      },
      5000, 10);
  return held;
}

HWND LauncherRun::mainWindow() const { return windriver::WaitForWindow(pid(), "", "WinkitForm", 15000); }

HWND LauncherRun::configWindow() const { return windriver::WaitForWindow(pid(), "", "TForm3", 15000); }

HWND LauncherRun::control(HWND window, const std::string& text, const std::string& cls) const {
  return windriver::ChildByText(window, text, cls);
}

std::string LauncherRun::records(const std::string& sub) const {
  const std::string path = dir_ / (sub + "\\started.txt");
  if (!testkit::FileExists(path)) return "";
  try {
    return testkit::ReadFile(path);
  } catch (...) {
    return "";
  }
}

std::vector<DWORD> LauncherRun::startedPids(const std::string& sub) const {
  std::vector<DWORD> pids;
  std::istringstream lines(records(sub));
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("start pid=", 0) != 0) continue;
    pids.push_back(static_cast<DWORD>(std::stoul(line.substr(10))));
  }
  return pids;
}

bool ProcessAlive(DWORD pid) {
  HANDLE h = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!h) return false;
  const bool alive = WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
  CloseHandle(h);
  return alive;
}

bool WaitProcessGone(DWORD pid, int timeoutMs) {
  return windriver::WaitUntil([pid] { return !ProcessAlive(pid); }, timeoutMs, 50);
}

std::unique_ptr<testkit::Process> StartStrayCopy(const testkit::TempDir& dir, const std::string& sub,
                                                 const std::string& exe) {
  const std::string where = dir / sub;
  testkit::MakeDirs(where);
  CopyFileA(testkit::BinPath("fakeserver.exe").c_str(), (where + "\\" + exe).c_str(), FALSE);
  testkit::WriteFile(where + "\\fake.ini", "[fake]\r\nlifetime=90000\r\ntitle=stray\r\n");
  return std::make_unique<testkit::Process>(testkit::Quote(where + "\\" + exe), where);
}

bool IconPresent(HWND owner) {
  NOTIFYICONDATAA icon{};
  icon.cbSize = NOTIFYICONDATAA_V1_SIZE;
  icon.hWnd = owner;
  icon.uID = 1;
  icon.uFlags = NIF_TIP;
  lstrcpynA(icon.szTip, "Stavrun!", sizeof icon.szTip);
  return Shell_NotifyIconA(NIM_MODIFY, &icon) != FALSE;
}

}  // namespace launcherharness
