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
    Sleep(freeallwaitms);
    // The reports go to the user-interface thread: this thread touches no window, control or log.
    const bool ok = pressurerun([form] { PostToUi([form] { form->freeallsucceeded(); }); });
    if (!ok) PostToUi([form] { form->freeallfailed(); });
  }

 private:
  TForm1* form_;
};

}  // namespace

void startfreeall(TForm1* form) { (new threadfreeall(form))->Start(); }

void TForm1::SpeedButton4Click() {
  StatusBar1.SetSimpleText("Moving some data to SWP.");
  SpeedButton4.SetEnabled(false);
  startfreeall(this);
}

void TForm1::freeallsucceeded() {
  StatusBar1.SetSimpleText("All Done !");
  SpeedButton4.SetEnabled(true);
}

void TForm1::freeallfailed() {
  writelog("exception 2");
  StatusBar1.SetSimpleText("Cleaning memory ERROR!");
}
