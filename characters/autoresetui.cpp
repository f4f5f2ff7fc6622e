// The auto-reset cycle of the main window: the START/STOP toggle, its menu items and the tick.
#include <exception>
#include <optional>

#include "autoreset.h"
#include "mainform.h"
#include "scopeexit.h"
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
    SetStatus(text::kAutoresetRun);
    timer.SetEnabled(true);
    // The cycle runs from here on, also when this first tick fails: the window and the menu say so
    // before the failure is shown.
    std::exception_ptr tickFailure;
    try {
      timerTimer();
    } catch (...) {
      tickFailure = std::current_exception();
    }
    Button2.SetCaption(text::kStop);
    lbStatus.SetCaption(text::kRunning);
    SetStatus(text::kAutoresetStart + LongTimeNow());
    Runautoreset1->SetEnabled(false);
    Stopautoreset1->SetEnabled(true);
    if (tickFailure) std::rethrow_exception(tickFailure);
  } else {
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
  // A tick that comes due inside the batch reset is skipped; the next one comes at its normal time.
  Exclusive([this] {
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
  // The pass does not let the window repaint, so only its last log line is ever seen. The label takes just that
  // one, also when the pass ends in a failure: each setting of the label lays it out and redraws it, and a pass
  // over many characters would keep the window from answering for as long as that takes, thousands of times over.
  std::optional<std::string> lastLog;
  corekit::ScopeExit showLog([this, &lastLog] {
    if (lastLog) lbLog.SetCaption(*lastLog);
  });
  TickReport report = RunAutoResetTick(VeskQuery, VeskCmd, ResetLevel, ResetGold, PkReset,
                                       [&lastLog](const std::string& line) { lastLog = line; });
  SetStatus(report.statusText);
}
