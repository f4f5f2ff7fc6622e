// Dorrow itself over the benchmark table, driven through its window: started in a folder of its own on the
// data source named by argument 1 (table Character is built anew there first), it fills its list; then
// START is pressed and the first auto-reset tick runs inside that click, ending with the status line
// "Autoreset start: <time>". Meanwhile the probe asks the window every 50 ms whether it answers.
// Prints one line, times in seconds:
//   list=T tick=T unanswered=S reset=yes|NO
// list: from the start of the program to the list filled (first load over); tick: from the click to the
// click handled (the tick's status line shown) and the table holding no character left to reset or to
// clear; unanswered: the longest stretch the window left a message unanswered in between; reset: the table
// came to hold none within the time-out.
#include <windows.h>

#include <cstdio>
#include <string>

#include "benchclock.h"
#include "charactertable.h"
#include "command.h"
#include "connection.h"
#include "dorrowrun.h"
#include "environment.h"
#include "files.h"
#include "paths.h"
#include "process.h"
#include "responsiveness.h"
#include "tempdir.h"
#include "visibleends.h"
#include "windriver.h"

namespace {

const double kTimeOutSeconds = 300;

// Characters the tick should have reset or cleared and did not.
long long LeftOver(odbc::Command& c) {
  c.SetCommandText("SELECT COUNT(*) AS n FROM Character WHERE (cLevel >= " + std::to_string(dorrowbench::kLevel) +
                   " AND Money >= " + std::to_string(dorrowbench::kGold) + ") OR pkLevel <> 3");
  c.Execute();
  c.FetchNext();
  const long long n = c.Field("n").AsLong();
  c.Close();
  return n;
}

int Fail(const std::string& why) {
  std::fprintf(stderr, "dorrow_window_tick: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr,
                 "usage: dorrow_window_tick DATA-SOURCE\n(the table Character of that data source is rebuilt)\n");
    return 2;
  }
  const std::string dsn = argv[1];
  try {
    odbc::Environment env;
    {
      odbc::Connection setup(env);
      setup.ConnectDataSource(dsn, "", "");
      odbc::Command c(setup);
      dorrowbench::BuildCharacterTable(c);
    }
    testkit::TempDir folder;
    testkit::MakeDirs(folder / "Data");
    testkit::WriteFile(folder / "Data\\Config.cfg", ConfigText(dsn, "", "", std::to_string(dorrowbench::kLevel),
                                                               std::to_string(dorrowbench::kGold), "1"));
    const double start = benchprobe::Now();
    testkit::Process dorrow(testkit::Quote(testkit::BinPath("Dorrow.exe")), folder.path());
    HWND main = nullptr;
    if (benchprobe::WaitFor([&] { return (main = benchprobe::ProgramWindow(dorrow.pid(), "TForm1")) != nullptr; },
                            kTimeOutSeconds) < 0)
      return Fail("no main window");
    benchprobe::Responsiveness asked(main);
    auto splashShown = [&] {
      HWND splash = benchprobe::ProgramWindow(dorrow.pid(), "TFlashFrm");
      return splash && IsWindowVisible(splash);
    };
    const double listed = benchprobe::WaitFor(
        [&] { return benchprobe::ComboItems(main) >= dorrowbench::kRows && IsWindowVisible(main) && !splashShown(); },
        kTimeOutSeconds);
    if (listed < 0) return Fail("the list was not filled; status: " + benchprobe::StatusLine(main, 1));

    HWND startButton = windriver::ChildByText(main, "START", "Button");
    if (!startButton) return Fail("no START button");
    const double clicked = benchprobe::Now();
    // Sent, so it returns once the click's handler ran to its end: the tick inside it, with its status line
    // "Autoreset start: <time>".
    const double handled = benchprobe::ClickHandled(startButton, kTimeOutSeconds);
    if (handled < 0 || windriver::GetText(startButton) != "STOP")
      return Fail("the click did not end; status: " + benchprobe::StatusLine(main, 1));
    // A tick whose work goes on after the click (on a thread of its own) ends when the table holds nothing
    // left to reset or to clear; asked seldom, so as not to stand in the way of its writes.
    odbc::Connection check(env);
    check.ConnectDataSource(dsn, "", "");
    odbc::Command c(check);
    const double done = benchprobe::WaitFor([&] { return LeftOver(c) == 0; }, kTimeOutSeconds, 500);
    const double ticked = done < 0 ? benchprobe::Now() : done;
    // Up to the end of this tick only: when it took longer than the timer's 30 s, the next one follows at once.
    const double unanswered = asked.LongestBetween(clicked, ticked);
    dorrow.terminate();
    std::printf("list=%.3f tick=%.3f unanswered=%.3f reset=%s\n", listed - start, ticked - clicked, unanswered,
                done < 0 ? "NO" : "yes");
    return done < 0 ? 1 : 0;
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
}
