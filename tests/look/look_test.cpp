// Every window of Stavrun, Dorrow and drevan in the states a user meets, looked at as drawn on the screen:
// the menu bar where one belongs, the client size of the design, no label over a field beside it, the whole
// text of the labels that must show it, the documented colours of the gauges and the status bar, and the
// keyboard focus only where it belongs.
// Each row's picture is kept as build/<target>/look/<row>.bmp.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "controlview.h"
#include "files.h"
#include "focuscheck.h"
#include "koreanprocess.h"
#include "lookchecks.h"
#include "lookprograms.h"
#include "paths.h"
#include "windowshot.h"

namespace look {
namespace {

struct Row {
  const char* name;
  std::function<Reached()> reach;
  std::function<SIZE()> clientSize;
  bool menuBar;
  bool gaugeColours;
  std::optional<std::vector<Focusable>> focus;  // asked of Stavrun's windows only
  std::vector<std::string> wholeTexts = {};     // labels that must show their whole text
  std::function<void()> leave = nullptr;        // once the row has been looked at
};

std::function<SIZE()> Pixels(int width, int height) {
  return [=] { return SIZE{width, height}; };
}

const GaugeColours kLauncherColours{{122, 165, 235}, {213, 222, 242}, {227, 220, 213}};
// Stavrun's labels: "MS Sans Serif", 8 points.
const LabelFont kLauncherFont{"MS Sans Serif", -11};

// Stavrun's configuration window: the title panel is 24 high, the rest of the window holds the controls.
const int kConfigTop = 24;
const std::vector<Focusable> kConfigFocus = {
    {"ListView1", "SysListView32", {1, kConfigTop + 1}},
    {"ExecuteParametrsEdit", "Edit", {109, kConfigTop + 285}},
    {"ExecutePathEdit", "Edit", {109, kConfigTop + 237}},
    {"ExecuteExeNameEdit", "Edit", {109, kConfigTop + 261}},
    {"CaptionEdit", "Edit", {109, kConfigTop + 213}},
    {"waitAfterRunSpinEdit", "Edit", {109, kConfigTop + 317}},
    {"NeedRestartCheckbox", "Button", {11, kConfigTop + 344}},
    {"CheckBox1", "Button", {249, kConfigTop + 294}},
    {"SpinEdit1", "Edit", {281, kConfigTop + 314}},
};
const std::vector<Focusable> kIpBoxFocus = {{"Edit1", "Edit", {}, true}};
const std::vector<Focusable> kRunningFocus = {{"listbox1", "SysListView32", {}, true}};

std::string PictureFolder() {
  const std::string bin = testkit::BinDir();
  const std::string folder = bin.substr(0, bin.find_last_of('\\')) + "\\look";
  testkit::MakeDirs(folder);
  return folder;
}

void LookAt(const Row& row, const std::string& folder) {
  const DWORD start = GetTickCount();
  const Reached reached = row.reach();
  if (!reached.window) {
    ADD_FAILURE() << row.name << ": " << reached.problem;
    return;
  }
  const HWND w = reached.window;
  Failures failures = reached.seen;
  const WindowShot shot = ShootWindow(w);
  if (!IsWindowVisible(w)) failures.push_back("the window went away while it was being looked at");
  const std::string picture = folder + "\\" + row.name + ".bmp";
  if (!shot.capture.SaveBmp(picture)) failures.push_back("the picture could not be written to " + picture);
  if (!shot.coveredBy.empty()) failures.push_back("another window lies over it: " + shot.coveredBy);
  const std::vector<ControlView> controls = ReadControls(w);
  CheckMenuBar(w, row.menuBar, shot.capture, failures);
  CheckClientSize(w, row.clientSize(), failures);
  CheckLabels(controls, shot.capture, failures);
  if (row.gaugeColours) CheckGaugeColours(w, controls, shot.capture, kLauncherColours, failures);
  CheckWholeTexts(controls, row.wholeTexts, kLauncherFont, failures);
  // Last: moving the focus changes what the window shows.
  if (row.focus) CheckFocus(w, controls, *row.focus, failures);
  for (const std::string& f : failures) ADD_FAILURE() << row.name << ": " << f;
  std::printf("[   LOOK   ] %-20s %2zu fault(s)  %5lu ms  %s\n", row.name, failures.size(),
              static_cast<unsigned long>(GetTickCount() - start), picture.c_str());
  std::fflush(stdout);
}

TEST(Look, EveryWindowAsTheUserSeesIt) {
  // The widest IPv4 address, on a launcher of its own that goes before the next one comes.
  StavrunStates widestIp("192.168.100.200", "stavrunlookip.exe");
  StavrunStates stavrun;
  DorrowStates dorrow;
  DrevanStates drevan;
  // drevan's dialogs are laid out in dialog units of their font, "MS Sans Serif" at 10 points.
  std::optional<SIZE> units;
  auto dialog = [&units](int width, int height) -> std::function<SIZE()> {
    return [&units, width, height] {
      if (!units) units = KoreanDialogBaseUnits("MS Sans Serif", 10);
      return SIZE{MulDiv(width, units->cx, 4), MulDiv(height, units->cy, 8)};
    };
  };

  // In this order: each Stavrun and Dorrow row goes on from the state the row before it left.
  const std::vector<Row> rows = {
      {"stavrun_countdown_widest_ip",
       [&] { return widestIp.Countdown(); },
       Pixels(250, 112),
       false,
       true,
       std::vector<Focusable>{},
       {"Start With ip:", "192.168.100.200", "In :"},
       [&] { widestIp.End(); }},
      {"stavrun_countdown", [&] { return stavrun.Countdown(); }, Pixels(250, 112), false, true,
       std::vector<Focusable>{}},
      {"stavrun_manual", [&] { return stavrun.Manual(); }, Pixels(250, 168), false, true, kIpBoxFocus},
      {"stavrun_configuration", [&] { return stavrun.Configuration(); }, Pixels(859, 552), false, false, kConfigFocus},
      {"stavrun_running", [&] { return stavrun.Running(); }, Pixels(250, 233), false, true, kRunningFocus},
      {"dorrow_splash", [&] { return dorrow.Splash(); }, Pixels(319, 214), false, false, std::nullopt},
      {"dorrow_main", [&] { return dorrow.Main(); }, Pixels(489, 327), true, false, std::nullopt},
      {"dorrow_options", [&] { return dorrow.Options(); }, Pixels(248, 150), false, false, std::nullopt},
      {"dorrow_credits", [&] { return dorrow.Credits(); }, Pixels(281, 187), false, false, std::nullopt},
      {"drevan_retry", [&] { return drevan.Retry(); }, dialog(174, 105), false, false, std::nullopt},
      {"drevan_progress", [&] { return drevan.Progress(); }, dialog(189, 270), false, false, std::nullopt},
  };
  const std::string folder = PictureFolder();
  for (const Row& row : rows) {
    try {
      LookAt(row, folder);
    } catch (const std::exception& e) {
      ADD_FAILURE() << row.name << ": " << e.what();
    }
    if (row.leave) row.leave();
  }
}

}  // namespace
}  // namespace look
