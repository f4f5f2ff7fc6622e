// The memory-pressure thread: claims and fills a large block so the system moves idle memory to the page file.
#include <windows.h>

#include "mainform.h"
#include "memorypressure.h"
#include "memorythread.h"

namespace {

class threadfreeall : public winkit::Thread {
 public:
  explicit threadfreeall(TForm1* form) : form_(form) {}

 protected:
  void Execute() override {
    TForm1* form = form_;
    Sleep(kFreeAllWaitMs);
    // The reports go to the user-interface thread: this thread touches no window, control or log.
    const bool ok = PressureRun([form] { PostToUi([form] { form->FreeAllSucceeded(); }); });
    if (!ok) PostToUi([form] { form->FreeAllFailed(); });
  }

 private:
  TForm1* form_;
};

}  // namespace

void StartFreeAll(TForm1* form) { (new threadfreeall(form))->Start(); }

void TForm1::SpeedButton4Click() {
  StatusBar1.SetSimpleText("Moving some data to SWP.");
  SpeedButton4.SetEnabled(false);
  StartFreeAll(this);
}

void TForm1::FreeAllSucceeded() {
  StatusBar1.SetSimpleText("All Done !");
  SpeedButton4.SetEnabled(true);
}

void TForm1::FreeAllFailed() {
  writelog("exception 2");
  StatusBar1.SetSimpleText("Cleaning memory ERROR!");
}
