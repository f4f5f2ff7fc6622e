// Builds N label-and-edit pairs in one panel of a window, the way the programs build their windows (every
// control made before the window shows), and times it: the building, then the window shown and painted.
//   winkit_pairs [RUNS]   (at least 3)
// Each run builds 10, 20, 40 and 80 pairs, in turn, in a window of its own, then the same windows again with
// the bare system calls (what any program pays the window system for them), and prints one line each:
//   pairs=N built=S shown=S bare=S   (seconds)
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

// The same windows, made with CreateWindowEx alone and destroyed again; returns the seconds of the making.
double BuildBare(int pairs) {
  const double start = benchprobe::Now();
  HINSTANCE instance = GetModuleHandleA(nullptr);
  HWND window = CreateWindowExA(0, "STATIC", "pairs", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 376,
                                56 + pairs * kRowHeight, nullptr, nullptr, instance, nullptr);
  HWND panel = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 360, 16 + pairs * kRowHeight, window,
                               nullptr, instance, nullptr);
  for (int i = 0; i < pairs; ++i) {
    const int top = 8 + i * kRowHeight;
    const std::string text = "Field " + std::to_string(i + 1);
    CreateWindowExA(0, "STATIC", text.c_str(), WS_CHILD | WS_VISIBLE, 8, top + 3, 100, 13, panel, nullptr, instance,
                    nullptr);
    CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 120, top, 220,
                    21, panel, nullptr, instance, nullptr);
  }
  const double built = benchprobe::Now() - start;
  DestroyWindow(window);
  return built;
}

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
      const double bare = BuildBare(pairs);
      std::printf("pairs=%d built=%.4f shown=%.4f bare=%.4f\n", pairs, built - start, shown - built, bare);
      std::fflush(stdout);
    }
  }
  return 0;
}
