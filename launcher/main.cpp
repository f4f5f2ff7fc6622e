// Stavrun: starts the game's server programs one after another and keeps their windows out of the way.
#include <windows.h>

#include "mainform.h"

#ifdef STAVRUN_PART_TWO
#include "configform.h"
#endif

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  winkit::Application app;
  app.SetTitle("Stavrun");
  int status = 0;
  winkit::Application::Guard([&] {
    Form1 = new TForm1();
#ifdef STAVRUN_PART_TWO
    Form3 = new TForm3(*Form1);
#endif
    status = app.Run(*Form1);
  });
  return status;
}
