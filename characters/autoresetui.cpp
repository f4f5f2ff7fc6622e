// The auto-reset cycle of the main window: the START/STOP toggle, its menu items and the tick.
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "autoreset.h"
#include "mainform.h"
#include "texts.h"
#include "uvar.h"

namespace {
std::string LongTimeNow() {
  char buffer[64] = {};
  GetTimeFormatA(LOCALE_USER_DEFAULT, 0, nullptr, nullptr, buffer, sizeof buffer);
  return buffer;
}
}  // namespace

void TForm1::Button2Click() {
  if (Button2.Caption() == text::kStart) {
    const unsigned cycle = ++*cycleChanges_;
    SetStatus(text::kAutoresetRun);
    timer.SetEnabled(true);
    // The window answers during the first tick: it says already that the cycle runs, so that STOP can end
    // that tick too. The cycle runs from here on, also when this first tick fails: the window and the menu
    // say so before the failure is shown.
    Button2.SetCaption(text::kStop);
    lbStatus.SetCaption(text::kRunning);
    Runautoreset1->SetEnabled(false);
    Stopautoreset1->SetEnabled(true);
    if (operation_.Running()) {
      // The first check waits for the operation that runs, unless the cycle is stopped before.
      SetStatus(text::kAutoresetStart + LongTimeNow() + text::kCheckWaitsForOperation);
      operation_.WhenFree([this, cycle] {
        if (cycle == *cycleChanges_) timerTimer();
      });
      return;
    }
    std::exception_ptr tickFailure;
    try {
      timerTimer();
    } catch (...) {
      tickFailure = std::current_exception();
    }
    // A stop during the tick has said the last word.
    if (cycle == *cycleChanges_) SetStatus(text::kAutoresetStart + LongTimeNow());
    if (tickFailure) std::rethrow_exception(tickFailure);
  } else {
    ++*cycleChanges_;
    SetStatus(text::kAutoresetStopped);
    timer.SetEnabled(false);
    Button2.SetCaption(text::kStart);
    lbStatus.SetCaption(text::kStopped);
    SetStatus(text::kAutoresetStoped + LongTimeNow());
    Stopautoreset1->SetEnabled(false);
    Runautoreset1->SetEnabled(true);
  }
}

void TForm1::Runautoreset1Click() { Button2.Click(); }

void TForm1::Stopautoreset1Click() { Button2.Click(); }

void TForm1::timerTimer() {
  // A tick that comes due inside another operation (the batch reset, or a tick that takes longer than the
  // timer's period) is skipped; the next one comes at its normal time.
  operation_.Run(text::kAutoresetChecking, [this] {
    if (!winkit::Application::Instance().ErrorBoxShowing()) {
      RunTick();
      return;
    }
    // An earlier failure's box still waits for its OK, maybe all night on an unattended server: the ticks go
    // on behind it, and one that fails too says so in the window instead of a second box.
    try {
      RunTick();
    } catch (const std::exception& failure) {
      lbLog.SetCaption(text::kCheckFailed + LongTimeNow());
      SetStatus(text::kCheckFailed + std::string(failure.what()));
    }
  });
}

void TForm1::RunTick() {
  // The window answers while the tick runs; a stop or the program's end meanwhile ends the tick at its next
  // turn, with what it committed kept and its closing text left out.
  const unsigned cycle = *cycleChanges_;
  BetweenGroups goesOn = [operationGoesOn = operation_.GoesOn(), changes = cycleChanges_, cycle] {
    return operationGoesOn() && *changes == cycle;
  };
  const int32_t level = ResetLevel, gold = ResetGold;
  const bool pkReset = PkReset;
  // The label takes the last line of each group once that group is settled, and the pass's last line.
  auto log = operation_.LatestTextTo([this](const std::string& line) { lbLog.SetCaption(line); });
  std::optional<TickReport> report = operation_.Beside(
      [query = VeskQuery, command = VeskCmd, level, gold, pkReset, log, goesOn]() -> std::optional<TickReport> {
        std::vector<TickRow> rows = ReadTickRows(*query);
        if (!goesOn()) return std::nullopt;
        return RunAutoResetTick(*command, rows, level, gold, pkReset, log, goesOn);
      });
  if (report && goesOn()) SetStatus(report->statusText);
}
