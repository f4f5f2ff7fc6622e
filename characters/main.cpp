// Dorrow's start: a tool window without a taskbar button, its four windows, then the message loop.
#include <windows.h>

#include "creditsform.h"
#include "mainform.h"
#include "optionform.h"
#include "splashform.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  winkit::Application app;
  HWND appWindow = app.Handle();
  SetWindowLongA(appWindow, GWL_EXSTYLE, GetWindowLongA(appWindow, GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
  app.SetTitle("Dorrow");
  Form1 = new TForm1();
  FlashFrm = new TFlashFrm();
  Form2 = new TForm2();
  Credits = new TCredits();
  return app.Run(*Form1);
}
