// START and the launch sequence: one program after another, each in its own folder, each given its
// wait once its main window has been found and hidden.
#include <windows.h>

#include "configform.h"
#include "launchlog.h"
#include "mainform.h"
#include "memorythread.h"
#include "runplan.h"
#include "scopeexit.h"
#include "starter.h"
#include "windowrules.h"

namespace {

const int kStateColumn = 0;  // sub-item of listbox1
const unsigned kFirstSearchTick = 1250;
const unsigned kWinExecRefused = 32;  // WinExec results below this are failures
const int kNoWait = 1;                // ms: the shortest a timer waits

std::string HandleText(HWND w) { return std::to_string(reinterpret_cast<ULONG_PTR>(w)); }

}  // namespace

void TForm1::Button1Click() {
  writelog("Start Button PUSH!");
  {
    // A list of many rows is drawn once, after the fill, not once per row.
    listbox1.BeginUpdate();
    corekit::ScopeExit filled([this] { listbox1.EndUpdate(); });
    listbox1.Clear();
    execlist.Clear();
    exelist.Clear();
    pathlist.Clear();
    waitlist.Clear();
    Form3->Hide();
    writelog("Virtual controls cleared");

    RunPlan plan = BuildRunPlan(config.rows, ExeFolder(), Edit1.Text());
    for (size_t i = 0; i < plan.execlist.size(); ++i) {
      listbox1.InsertItem(listbox1.Count(), plan.captions[i], {"OFF", "0"});
      exelist.Add(plan.exelist[i]);
      pathlist.Add(plan.pathlist[i]);
      waitlist.Add(plan.waitlist[i]);
      execlist.Add(plan.execlist[i]);
    }
  }
  writelog("Main List Fill OK");
  writelog("Already Runned Process fill start!");

  HWND app = winkit::Application::Instance().Handle();
  for (HWND w = GetWindow(Handle(), GW_HWNDFIRST); w; w = GetWindow(w, GW_HWNDNEXT)) {
    char title[128] = {};
    GetWindowTextA(w, title, sizeof title);
    PresentWindow verdict =
        JudgePresentWindow(w == app, IsWindowVisible(w) != FALSE, GetWindow(w, GW_OWNER) != nullptr, title);
    if (verdict == PresentWindow::Pass) continue;
    if (!knownwindows.Contains(HandleText(w))) knownwindows.Add(HandleText(w));
    if (verdict == PresentWindow::NoteAndClose) PostMessageA(w, WM_CLOSE, 0, 0);
  }
  writelog("Already Runned Process fill END!");

  Panel2.Hide();
  listbox1.Show();
  Panel1.SetHeight(233);
  listbox1.SetAlign(winkit::Align::Client);

  Timer5.SetInterval(static_cast<unsigned>(config.restartInterval) * 30000u);
  writelog("Running ....");
  startnext();
}

void TForm1::startnext() {
  ++startNextDepth_;
  corekit::ScopeExit leave([this] {
    // A starter thread that reported while this call let messages through takes effect only now,
    // so the search always sees this call's intervals and row.
    if (--startNextDepth_ == 0 && handoverWaiting_) {
      handoverWaiting_ = false;
      unsigned result = handoverResult_;
      winkit::PostToUi([result] {
        if (Form1) Form1->StarterDone(result);
      });
    }
  });

  const int rows = static_cast<int>(config.rows.size());
  if (Timer5.Tag == 1) {
    while (startstep < rows && SkippedByRestart(config.rows[startstep].needRestart())) ++startstep;
    if (startstep >= rows) Timer5.Tag = 0;
  }
  Timer1.SetEnabled(false);
  if (startstep < execlist.Count()) {
    writelog("Start" + execlist[startstep]);
    listbox1.SetSubItem(startstep, kStateColumn, "Runing.");
    programsStarted = true;
    runinthread(execlist[startstep], pathlist[startstep]);
    winkit::Application::Instance().ProcessMessages();
    int wait = 0;
    if (!UsableWait(waitlist[startstep], wait)) {
      // The program runs already: its window is still sought and credited to this row, and the next
      // row follows as soon as it has been found, without a wait.
      writelog("Timer2.error step:" + std::to_string(startstep));
      wait = kNoWait;
    }
    Timer2.SetInterval(static_cast<unsigned>(wait));
    Timer1.SetInterval(kFirstSearchTick);
  } else {
    try {
      winkit::Application::Instance().ProcessMessages();
      Timer1.SetEnabled(false);
      Timer2.SetEnabled(false);
      Timer5.SetEnabled(config.autoRestart);
      Panel1.SetMaxSize(Panel1.Width(), Panel1.Height());
      writelog("Free memory ... all ok!");
      StatusBar1.SetSimpleText("Trying to free some memory.");
      StartFreeAll(this);
      winkit::Application::Instance().ProcessMessages();
      listbox1.SetAlign(winkit::Align::Right);
    } catch (...) {
      writelog("Exception 1");
    }
  }
  ++startstep;
}

void TForm1::runinthread(const std::string& cmdline, const std::string& workdir) {
  runner* thread = new runner;
  thread->cmdline = cmdline;
  thread->workdir = workdir;
  thread->Start();
}

void TForm1::StarterDone(unsigned result) {
  if (startNextDepth_ > 0) {
    handoverWaiting_ = true;
    handoverResult_ = result;
    return;
  }
  ApplyStarterResult(result);
}

void TForm1::ApplyStarterResult(unsigned result) {
  if (result >= kWinExecRefused) {
    Timer1.SetEnabled(true);
    return;
  }
  // The system refused to run the program: say so, and go on with the next row instead of searching
  // for a window that will never come.
  int row = startstep - 1;
  std::string line = row >= 0 && row < execlist.Count() ? execlist[row] : std::string();
  writelog("Start failed (" + std::to_string(result) + "): " + line);
  if (row >= 0 && row < listbox1.Count()) listbox1.SetSubItem(row, kStateColumn, "failed");
  startnext();
}

void TForm1::Timer2Timer() {
  try {
    Timer2.SetEnabled(false);
    startnext();
  } catch (...) {
    writelog("Timer2.error step:" + std::to_string(startstep));
  }
}
