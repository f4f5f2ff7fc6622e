// Dorrow itself over the benchmark table, driven through its window as the operator drives it. The program
// (argument 2: a Dorrow.exe, this build's or another's) is started in a folder of its own on the data source
// named by argument 1, which holds the table already, and fills its list; then each operation named in
// argument 3 (a comma list, in this order) is clicked, and the probe asks the window every 50 ms whether it
// answers:
//   refresh  "Refresh char list", to the list filled again
//   search   "Search char" for each name of kSearchedNames, to the name selected with its quick info
//   batch    "Reset chars" at the table's level, to the click handled; then the table is put back as it was
//   tick     START, whose first auto-reset tick runs inside the click, to the table holding nobody left to reset
// Prints one line, times in seconds:
//   list=T [refresh=T refresh_unanswered=S] [search=T search_unanswered=S] [batch=T batch_unanswered=S]
//   [tick=T tick_unanswered=S] done=yes|NO
// refresh, batch, tick: from the click to its end; search: the longest of the searches; *_unanswered: the
// longest stretch the window left a message unanswered in that time; done: every operation ended as it should
// (the names found, the batch's and the tick's characters all reset) within the time-out.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "benchclock.h"
#include "charactertable.h"
#include "command.h"
#include "connection.h"
#include "dorrowrun.h"
#include "environment.h"
#include "files.h"
#include "process.h"
#include "responsiveness.h"
#include "tempdir.h"
#include "visibleends.h"
#include "windriver.h"

namespace {

const double kTimeOutSeconds = 300;

long long Count(odbc::Command& c, const std::string& where) {
  c.SetCommandText("SELECT COUNT(*) AS n FROM Character WHERE " + where);
  c.Execute();
  c.FetchNext();
  const long long n = c.Field("n").AsLong();
  c.Close();
  return n;
}

void Exec(odbc::Command& c, const std::string& sql) {
  c.SetCommandText(sql);
  c.Execute();
  c.Close();
}

// Characters the tick should have reset or cleared and did not.
std::string TickLeftOver() {
  return "(cLevel >= " + std::to_string(dorrowbench::kLevel) + " AND Money >= " + std::to_string(dorrowbench::kGold) +
         ") OR pkLevel <> 3";
}

int Fail(const std::string& why) {
  std::fprintf(stderr, "dorrow_window_ops: %s\n", why.c_str());
  return 1;
}

std::vector<std::string> Split(const std::string& list) {
  std::vector<std::string> items;
  std::stringstream in(list);
  for (std::string item; std::getline(in, item, ',');) items.push_back(item);
  return items;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: dorrow_window_ops DATA-SOURCE DORROW-EXE refresh,search,batch,tick\n");
    return 2;
  }
  const std::string dsn = argv[1];
  const std::vector<std::string> ops = Split(argv[3]);
  try {
    odbc::Environment env;
    odbc::Connection check(env);
    check.ConnectDataSource(dsn, "", "");
    odbc::Command c(check);

    testkit::TempDir folder;
    testkit::MakeDirs(folder / "Data");
    testkit::WriteFile(folder / "Data\\Config.cfg", ConfigText(dsn, "", "", std::to_string(dorrowbench::kLevel),
                                                               std::to_string(dorrowbench::kGold), "1"));
    const long long rows = Count(c, "1 = 1");
    const double start = benchprobe::Now();
    testkit::Process dorrow(testkit::Quote(argv[2]), folder.path());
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
        [&] { return benchprobe::ComboItems(main) >= rows && IsWindowVisible(main) && !splashShown(); },
        kTimeOutSeconds);
    if (listed < 0) return Fail("the list was not filled; status: " + benchprobe::StatusLine(main, 1));
    // Taken now, while every control still shows its design text.
    HWND refresh = windriver::ChildByText(main, "Refresh char list", "Button");
    HWND search = windriver::ChildByText(main, "Search char", "Button");
    HWND searchEdit = windriver::ChildByText(main, "Please enter char name", "Edit");
    HWND levelEdit = windriver::ChildByText(main, "0", "Edit");
    HWND resetChars = windriver::ChildByText(main, "Reset chars", "Button");
    HWND startButton = windriver::ChildByText(main, "START", "Button");
    HWND combo = windriver::ChildByClass(main, "ComboBox");
    if (!refresh || !search || !searchEdit || !levelEdit || !resetChars || !startButton || !combo)
      return Fail("a control of the main window is missing");

    std::string line;
    char figure[128];
    bool done = true;
    auto put = [&](const std::string& name, double seconds, double unanswered) {
      std::snprintf(figure, sizeof figure, " %s=%.3f %s_unanswered=%.3f", name.c_str(), seconds, name.c_str(),
                    unanswered);
      line += figure;
    };
    // Sent, so it returns once the click's handler ran to its end; -1 when it did not within the time-out.
    auto clicked = [&](HWND button, double& from) {
      from = benchprobe::Now();
      return benchprobe::ClickHandled(button, kTimeOutSeconds);
    };
    for (const std::string& op : ops) {
      double from = 0;
      if (op == "refresh") {
        const double handled = clicked(refresh, from);
        done = done && handled >= 0 && benchprobe::ComboItems(main) >= rows;
        put(op, (handled < 0 ? benchprobe::Now() : handled) - from, asked.LongestBetween(from, benchprobe::Now()));
      } else if (op == "search") {
        double longest = 0, unanswered = 0;
        for (const char* name : dorrowbench::kSearchedNames) {
          windriver::SetEditText(searchEdit, name);
          const double handled = clicked(search, from);
          done = done && handled >= 0 && windriver::GetText(combo) == name &&
                 benchprobe::StatusLine(main, 1).rfind("Search - succesfull", 0) == 0;
          const double end = handled < 0 ? benchprobe::Now() : handled;
          longest = std::max(longest, end - from);
          unanswered = std::max(unanswered, asked.LongestBetween(from, end));
        }
        put(op, longest, unanswered);
      } else if (op == "batch") {
        windriver::SetEditText(levelEdit, std::to_string(dorrowbench::kLevel));
        const double handled = clicked(resetChars, from);
        const double end = handled < 0 ? benchprobe::Now() : handled;
        put(op, end - from, asked.LongestBetween(from, end));
        done = done && handled >= 0 && Count(c, "cLevel >= " + std::to_string(dorrowbench::kLevel)) == 0;
        // Back as the table was built, so that a tick after it has the same characters to reset: the batch
        // took every eligible character, and only those, to level 1.
        Exec(c, "UPDATE Character SET cLevel = 350, Experience = 123456 WHERE cLevel = 1");
      } else if (op == "tick") {
        const double handled = clicked(startButton, from);
        // A tick whose work goes on after the click ends when the table holds nobody left to reset or to
        // clear; asked seldom, so as not to stand in the way of its writes.
        const double reset =
            handled < 0 ? -1 : benchprobe::WaitFor([&] { return Count(c, TickLeftOver()) == 0; }, kTimeOutSeconds, 500);
        const double end = reset < 0 ? benchprobe::Now() : reset;
        // Up to the end of this tick only: when it took longer than the timer's 30 s, the next one follows.
        put(op, end - from, asked.LongestBetween(from, end));
        done = done && reset >= 0;
      } else {
        return Fail("no operation " + op);
      }
    }
    dorrow.terminate();
    std::printf("list=%.3f%s done=%s\n", listed - start, line.c_str(), done ? "yes" : "NO");
    return done ? 0 : 1;
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
}
