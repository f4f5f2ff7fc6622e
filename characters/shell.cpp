// The frame around the work: notification icon and menu, close box, log-off, About and OPTION.
#include "creditsform.h"
#include "mainform.h"
#include "menuids.h"
#include "optionform.h"

void TForm1::FormCreate() {
  winkit::Application& app = winkit::Application::Instance();
  TrayIconData = std::make_unique<winkit::TrayIcon>(Handle(), 100, WM_TRAYICON, app.Icon(), app.Title());
  TrayIconData->Add();
  OnMessage(WM_TRAYICON, [this](winkit::Message& m) {
    if (m.lParam == WM_LBUTTONDOWN || m.lParam == WM_RBUTTONDOWN) {
      POINT at{};
      GetCursorPos(&at);
      PopupMenu1.Popup(at.x, at.y);
    }
    return false;
  });
  // Windows waits for no database: what runs is stopped, and the session ends with what was committed.
  OnMessage(WM_QUERYENDSESSION, [this](winkit::Message& m) {
    operation_.Stop();
    winkit::Application::Instance().Terminate();
    m.result = TRUE;
    return true;
  });
  OnMessage(WM_ENDSESSION, [this](winkit::Message& m) {
    operation_.Stop();
    winkit::Application::Instance().Terminate();
    m.result = 0;
    return true;
  });
}

void TForm1::Pokaz1Click() {
  Pokaz1->SetEnabled(false);
  Exit1->SetEnabled(true);
  Show();
}

void TForm1::Exit1Click() {
  Exit1->SetEnabled(false);
  Pokaz1->SetEnabled(true);
  Hide();
}

// Ends the program also in the middle of an operation, whatever the database does: the operator left it.
void TForm1::Exit2Click() {
  TrayIconData->Delete();
  operation_.Stop();
  winkit::Application::Instance().ProcessMessages();
  winkit::Application::Instance().Terminate();
}

void TForm1::FormCloseQuery(bool& canClose) {
  Pokaz1->SetEnabled(true);
  Exit1->SetEnabled(false);
  canClose = false;
  Hide();
}

// Clicked again while an earlier click still waits for the end of a pass, the window opens once.
void TForm1::Aout1Click() {
  operation_.WhenFree([] {
    if (!Credits->Visible()) Credits->ShowModal();
  });
}

void TForm1::Button3Click() {
  operation_.WhenFree([] {
    if (!Form2->Visible()) Form2->ShowModal();
  });
}
