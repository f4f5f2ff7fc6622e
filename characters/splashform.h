#pragma once
#include "winkit.h"

// The picture shown while the main window loads its first list.
class TFlashFrm : public winkit::Form {
 public:
  TFlashFrm();
  winkit::Image Image1{*this, 0, 0, 319, 214};
  winkit::Label Label1{*this, 45, 4, "Please wait.Loading date..."};
};

extern TFlashFrm* FlashFrm;
