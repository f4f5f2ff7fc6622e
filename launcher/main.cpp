// Stavrun: starts the game's server programs one after another and keeps their windows out of the way.
#include <windows.h>

#include "configform.h"
#include "mainform.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  winkit::Application app;
  app.SetTitle("Stavrun");
  int status = 0;
  winkit::Application::Guard([&] {
    Form1 = new TForm1();
    Form3 = new TForm3(*Form1);
    status = app.Run(*Form1);
  });
  return status;
}
