#pragma once
#include "winkit.h"

// "Credits", opened from the About menu.
class TCredits : public winkit::Form {
 public:
  TCredits();
  winkit::Image Image1{*this, 0, 0, 281, 187};
  winkit::Memo Memo1{*this, 8, 4, 265, 178};
};

extern TCredits* Credits;
