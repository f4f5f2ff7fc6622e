// The probe on its own: starts a program (or takes a window that is already there), finds its window,
// asks it every 50 ms whether it answers, and waits for one end the user can see.
//   windowprobe [--start COMMAND-LINE [--dir FOLDER]] --window CLASS[:TITLE] --end END
//               [--settle SECONDS] [--timeout SECONDS]
// END: combo:N (the window's combo box holds N items), status:PART:TEXT (that part of its status bar
// begins with TEXT), shown:TEXT (a control showing TEXT is on the screen), file:PATH (the file exists,
// e.g. written by a program the probed one starts at its end), gone (the window is gone).
// Prints one line, times in seconds from the start:
//   window=T end=T unanswered=S answered=N timedout=N
// unanswered is the longest stretch the window left a message unanswered, from its appearance up to
// `settle` seconds after the end (default 1; a freeze beginning in that time counts whole). A started program still
// running at the end is ended. Exit status 0 when the end came, 1 when it did not within the time-out (default 120 s),
// 2 on misuse.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "benchclock.h"
#include "process.h"
#include "responsiveness.h"
#include "visibleends.h"

namespace {

struct Options {
  std::string start, dir, windowClass, windowTitle, end;
  double settle = 1, timeout = 120;
};

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i], value = argv[i + 1];
    if (key == "--start") {
      o.start = value;
    } else if (key == "--dir") {
      o.dir = value;
    } else if (key == "--window") {
      const size_t colon = value.find(':');
      o.windowClass = value.substr(0, colon);
      if (colon != std::string::npos) o.windowTitle = value.substr(colon + 1);
    } else if (key == "--end") {
      o.end = value;
    } else if (key == "--settle") {
      o.settle = std::atof(value.c_str());
    } else if (key == "--timeout") {
      o.timeout = std::atof(value.c_str());
    } else {
      return false;
    }
  }
  return argc % 2 == 1 && !o.windowClass.empty() && !o.end.empty();
}

// The end condition an END argument names, or an empty function.
std::function<bool()> EndOf(const std::string& end, const HWND& window) {
  const size_t colon = end.find(':');
  const std::string kind = end.substr(0, colon), arg = colon == std::string::npos ? "" : end.substr(colon + 1);
  if (kind == "combo") {
    const int items = std::atoi(arg.c_str());
    return [&window, items] { return benchprobe::ComboItems(window) >= items; };
  }
  if (kind == "status") {
    const size_t at = arg.find(':');
    if (at == std::string::npos) return {};
    const int part = std::atoi(arg.substr(0, at).c_str());
    const std::string text = arg.substr(at + 1);
    return [&window, part, text] { return benchprobe::StatusLine(window, part).rfind(text, 0) == 0; };
  }
  if (kind == "shown") return [&window, arg] { return benchprobe::ControlShown(window, arg); };
  if (kind == "file") return [arg] { return benchprobe::FileThere(arg); };
  if (kind == "gone") return [&window] { return !IsWindow(window); };
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  HWND window = nullptr;
  std::function<bool()> ended;
  if (!Parse(argc, argv, o) || !(ended = EndOf(o.end, window))) {
    std::fprintf(stderr,
                 "usage: windowprobe [--start COMMAND-LINE [--dir FOLDER]] --window CLASS[:TITLE] --end END "
                 "[--settle SECONDS] [--timeout SECONDS]\n"
                 "END: combo:N | status:PART:TEXT | shown:TEXT | file:PATH | gone\n");
    return 2;
  }
  const double start = benchprobe::Now();
  std::unique_ptr<testkit::Process> program;
  try {
    if (!o.start.empty()) program = std::make_unique<testkit::Process>(o.start, o.dir);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "windowprobe: %s\n", e.what());
    return 2;
  }
  const double found = benchprobe::WaitFor(
      [&] {
        window = program ? benchprobe::ProgramWindow(program->pid(), o.windowClass, o.windowTitle)
                         : FindWindowA(o.windowClass.c_str(), o.windowTitle.empty() ? nullptr : o.windowTitle.c_str());
        return window != nullptr;
      },
      o.timeout);
  if (found < 0) {
    std::printf("window=timeout end=timeout unanswered=0 answered=0 timedout=0\n");
    return 1;
  }
  benchprobe::Responsiveness asked(window);
  const double end = benchprobe::WaitFor(ended, o.timeout - (found - start));
  double until = benchprobe::Now();
  if (end >= 0) {
    // A freeze beginning in the settling time counts whole: the period ends when the window answers again.
    benchprobe::WaitFor([&] { return benchprobe::Now() >= end + o.settle; }, o.settle + 1);
    const double answered = benchprobe::Answering(window, o.timeout);
    until = answered < 0 ? benchprobe::Now() : answered;
  }
  char endText[32] = "timeout";
  if (end >= 0) std::snprintf(endText, sizeof endText, "%.3f", end - start);
  std::printf("window=%.3f end=%s unanswered=%.3f answered=%d timedout=%d\n", found - start, endText,
              asked.LongestBetween(found, until), asked.Answered(), asked.TimedOut());
  std::fflush(stdout);
  return end < 0 ? 1 : 0;
}
