#pragma once
#include "winkit.h"

// "Autoreset option": the level, the money requirement and the player-kill switch of the auto-reset.
class TForm2 : public winkit::Form {
 public:
  TForm2();

  winkit::GroupBox GroupBox1{*this, 8, 4, 233, 105, "Option"};
  winkit::Label Label1{GroupBox1, 8, 22, "Rest chars above or equal level:"};
  winkit::Edit Edit1{GroupBox1, 168, 18, 57, 21, "300"};
  winkit::Label Label2{GroupBox1, 8, 50, "Gold require:"};
  winkit::Edit Edit2{GroupBox1, 168, 46, 57, 21, "0"};
  winkit::CheckBox cbPKRESET{GroupBox1, 8, 78, 97, 17, "PK reset"};
  winkit::Button Button1{*this, 44, 118, 75, 25, "Apply"};
  winkit::Button Button2{*this, 128, 118, 75, 25, "Cancel"};

  void FormActivate();
  void Button1Click();
  void Button2Click();

 private:
  // The fields are filled when the window opens, not when it comes back from the refusal's message box.
  bool fillOnActivate_ = false;
};

extern TForm2* Form2;
