// The main window: construction, the first-show load, the name list and the status line.
#include "mainform.h"

#include <utility>

#include "menuids.h"
#include "scopeexit.h"
#include "settings.h"
#include "splashform.h"
#include "texts.h"
#include "uvar.h"

TForm1* Form1 = nullptr;
bool FirstShow = true;

TForm1::TForm1() : winkit::Form("TForm1") {
  Layout();
  BindHandlers();
  FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::Layout() {
  SetText("Dorrow2004");
  SetBorderStyle(winkit::BorderStyle::Single);
  SetBorderIcons(true, false, false);
  SetBounds(176, 113, Width(), Height());
  SetClientSize(489, 327);
  winkit::Font tahoma;
  tahoma.name = "Tahoma";
  tahoma.height = -11;
  SetFont(tahoma);

  winkit::Font listFont = tahoma;
  listFont.bold = true;
  listFont.color = winkit::SysColor(COLOR_ACTIVECAPTION);
  cbChars.SetFont(listFont);
  cbChars.SetColor(RGB(255, 255, 255));
  cbChars.SetText("Select char");

  for (winkit::Button* button : {&btnReset, &Button1, &Button5, &Button4, &Button2, &Button3})
    button->SetCursor(IDC_HAND);

  sgInfo.SetFixedRows(1);
  const int widths[] = {73, 90, 90, 90, 90};
  for (int col = 0; col < 5; ++col) sgInfo.SetColWidth(col, widths[col]);
  sgInfo.SetRowHeight(15);
  btnReset.Hide();

  winkit::Font searchFont = tahoma;
  searchFont.bold = true;
  searchFont.color = winkit::SysColor(COLOR_HIGHLIGHT);
  Edit2.SetFont(searchFont);
  Edit2.SetColor(winkit::SysColor(COLOR_3DLIGHT));

  status.SetPanels({150, -1});
  status.SetPanelText(0, "Dorrow 2004 by T. Rell");

  Aout1 = &MainMenu1.Add(
      "About", [this] { Aout1Click(); }, kMenuAbout);
  Pokaz1 = &PopupMenu1.Add(
      "Show", [this] { Pokaz1Click(); }, kMenuShow);
  Exit1 = &PopupMenu1.Add(
      "Hide", [this] { Exit1Click(); }, kMenuHide);
  Runautoreset1 = &PopupMenu1.Add(
      "Run autoreset", [this] { Runautoreset1Click(); }, kMenuRunAutoreset);
  Stopautoreset1 = &PopupMenu1.Add(
      "Stop autoreset", [this] { Stopautoreset1Click(); }, kMenuStopAutoreset);
  Exit2 = &PopupMenu1.Add(
      "Exit", [this] { Exit2Click(); }, kMenuExit);
  Pokaz1->SetEnabled(false);
  Stopautoreset1->SetEnabled(false);
}

void TForm1::BindHandlers() {
  OnShow = [this] { FormShow(); };
  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
  cbChars.OnChange = [this] { cbCharsChange(); };
  btnReset.OnClick = [this] { btnResetClick(); };
  Button1.OnClick = [this] { Button1Click(); };
  Button4.OnClick = [this] { Button4Click(); };
  Button5.OnClick = [this] { Button5Click(); };
  Edit2.OnClick = [this] { Edit2Click(); };
  Button2.OnClick = [this] { Button2Click(); };
  Button3.OnClick = [this] { Button3Click(); };
  timer.OnTimer = [this] { timerTimer(); };
}

void TForm1::SetStatus(const std::string& text) {
  status_ = text;
  status.SetPanelText(1, text);
}

void TForm1::FormShow() {
  if (!FirstShow || operation_.Running()) return;
  FlashFrm->Show();
  // The splash goes whatever happens below (a failed load must not leave it over the desktop), and only once the
  // window is ready for work.
  corekit::ScopeExit closeSplash([] { FlashFrm->Hide(); });
  operation_.Run("", [this] {
    LoadSettings(kConfigPath);
    SetStatus(text::kConnecting);
    VeskQuery->SetLogin(DbDsn, DbUser, DbPassword);
    SetStatus(text::kConnected);
    VeskCmd->CopyLoginFrom(*VeskQuery);
    LoadCharacterList();
    const char* header[] = {"AccountID", "Level", "Money", "Class", "Map"};
    for (int col = 0; col < 5; ++col) sgInfo.SetCell(col, 0, header[col]);
    // The splash stands a second more, with the window answering.
    operation_.AnswerFor(1000);
    FirstShow = false;
  });
}

void TForm1::LoadCharacterList() {
  SetStatus(text::kReadingAccounts);
  // The first statement also opens the connection.
  std::vector<std::string> names = operation_.Beside([query = VeskQuery] { return ReadCharacterNames(*query); });
  // A reload replaces the list (a failed one above leaves it as it was) and keeps what the field showed.
  std::string shown = cbChars.Text();
  bool wasSelected = cbChars.ItemIndex() >= 0;
  // Hundreds of thousands of names take the list many seconds: the window answers meanwhile.
  cbChars.SetItems(names, [this] { operation_.Answer(); });
  const int again = wasSelected ? ListedEntry(shown, true) : -1;
  if (again >= 0) {
    cbChars.SetItemIndex(again);
  } else {
    cbChars.SetText(shown);
    btnReset.Hide();
  }
  SetStatus(names.empty() ? text::kReadingFail : text::kReadingOk);
}
