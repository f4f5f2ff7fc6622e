#include "mainform.h"

#include "colours.h"
#include "configform.h"
#include "configstore.h"
#include "launchlog.h"
#include "scopeexit.h"
#include "splash.h"
#include "traymessage.h"

TForm1* Form1 = nullptr;

namespace {

winkit::Font BoldFont() {
  winkit::Font f;
  f.bold = true;
  f.height = -16;
  return f;
}

winkit::Font RedFont() {
  winkit::Font f;
  f.color = RGB(255, 0, 0);
  return f;
}

}  // namespace

TForm1::TForm1()
    : Image1(std::make_unique<winkit::Image>(*this, 0, 0, 479, 316)),
      Panel1(*this, 544, 0, 250, 399),
      Panel4(Panel1, 0, 0, 250, 26),
      SpeedButton4(Panel4, 151, 1, 23, 22, "$"),
      SpeedButton2(Panel4, 174, 1, 23, 22, "+"),
      Minimiser(Panel4, 198, 1, 23, 22, "_"),
      SpeedButton1(Panel4, 222, 1, 23, 22, "X"),
      StatusBar1(Panel1, 17),
      Gauge1(Panel1, 0, 26, 18, 356, true),
      Gauge3(Panel1, 18, 26, 18, 356, true),
      Panel3(Panel1, 37, 27, 210, 66),
      Label2(Panel3, 8, 7, "Start With ip:"),
      Label3(Panel3, 72, 7, ""),
      // "In :" and the seconds stand far enough right for the widest IPv4 address (81 pixels in this font) in the IP
      // label, which stops at the "In :".
      Label4(Panel3, 156, 7, "In :"),
      Label5(Panel3, 173, 7, "5 sec"),
      Button2(Panel3, 16, 24, 177, 33, "stop autostart"),
      Panel2(Panel1, 37, 95, 210, 122),
      Button1(Panel2, 16, 5, 177, 38, "START"),
      Label1(Panel2, 16, 59, "Your IP"),
      Edit1(Panel2, 64, 56, 122, 19, ""),
      SpeedButton3(Panel2, 48, 83, 113, 30, "Configuration"),
      listbox1(Panel1, 37, 219, 209, 161),
      Timer1(10, false),
      Timer2(1000000, false),
      Timer3(1000, false),
      Timer4(300, true),
      Timer5(1000, false),
      Timer6(600000, true),
      Timer7(1500, true) {
  SetBorderStyle(winkit::BorderStyle::None);
  SetPosition(winkit::FormPosition::ScreenCenter);
  SetColor(kFaceColor);
  SetText("");
  // The window always takes the size of what it shows: the splash first, the side panel afterwards.
  SetAutoSize(true);
  config.rows = DefaultRows();  // the rows a missing StartUp.ini is written with

  Image1->SetBitmap(MakeSplashBitmap(479, 316));

  Panel1.SetBevel(winkit::Bevel::None);
  Panel1.SetBorder(true);
  Panel1.SetColor(kFaceColor);
  Panel1.SetVisible(false);

  Panel4.SetAlign(winkit::Align::Top);
  Panel4.SetBevel(winkit::Bevel::None);
  Panel4.SetAlignment(winkit::TextAlign::Left);
  Panel4.SetText("   Stavrun v1.2.8");
  Panel4.OnMouseDown = [this](int, int, int) { Panel4MouseDown(); };
  SpeedButton4.SetHint("Free memory !.");
  SpeedButton4.SetEnabled(false);
  SpeedButton2.SetHint("Show all");
  Minimiser.SetHint("minimise all");
  SpeedButton1.SetHint("Shutdown Server");

  StatusBar1.SetColor(kFaceColor);
  StatusBar1.SetSimpleText("");

  for (winkit::Gauge* g : {&Gauge1, &Gauge3}) {
    g->SetAlign(winkit::Align::Left);
    g->SetColor(kFieldColor);
    g->SetBarColor(kBarColor);
    g->SetProgress(50);
  }
  Gauge1.SetHint("physical Free");
  Gauge3.SetHint("Pagefile Free");

  Panel3.SetBevel(winkit::Bevel::None);
  Panel3.SetBorder(true);
  Label3.SetFont(RedFont());
  Label5.SetFont(RedFont());
  Button2.SetFont(BoldFont());
  Button2.OnClick = [this] { Button2Click(); };

  Panel2.SetBevel(winkit::Bevel::None);
  Panel2.SetBorder(true);
  Panel2.SetVisible(false);
  Button1.SetFont(BoldFont());
  Button1.OnClick = [this] { Button1Click(); };
  Edit1.SetColor(kFieldColor);
  Edit1.OnChange = [this] { Edit1Change(); };
  SpeedButton3.OnClick = [this] { SpeedButton3Click(); };

  listbox1.AddColumn("Caption", -1);
  listbox1.AddColumn("State", 80);
  listbox1.AddColumn("Handle", 0);
  listbox1.SetColor(kFieldColor);
  listbox1.SetVisible(false);

  Timer1.OnTimer = [this] { Timer1Timer(); };
  Timer2.OnTimer = [this] { Timer2Timer(); };
  Timer3.Tag = 5;
  Timer3.OnTimer = [this] { Timer3Timer(); };
  Timer7.OnTimer = [this] { Timer7Timer(); };
  Timer4.OnTimer = [this] { Timer4Timer(); };
  Timer5.OnTimer = [this] { Timer5Timer(); };
  Timer6.OnTimer = [this] { Timer6Timer(); };
  SpeedButton4.OnClick = [this] { SpeedButton4Click(); };
  SpeedButton2.OnClick = [this] { SpeedButton2Click(); };
  Minimiser.OnClick = [this] { MinimiserClick(); };
  SpeedButton1.OnClick = [this] { SHUTDOWN1Click(); };
  OnShow = [this] { FormShow(); };
  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
  OnMessage(kTrayMessage, [this](winkit::Message& m) {
    TrayIconMessage(m);
    return true;
  });
  OnMessage(WM_SYSCOMMAND, [this](winkit::Message& m) { return SysCommandMessage(m); });
  // Fixed ids, so that the items can be chosen from outside by their WM_COMMAND (the tests do).
  N1233 = &PopupMenu1.Add(
      "Show/Hide", [this] { N1233Click(); }, 1233);
  N1233->SetDefault();
  PopupMenu1.Add("-", nullptr, 1232);
  SHUTDOWN1 = &PopupMenu1.Add(
      "SHUTDOWN!!", [this] { SHUTDOWN1Click(); }, 1234);

  FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::clearlog() { DeleteLogFile(LogPath()); }

void TForm1::writelog(const std::string& text) {
  if (logFailed_) return;
  try {
    AppendLogLine(LogPath(), text);
  } catch (const LogWriteError& e) {
    // Stopping the handler here would stop the start-up, a timer or the exit for the sake of a trace
    // (a folder without write access, the file held by another program).
    logFailed_ = true;
    PostWarning("Stavrun.log cannot be written (" + std::string(e.what()) + "):\r\n" + LogPath() +
                "\r\n\r\nThe launcher goes on without its log.");
  }
}

void TForm1::PostWarning(const std::string& text) {
  // Shown from the message loop, not from the handler that has something to tell: the box runs its own loop,
  // and the start-up and the timers go on meanwhile.
  winkit::PostToUi([text] { winkit::Application::Instance().MessageBox(text, "Stavrun", MB_OK | MB_ICONWARNING); });
}

void TForm1::FormCreate() {
  try {
    clearlog();
    writelog("Start");
    // There is no skin to load: the window draws itself in its plain colours.
    writelog("SkinLoad OK");
    Timer7.SetEnabled(true);
    writelog("SplashTimer Enabled OK");
  } catch (...) {
    winkit::Application::Guard([this] { writelog("Ecxception in create"); });
  }
}

void TForm1::Timer7Timer() {
  // The tick lets waiting messages through before it turns the timer off; on a slow machine the next
  // tick is among them and must not end the splash a second time.
  if (splashEnding_) return;
  splashEnding_ = true;
  corekit::ScopeExit done([this] { splashEnding_ = false; });
  writelog("SplashTimer: OnTimer");
  if (Image1) Image1->Hide();
  Panel1.Show();
  winkit::Application::Instance().ProcessMessages();
  Timer7.SetEnabled(false);
  writelog("SplashTimer ControlControl OK");
  Timer3.SetEnabled(!Edit1.Text().empty());
  writelog("SplashTimer Image FreeStart");
  Image1.reset();
  writelog("SplashTimer Image FreeEND");
  CenterOnScreen();
  writelog("SplashTimer Form - > center\r");
}

void TForm1::Timer3Timer() {
  writelog("START COUNTER");
  if (Timer3.Tag == 0) {
    Panel3.Hide();
    Timer3.SetEnabled(false);
    Button1Click();
  }
  Timer3.Tag -= 1;
  Label5.SetText(std::to_string(Timer3.Tag) + " sec");
  writelog("START COUNTER OK");
}

void TForm1::Button2Click() {
  Panel3.Hide();
  Panel2.SetBounds(37, 25, Panel2.Width(), Panel2.Height());
  Panel2.Show();
  // The panel fits itself once to what it shows, then makes room for the status bar.
  int border = Panel1.Height() - Panel1.ClientHeight();
  Panel1.SetHeight(Panel2.Top() + Panel2.Height() + border + StatusBar1.Height() + 2);
  Timer3.SetEnabled(false);
}

void TForm1::SpeedButton3Click() {
  writelog("ConfigButton click . all work");
  Form3->Show();
  if (Form3->ListView1.Count() > 0) Form3->ListView1.Select(0);
}

void TForm1::Panel4MouseDown() { winkit::Panel::DragWindow(Handle()); }

void TForm1::Edit1Change() {
  if (Tag != 1) return;
  StoreIp(ConfigPath(), Edit1.Text());
}
