/*
 * Runs the launcher as a copy in a temporary folder of its own and reads what it leaves behind.
 * The constructor copies the launcher in, start() runs it from that folder, and pid() and
 * process() are valid only after start(). The log and the fake servers' started.txt records are
 * read in a way that tolerates files that are missing, still being written or locked. Parsed start
 * records become held processes, which the destructor ends for the subfolders a, b and c.
 */
#include "launcherrun.h"

#include <gtest/gtest.h>

#include <shellapi.h>

#include "files.h"
#include "paths.h"
#include "processlist.h"
#include "windriver.h"

namespace launcherharness {

namespace {

// The lines of a text that another program may be writing as it is read: the last one counts once it has its end.
std::vector<std::string> WholeLines(const std::string& text) {
  // Unlike a plain split, a trailing piece without CR LF is dropped, because the writer may still
  // be in the middle of that line.
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find("\r\n", at);
    if (end == std::string::npos) break;
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

}  // namespace

LauncherRun::LauncherRun(const std::string& exeName) : exe_(exeName) {
  const std::string target = dir_ / exe_;
  // FALSE lets the copy overwrite a file already at the target; a failed copy throws rather than
  // leaving a run without a launcher.
  if (!CopyFileA(testkit::BinPath("Stavrun.exe").c_str(), target.c_str(), FALSE))
    throw std::runtime_error("cannot copy the launcher to " + target);
}

LauncherRun::~LauncherRun() {
  // Only a launcher that was started and is still running is terminated.
  if (process_ && process_->running()) process_->terminate();
  // Whatever the launcher started goes with the test.
  for (const std::string& sub : {std::string("a"), std::string("b"), std::string("c")})
    for (testkit::HeldProcess& program : startedPrograms(sub)) program.end(0);
}

void LauncherRun::writeConfig(const std::string& text) { testkit::WriteFile(dir_ / "StartUp.ini", text); }

void LauncherRun::addFakeServer(const std::string& sub, const std::string& exe, const std::string& fakeIni) {
  PlaceFakeServer(dir_ / sub, exe, fakeIni);
}

// Runs the copied launcher with its quoted path, using the test folder, where writeConfig puts
// StartUp.ini, as the working folder.
void LauncherRun::start() { process_ = std::make_unique<testkit::Process>(testkit::Quote(dir_ / exe_), dir_.path()); }

std::string LauncherRun::log() const {
  const std::string path = dir_ / "Stavrun.log";
  // Missing means no lines yet. A read that throws, for example while the launcher has the log
  // open, is also treated as an empty log.
  if (!testkit::FileExists(path)) return "";
  try {
    return testkit::ReadFile(path);
  } catch (...) {
    return "";
  }
}

std::vector<std::string> LauncherRun::logLines() const { return WholeLines(log()); }

bool LauncherRun::waitForLog(const std::string& line, int timeoutMs) const {
  // Polls every 50 ms until some complete line equals the given text exactly or the timeout
  // passes.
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
        // Share mode 0 denies all other access while the handle is open. Retries run every 10 ms
        // for up to 20 s, and the caller must close the returned handle.
        held = CreateFileA((dir_ / "Stavrun.log").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        return held != INVALID_HANDLE_VALUE;
      },
      20000, 10);
  return held;
}

// Waits up to 30 s for a window of the launcher's process with this class name and any title.
HWND LauncherRun::mainWindow() const { return windriver::WaitForWindow(pid(), "", "WinkitForm", 30000); }

HWND LauncherRun::configWindow() const { return windriver::WaitForWindow(pid(), "", "TForm3", 30000); }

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

std::vector<testkit::HeldProcess> LauncherRun::startedPrograms(const std::string& sub) const {
  std::vector<testkit::HeldProcess> programs;
  // Parses lines such as "start pid=1234 created=5678". substr(10) skips the ten characters of
  // "start pid=" and stoul stops at the space, giving 1234; created+9 skips " created=", giving
  // 5678. Lines without these parts are skipped.
  for (const std::string& line : WholeLines(records(sub))) {
    // start pid=<pid> created=<creation time> ...
    if (line.rfind("start pid=", 0) != 0) continue;
    size_t created = line.find(" created=");
    if (created == std::string::npos) continue;
    programs.push_back(testkit::HoldIfCreatedAt(static_cast<DWORD>(std::stoul(line.substr(10))),
                                                std::stoull(line.substr(created + 9))));
  }
  return programs;
}

std::string PlaceFakeServer(const std::string& folder, const std::string& exe, const std::string& fakeIni) {
  testkit::MakeDirs(folder);
  const std::string path = folder + "\\" + exe;
  if (!CopyFileA(testkit::BinPath("fakeserver.exe").c_str(), path.c_str(), FALSE))
    throw std::runtime_error("cannot copy the fake server to " + path);
  // The lifetime line always comes first, and the caller's fakeIni text is appended after it under
  // the same [fake] section.
  testkit::WriteFile(folder + "\\fake.ini", "[fake]\r\nlifetime=90000\r\n" + fakeIni);
  return path;
}

std::unique_ptr<testkit::Process> StartFakeServer(const testkit::TempDir& dir, const std::string& sub,
                                                  const std::string& exe, const std::string& fakeIni) {
  const std::string where = dir / sub;
  // The fake server runs with its own folder as the working folder, so its started.txt lands where
  // records() looks.
  return std::make_unique<testkit::Process>(testkit::Quote(PlaceFakeServer(where, exe, fakeIni)), where);
}

bool IconPresent(HWND owner) {
  NOTIFYICONDATAA icon{};
  // The version 1 structure size is enough for a tip-only change.
  icon.cbSize = NOTIFYICONDATAA_V1_SIZE;
  icon.hWnd = owner;
  icon.uID = 1;
  icon.uFlags = NIF_TIP;
  lstrcpynA(icon.szTip, "Stavrun!", sizeof icon.szTip);
  // NIM_MODIFY fails for an icon the shell does not hold under this window and id 1, so success
  // means the icon is present.
  return Shell_NotifyIconA(NIM_MODIFY, &icon) != FALSE;
}

}  // namespace launcherharness
