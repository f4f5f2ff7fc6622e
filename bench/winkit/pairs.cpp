// Builds N label-and-edit pairs in one panel of a window, the way the programs build their windows (every
// control made before the window shows), and times it: the building, then the window shown and painted.
//   winkit_pairs [RUNS]   (at least 3)
// Each run builds 10, 20, 40 and 80 pairs, in turn, in a window of its own, and prints one line each:
//   pairs=N built=S shown=S   (seconds)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "benchclock.h"
#include "winkit.h"

namespace {

const int kRowHeight = 24;

class PairsForm : public winkit::Form {
 public:
  explicit PairsForm(int pairs) : Form("WinkitPairsBench"), panel_(*this, 0, 0, 360, 16 + pairs * kRowHeight) {
    SetCaption("pairs");
    SetClientSize(360, 16 + pairs * kRowHeight);
    for (int i = 0; i < pairs; ++i) {
      const int top = 8 + i * kRowHeight;
      labels_.push_back(std::make_unique<winkit::Label>(panel_, 8, top + 3, "Field " + std::to_string(i + 1)));
      edits_.push_back(std::make_unique<winkit::Edit>(panel_, 120, top, 220, 21));
    }
  }

 private:
  winkit::Panel panel_;
  std::vector<std::unique_ptr<winkit::Label>> labels_;
  std::vector<std::unique_ptr<winkit::Edit>> edits_;
};

}  // namespace

int main(int argc, char** argv) {
  const int runs = std::max(3, argc > 1 ? std::atoi(argv[1]) : 3);
  winkit::Application app;
  for (int run = 0; run < runs; ++run) {
    for (int pairs : {10, 20, 40, 80}) {
      const double start = benchprobe::Now();
      PairsForm form(pairs);
      const double built = benchprobe::Now();
      form.Show();
      UpdateWindow(form.Handle());
      app.ProcessMessages();
      const double shown = benchprobe::Now();
      std::printf("pairs=%d built=%.4f shown=%.4f\n", pairs, built - start, shown - built);
      std::fflush(stdout);
    }
  }
  return 0;
}
