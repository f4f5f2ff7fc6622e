#pragma once
#include <initializer_list>
#include <utility>
#include <vector>

#include "winkit.h"

// Controls switched off for as long as this lives; then each is as it was before.
class ControlsOff {
 public:
  explicit ControlsOff(std::initializer_list<winkit::Control*> controls) {
    for (winkit::Control* control : controls) {
      were_.emplace_back(control, control->Enabled());
      control->SetEnabled(false);
    }
  }
  ~ControlsOff() {
    for (const auto& [control, enabled] : were_) control->SetEnabled(enabled);
  }
  ControlsOff(const ControlsOff&) = delete;
  ControlsOff& operator=(const ControlsOff&) = delete;

 private:
  std::vector<std::pair<winkit::Control*, bool>> were_;
};
