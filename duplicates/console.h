#pragma once
#include <windows.h>

#include <string>

// The console's in-place displays. With standard output redirected the cursor cannot move, and every
// display simply appends its blanks and its text.
namespace tarnby {

COORD MarkProgressPosition();
// Moves to the position, clears with 61 blanks, moves back and writes the text; the cursor stays behind it.
void ShowInPlace(COORD position, const std::string& text);

// One in-place display refreshed at most about ten times a second, so writing to the console never
// dominates the run; Finish always shows the exact last value.
class ProgressDisplay {
 public:
  // Takes the position right after the display's label.
  void Mark();
  // True when the display may be refreshed now.
  bool Due() const;
  void Show(const std::string& text);
  // Shows the final text unless it is already what the display reads.
  void Finish(const std::string& text);

 private:
  COORD position_{};
  ULONGLONG lastRefresh_ = 0;
  std::string shown_;
  bool hasShown_ = false;
};

}  // namespace tarnby
