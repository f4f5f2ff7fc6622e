// Dorrow itself over the benchmark table, driven through its window as the operator drives it. The program
// (argument 2: a Dorrow.exe, this build's or another's) is started in a folder of its own on the data source
// named by argument 1, which holds the table already, and fills its list; then each operation named in
// argument 3 (a comma list, in this order) is clicked, and the probe asks the window every 50 ms whether it
// answers:
//   refresh        "Refresh char list", to the list filled again
//   search         "Search char" for each name of kSearchedNames, to the name selected with its quick info
//   missing        "Search char" for a name the table does not hold, to the status line saying none was found
//   empty          "Search char" with the field empty, the same
//   batch          "Reset chars" at the table's level, to the click handled; then the table is put back as it was
//   tick           START, whose first auto-reset tick runs inside the click, to the table holding nobody left to
//                  reset; then STOP, and the table put back
//   batch_locked, tick_locked    the same while another client (dorrow_bench_locker) holds the database's lock
//                  for kLockSeconds, taken just before the click
//   batch_reading, tick_reading  the same while another client (dorrow_bench_reader, on data source argument 4)
//                  reads the whole table again and again, from just before the click to the end
//   exit_locked    "Reset chars" while the other client holds the lock, then, once the window shows that the batch
//                  waits, Exit from the notification menu: from Exit to the program's end (the last operation)
// Prints one line, times in seconds:
//   start=T start_unanswered=S [OP=T OP_unanswered=S [OP_passes=N] [OP_done=NO] ...] done=yes|NO
// start: from the program started to a usable window (list filled, window visible, splash gone, answering);
// refresh, batch, tick: from the click to its end; search: the longest of the searches; *_unanswered: the
// longest stretch the window left a message unanswered in that time (for the start: from its main window's
// appearance); *_reading_passes: the whole passes the reader made meanwhile; OP_done=NO: that operation did not
// end as it should; done: every operation ended as it should (the names found, the missing one not, the batch's
// and the tick's characters all reset, no message box) within the time-out.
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
#include "menuids.h"
#include "otherclient.h"
#include "process.h"
#include "responsiveness.h"
#include "tempdir.h"
#include "visibleends.h"
#include "watchedclick.h"
#include "windriver.h"

namespace {

// Beside a client that reads the whole table, each commit of a pass waits for that client's read to end: at
// 500,000 characters a pass takes minutes then.
const double kTimeOutSeconds = 1800;
// How long the other client holds the database's lock.
const double kLockSeconds = 5;
// Exit ends the program far sooner; an older build that waits for the statement and its box is given up on then.
const double kExitEndsSeconds = 30;

long long Count(odbc::Command& c, const std::string& where) {
  c.SetCommandText("SELECT COUNT(*) AS n FROM Character WHERE " + where);
  c.Execute();
  c.FetchNext();
  const long long n = c.Field("n").AsLong();
  c.Close();
  return n;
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

// The operation that "batch_locked" or "tick_reading" runs beside another client, and that client.
std::string BaseOf(const std::string& op) { return op.substr(0, op.find('_')); }
std::string ClientOf(const std::string& op) {
  const size_t at = op.find('_');
  return at == std::string::npos ? "" : op.substr(at + 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr,
                 "usage: dorrow_window_ops DATA-SOURCE DORROW-EXE refresh,search,missing,batch,tick,batch_locked,"
                 "tick_locked,batch_reading,tick_reading [READER-DATA-SOURCE]\n");
    return 2;
  }
  const std::string dsn = argv[1];
  const std::vector<std::string> ops = Split(argv[3]);
  const std::string readerDsn = argc > 4 ? argv[4] : dsn;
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
    const double found = benchprobe::WaitFor(
        [&] { return (main = benchprobe::ProgramWindow(dorrow.pid(), "TForm1")) != nullptr; }, kTimeOutSeconds);
    if (found < 0) return Fail("no main window");
    benchprobe::Responsiveness asked(main);
    auto splashShown = [&] {
      HWND splash = benchprobe::ProgramWindow(dorrow.pid(), "TFlashFrm");
      return splash && IsWindowVisible(splash);
    };
    const double listed = benchprobe::WaitFor(
        [&] { return benchprobe::ComboItems(main) >= rows && IsWindowVisible(main) && !splashShown(); },
        kTimeOutSeconds);
    if (listed < 0) return Fail("the list was not filled; status: " + benchprobe::StatusLine(main, 1));
    // Usable once it also answers: reading the list above asked it already, so this is at most a moment.
    const double usable = benchprobe::Answering(main, kTimeOutSeconds);
    if (usable < 0) return Fail("the window does not answer after its start");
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
    char figure[160];
    bool done = true;
    auto put = [&](const std::string& name, double seconds, double unanswered) {
      std::snprintf(figure, sizeof figure, " %s=%.3f %s_unanswered=%.3f", name.c_str(), seconds, name.c_str(),
                    unanswered);
      line += figure;
    };
    put("start", usable - start, asked.LongestBetween(found, usable));
    // The click handled (or the box that says it failed), from the click; a box fails the run.
    double from = 0;
    auto clicked = [&](const std::string& op, HWND button) {
      from = benchprobe::Now();
      const dorrowbench::ClickOutcome outcome = dorrowbench::WatchedClick(button, dorrow.pid(), kTimeOutSeconds);
      if (!outcome.box.empty())
        std::fprintf(stderr, "dorrow_window_ops: %s: the program says: %s\n", op.c_str(), outcome.box.c_str());
      if (!outcome.handled) done = false;
      return outcome;
    };
    auto batch = [&](const std::string& op) {
      windriver::SetEditText(levelEdit, std::to_string(dorrowbench::kLevel));
      const double end = clicked(op, resetChars).end;
      put(op, end - from, asked.LongestBetween(from, end));
    };
    auto batchChecked = [&] {
      done = done && Count(c, "cLevel >= " + std::to_string(dorrowbench::kLevel)) == 0;
      // Back as the table was built, so that what follows has the same characters to reset: the batch took every
      // eligible character, and only those, to level 1.
      dorrowbench::Exec(c, "UPDATE Character SET cLevel = 350, Experience = 123456 WHERE cLevel = 1");
    };
    auto tick = [&](const std::string& op) {
      const dorrowbench::ClickOutcome outcome = clicked(op, startButton);
      // A tick whose work goes on after the click ends when the table holds nobody left to reset or to clear;
      // asked seldom, so as not to stand in the way of its writes.
      double end = outcome.end;
      if (outcome.handled && Count(c, TickLeftOver()) != 0) {
        end = benchprobe::WaitFor([&] { return Count(c, TickLeftOver()) == 0; }, kTimeOutSeconds, 500);
        if (end < 0) {
          end = benchprobe::Now();
          done = false;
        }
      }
      // Up to the end of this tick only: when it took longer than the timer's 30 s, the next one follows.
      put(op, end - from, asked.LongestBetween(from, end));
      // The cycle stopped, so that no later tick takes part in what follows.
      if (!clicked(op + " STOP", startButton).handled) done = false;
    };
    auto tickChecked = [&] {
      done = done && Count(c, TickLeftOver()) == 0;
      // Back as the table was built: the tick took every eligible character to level 1 with 1000 of its 5000
      // money, and cleared every player-kill state.
      dorrowbench::Exec(c, "UPDATE Character SET cLevel = 350, Experience = 123456, Money = 5000 WHERE cLevel = 1");
      dorrowbench::Exec(c, "UPDATE Character SET pkLevel = 1, pkTime = 600 WHERE pkTime = -100");
    };
    auto besideClient = [&](const std::string& op) {
      if (BaseOf(op) == "batch")
        batch(op);
      else
        tick(op);
    };
    auto checkedAfter = [&](const std::string& op) {
      if (BaseOf(op) == "batch")
        batchChecked();
      else
        tickChecked();
    };
    for (const std::string& op : ops) {
      // Each operation's own verdict first, then the run's.
      const bool doneBefore = done;
      done = true;
      if (op == "refresh") {
        const dorrowbench::ClickOutcome outcome = clicked(op, refresh);
        done = done && benchprobe::ComboItems(main) >= rows;
        put(op, outcome.end - from, asked.LongestBetween(from, outcome.end));
      } else if (op == "search") {
        double longest = 0, unanswered = 0;
        for (const char* name : dorrowbench::kSearchedNames) {
          windriver::SetEditText(searchEdit, name);
          const double end = clicked(op, search).end;
          done = done && windriver::GetText(combo) == name &&
                 benchprobe::StatusLine(main, 1).rfind("Search - succesfull", 0) == 0;
          longest = std::max(longest, end - from);
          unanswered = std::max(unanswered, asked.LongestBetween(from, end));
        }
        put(op, longest, unanswered);
      } else if (op == "missing") {
        windriver::SetEditText(searchEdit, dorrowbench::kMissingName);
        const double end = clicked(op, search).end;
        done = done && benchprobe::StatusLine(main, 1).rfind("No records found.", 0) == 0;
        put(op, end - from, asked.LongestBetween(from, end));
      } else if (op == "empty") {
        windriver::SetEditText(searchEdit, "");
        const double end = clicked(op, search).end;
        done = done && benchprobe::StatusLine(main, 1).rfind("No records found.", 0) == 0;
        put(op, end - from, asked.LongestBetween(from, end));
      } else if (op == "exit_locked") {
        dorrowbench::OtherClient locker("dorrow_bench_locker.exe",
                                        testkit::Quote(dsn) + " " + std::to_string(kLockSeconds), "locked", 60);
        if (!locker.ready()) return Fail(op + ": the other client did not lock the database");
        windriver::SetEditText(levelEdit, std::to_string(dorrowbench::kLevel));
        windriver::Click(resetChars);
        if (benchprobe::WaitFor([&] { return !IsWindowEnabled(resetChars); }, kTimeOutSeconds) < 0)
          return Fail(op + ": the batch did not begin");
        from = benchprobe::Now();
        PostMessageA(main, WM_COMMAND, kMenuExit, 0);
        done = dorrow.wait(static_cast<DWORD>(kExitEndsSeconds * 1000));
        const double end = benchprobe::Now();
        put(op, end - from, asked.LongestBetween(from, end));
        locker.Stop(kTimeOutSeconds);
      } else if (op == "batch") {
        batch(op);
        batchChecked();
      } else if (op == "tick") {
        tick(op);
        tickChecked();
      } else if ((BaseOf(op) == "batch" || BaseOf(op) == "tick") && ClientOf(op) == "locked") {
        dorrowbench::OtherClient locker("dorrow_bench_locker.exe",
                                        testkit::Quote(dsn) + " " + std::to_string(kLockSeconds), "locked", 60);
        if (!locker.ready()) return Fail(op + ": the other client did not lock the database");
        besideClient(op);
        // It gives the lock back by itself.
        if (!locker.Stop(kTimeOutSeconds)) return Fail(op + ": the other client did not end as it should");
        checkedAfter(op);
      } else if ((BaseOf(op) == "batch" || BaseOf(op) == "tick") && ClientOf(op) == "reading") {
        dorrowbench::OtherClient reader("dorrow_bench_reader.exe", testkit::Quote(readerDsn), "reading", 60);
        if (!reader.ready()) return Fail(op + ": the other client did not begin to read");
        besideClient(op);
        if (!reader.Stop(kTimeOutSeconds)) return Fail(op + ": the other client did not end as it should");
        std::istringstream passes(reader.FileText("passes"));
        long long whole = 0, failed = 0;
        passes >> whole >> failed;
        line += " " + op + "_passes=" + std::to_string(whole);
        if (failed) std::fprintf(stderr, "dorrow_window_ops: %s: %lld reads failed\n", op.c_str(), failed);
        checkedAfter(op);
      } else {
        return Fail("no operation " + op);
      }
      if (!done) line += " " + op + "_done=NO";
      done = doneBefore && done;
    }
    dorrow.terminate();
    std::printf("%s done=%s\n", line.substr(1).c_str(), done ? "yes" : "NO");
    return done ? 0 : 1;
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
}
