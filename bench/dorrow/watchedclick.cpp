#include "watchedclick.h"

#include <atomic>
#include <thread>
#include <vector>

#include "benchclock.h"
#include "visibleends.h"
#include "windriver.h"

namespace dorrowbench {

ClickOutcome WatchedClick(HWND button, DWORD pid, double timeoutSeconds) {
  ClickOutcome outcome;
  std::atomic<bool> returned{false};
  std::atomic<double> handled{-1};
  // Sent from a thread of its own: a box inside the handler keeps the send waiting until the box is closed.
  std::thread click([&] {
    handled = benchprobe::ClickHandled(button, timeoutSeconds);
    returned = true;
  });
  std::vector<HWND> boxes;
  benchprobe::WaitFor([&] { return returned || !(boxes = windriver::MessageBoxes(pid)).empty(); }, timeoutSeconds);
  if (!returned && !boxes.empty()) {
    outcome.end = benchprobe::Now();
    outcome.box = windriver::MessageBoxText(boxes.front());
    // A tick that fails again while the box is up may open another: each is closed until the handler ends.
    benchprobe::WaitFor(
        [&] {
          for (HWND box : windriver::MessageBoxes(pid)) windriver::PressButton(box, IDOK);
          return returned.load();
        },
        timeoutSeconds, 200);
  }
  click.join();
  if (outcome.box.empty()) {
    outcome.handled = handled >= 0;
    outcome.end = outcome.handled ? handled.load() : benchprobe::Now();
  }
  return outcome;
}

}  // namespace dorrowbench
