/*
 * Builds the auto-reset options window and fills its fields from the shared settings on the first
 * activation after each showing. On Apply it checks the two texts, stores the accepted values in
 * the shared variables and writes them to the configuration file before closing. Cancel closes
 * without storing anything.
 */
#include "optionform.h"

#include "settings.h"
#include "texts.h"
#include "uvar.h"

TForm2* Form2 = nullptr;

TForm2::TForm2() : winkit::Form("TForm2") {
  SetText("Autoreset option");
  SetBorderStyle(winkit::BorderStyle::Single);
  SetBorderIcons(false, false, false);
  SetBounds(224, 158, Width(), Height());
  SetClientSize(248, 150);
  winkit::Font tahoma;
  tahoma.name = "Tahoma";
  tahoma.height = -11;
  SetFont(tahoma);
  cbPKRESET.SetChecked(true);
  OnShow = [this] { fillOnActivate_ = true; };
  OnActivate = [this] { FormActivate(); };
  Button1.OnClick = [this] { Button1Click(); };
  Button2.OnClick = [this] { Button2Click(); };
}

void TForm2::FormActivate() {
  if (!fillOnActivate_) return;
  fillOnActivate_ = false;
  Edit1.SetText(std::to_string(ResetLevel));
  Edit2.SetText(std::to_string(ResetGold));
  cbPKRESET.SetChecked(PkReset);
}

void TForm2::Button1Click() {
  int32_t level = 0, gold = 0;
  // On a refusal nothing is stored, and the window stays open with the texts as they were typed.
  if (CheckOptions(Edit1.Text(), Edit2.Text(), level, gold) == OptionsCheck::Rejected) {
    MessageBoxA(nullptr, text::kOptionsRejected, "ERROR", MB_OK | MB_ICONERROR);
    return;
  }
  ResetLevel = level;
  ResetGold = gold;
  PkReset = cbPKRESET.Checked();
  WriteAutoResetOptions(kConfigPath, Edit1.Text(), Edit2.Text(), PkReset);
  Close();
}

void TForm2::Button2Click() { Close(); }
