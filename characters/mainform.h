#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "characterdb.h"
#include "dataoperation.h"
#include "winkit.h"

// Dorrow's main window: quick info and manual resets above, auto-reset below, status line at the bottom.
class TForm1 : public winkit::Form {
 public:
  TForm1();
  ~TForm1() override;

  winkit::GroupBox gbAccount{*this, 6, 3, 475, 126, "Character - Quick info"};
  winkit::Label Label1{gbAccount, 18, 24, "Charactres:"};
  winkit::ComboBox cbChars{gbAccount, 83, 21, 145, true};
  winkit::StringGrid sgInfo{gbAccount, 16, 48, 439, 33, 5, 2};
  winkit::Button btnReset{gbAccount, 16, 89, 113, 25, "Reset this character"};
  winkit::Button Button1{gbAccount, 240, 22, 102, 20, "Refresh char list"};
  winkit::Edit Edit2{gbAccount, 224, 92, 153, 21, "Please enter char name"};
  winkit::Button Button5{gbAccount, 384, 90, 75, 25, "Search char"};
  winkit::GroupBox GroupBox2{*this, 8, 136, 153, 105, "Reset specific character"};
  winkit::Label Label3{GroupBox2, 8, 24, "Require level:"};
  winkit::Edit Edit1{GroupBox2, 82, 20, 47, 21, "0"};
  winkit::Button Button4{GroupBox2, 8, 72, 75, 25, "Reset chars"};
  winkit::GroupBox GroupBox3{*this, 168, 136, 313, 105, "Addiotional option"};
  winkit::GroupBox GroupBox1{*this, 6, 240, 475, 65, "Autoreset"};
  winkit::Button Button2{GroupBox1, 16, 24, 113, 25, "START"};
  winkit::Button Button3{GroupBox1, 136, 24, 113, 25, "OPTION"};
  winkit::Label Label2{GroupBox1, 288, 16, "Status:"};
  winkit::Label lbStatus{GroupBox1, 350, 16, "Stopped"};
  winkit::Label lbLog{GroupBox1, 288, 40, ""};
  winkit::StatusBar status{*this, 19};
  winkit::MainMenu MainMenu1{*this};
  winkit::PopupMenu PopupMenu1{*this};
  winkit::MenuItem* Aout1 = nullptr;
  winkit::MenuItem* Pokaz1 = nullptr;
  winkit::MenuItem* Exit1 = nullptr;
  winkit::MenuItem* Runautoreset1 = nullptr;
  winkit::MenuItem* Stopautoreset1 = nullptr;
  winkit::MenuItem* Exit2 = nullptr;
  winkit::Timer timer{30000, false};

  // First-show load and the name list.
  void FormShow();
  // Quick info, manual resets and search.
  void cbCharsChange();
  void btnResetClick();
  void Button1Click();
  void Button4Click();
  void Button5Click();
  void Edit2Click();
  // Auto-reset.
  void Button2Click();
  void timerTimer();
  void Runautoreset1Click();
  void Stopautoreset1Click();
  // Shell.
  void FormCreate();
  void Pokaz1Click();
  void Exit1Click();
  void Exit2Click();
  void FormCloseQuery(bool& canClose);
  void Aout1Click();
  void Button3Click();

 private:
  void SetStatus(const std::string& text);
  void LoadCharacterList();
  void ShowQuickInfo();
  void RunTick();
  void BindHandlers();
  void Layout();
  // The first entry of the list equal to text by the search's rule (exactly: letter for letter), or -1.
  int ListedEntry(const std::string& text, bool exactly = false);

  odbc::Environment environment_;
  std::shared_ptr<DataComponent> VeskQuery = std::make_shared<DataComponent>(environment_);
  std::shared_ptr<DataComponent> VeskCmd = std::make_shared<DataComponent>(environment_);
  std::string status_;
  DataOperation operation_{{&cbChars, &btnReset, &Button1, &Button4, &Button5},
                           [this] { return status_; },
                           [this](const std::string& text) { SetStatus(text); },
                           {&VeskQuery, &VeskCmd}};
  // Counts the starts and stops of the auto-reset cycle: a tick that sees it change ends. Read by the tick's
  // own thread as well.
  std::shared_ptr<std::atomic<unsigned>> cycleChanges_ = std::make_shared<std::atomic<unsigned>>(0);
  std::unique_ptr<winkit::TrayIcon> TrayIconData;
};

extern TForm1* Form1;
// Cleared once a first-show load has run to its end.
extern bool FirstShow;
