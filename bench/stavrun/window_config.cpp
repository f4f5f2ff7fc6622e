// Stavrun itself with a StartUp.ini of many rows (argument 1, default 1,000), driven through its windows as
// an operator does: start (no server IP, so nothing is launched and the manual panel shows), open the
// configuration window, Save, Close. Meanwhile the probe asks the main window every 50 ms whether it
// answers (both windows belong to one thread). Prints one line, times in seconds:
//   window=T shown=T start=T start_unanswered=S open=T save=T save_unanswered=S close=T close_unanswered=S
// window, shown, start: from the program's start to its main window existing, being on the screen, and
// showing START; open: from the Configuration click to the configuration window showing the first row
// selected; save: from the click to the program having handled it and StartUp.ini holding every row again;
// close: from the click to the program having handled it and hidden the window.
// Each *_unanswered is the longest stretch the window left a message unanswered from the start (the
// window's creation) or the click up to a second after that end (a freeze beginning in that second counts
// whole).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "benchclock.h"
#include "files.h"
#include "launcherrun.h"
#include "responsiveness.h"
#include "visibleends.h"
#include "windriver.h"

namespace {

const double kTimeOutSeconds = 300;
// A freeze right after an end counts too.
const double kSettleSeconds = 1;

std::string ConfigText(int rows) {
  const char* sections[] = {"captions", "paths", "exenames", "parametrs", "waitintervals", "needrestart"};
  std::string text;
  for (int s = 0; s < 6; ++s) {
    text += std::string("[") + sections[s] + "]\r\n";
    for (int i = 0; i < rows; ++i) {
      const std::string n = std::to_string(i);
      const std::string values[] = {"Server " + n,
                                    "srv" + n + "\\",
                                    "srv" + n + ".exe",
                                    "-ip :ip: -port " + n,
                                    std::to_string(1000 + i % 7 * 500),
                                    i % 3 ? "NO" : "YES"};
      text += "v" + n + "v=" + values[s] + "\r\n";
    }
  }
  return text + "[main]\r\nenableautorestart=0\r\nrestartinterval=20\r\nipadd=\r\n";
}

FILETIME LastWrite(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
  return data.ftLastWriteTime;
}

// The file was written since `before`, holds the last row, and no new copy waits to replace it.
bool Rewritten(const std::string& ini, const FILETIME& before, int rows) {
  const FILETIME now = LastWrite(ini);
  if (CompareFileTime(&before, &now) == 0 || testkit::FileExists(ini + ".new")) return false;
  try {
    return testkit::ReadFile(ini).find("v" + std::to_string(rows - 1) + "v=") != std::string::npos;
  } catch (const std::exception&) {
    return false;  // being replaced just now
  }
}

// Lets a second pass after an end, then waits for the window to answer, so that a freeze beginning in that
// second counts whole; returns the time it answered (the end of the period the freeze is looked for in).
double Settle(HWND window, double after) {
  benchprobe::WaitFor([&] { return benchprobe::Now() >= after + kSettleSeconds; }, kSettleSeconds + 1);
  const double answered = benchprobe::Answering(window, kTimeOutSeconds);
  return answered < 0 ? benchprobe::Now() : answered;
}

int Fail(const std::string& why) {
  std::fprintf(stderr, "stavrun_window_config: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::atoi(argv[1]) : 1000;
  try {
    launcherharness::LauncherRun run("stavrun_bench.exe");
    run.writeConfig(ConfigText(rows));
    const double start = benchprobe::Now();
    run.start();
    HWND main = nullptr;
    const double found = benchprobe::WaitFor(
        [&] { return (main = windriver::FindWindowOf(run.pid(), "", "WinkitForm")) != nullptr; }, kTimeOutSeconds);
    if (found < 0) return Fail("no main window");
    benchprobe::Responsiveness asked(main);
    const double shown = benchprobe::WaitFor([&] { return IsWindowVisible(main) != FALSE; }, kTimeOutSeconds);
    const double ready =
        benchprobe::WaitFor([&] { return benchprobe::ControlShown(main, "START", "Button"); }, kTimeOutSeconds);
    if (shown < 0 || ready < 0) return Fail("the main window did not show START");
    const double startUnanswered = asked.LongestBetween(found, Settle(main, ready));

    const double opening = benchprobe::Now();
    windriver::Click(run.control(main, "Configuration", "Button"));
    HWND config = nullptr;
    const double opened = benchprobe::WaitFor(
        [&] {
          config = windriver::FindWindowOf(run.pid(), "", "TForm3");
          return config && IsWindowVisible(config) &&
                 windriver::ListViewSelected(windriver::ChildByClass(config, "SysListView32")) == 0;
        },
        kTimeOutSeconds);
    if (opened < 0) return Fail("the configuration window did not open");
    Settle(main, opened);

    const std::string ini = run.dir() / "StartUp.ini";
    const FILETIME before = LastWrite(ini);
    Sleep(20);  // a write now shows in the time stamp
    const double saving = benchprobe::Now();
    const double handled = benchprobe::ClickHandled(run.control(config, "S", "Button"), kTimeOutSeconds);
    if (handled < 0) return Fail("Save did not end");
    // A save that goes on after the click (on a thread of its own) ends when the file holds every row again.
    const double saved = benchprobe::WaitFor([&] { return Rewritten(ini, before, rows); }, kTimeOutSeconds, 100);
    if (saved < 0) return Fail("Save did not write every row");
    const double saveUnanswered = asked.LongestBetween(saving, Settle(main, saved));

    const double closing = benchprobe::Now();
    const double closed = benchprobe::ClickHandled(run.control(config, "X", "Button"), kTimeOutSeconds);
    if (closed < 0) return Fail("Close did not end");
    if (IsWindowVisible(config)) return Fail("Close left the configuration window on the screen");
    const double closeUnanswered = asked.LongestBetween(closing, Settle(main, closed));

    std::printf(
        "window=%.3f shown=%.3f start=%.3f start_unanswered=%.3f open=%.3f save=%.3f save_unanswered=%.3f "
        "close=%.3f close_unanswered=%.3f\n",
        found - start, shown - start, ready - start, startUnanswered, opened - opening, saved - saving, saveUnanswered,
        closed - closing, closeUnanswered);
    return 0;
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
}
