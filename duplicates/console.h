#pragma once
#include <windows.h>

// The console's in-place displays. With standard output redirected the cursor cannot move, and every
// display simply appends its blanks and its text.
namespace tarnby {

// Standard output kept in a buffer that each flush writes at once. The runtime writes a console's unbuffered
// output a character at a time, and under some consoles each write takes about half a millisecond: one display
// of 61 blanks and its text took over 40 ms. Call before the first output; everything written reaches the console
// at the next flush, which every display and every cursor position read makes first.
void BufferStandardOutput();
COORD MarkProgressPosition();
// Moves to the position, clears with 61 blanks, moves back and writes the text; the cursor stays behind it.
void ShowInPlace(COORD position, const char* text);

// One in-place display refreshed at most about ten times a second, so writing to the console never
// dominates the run. It holds the newest value given and formats it only when it is shown.
class ProgressDisplay {
 public:
  // Takes the position right after the display's label.
  void Mark();
  // The newest value: a printf format for one or two whole numbers. Shown now when a refresh is due.
  void Set(const char* format, long long a, long long b = 0);
  // Shows the newest value unless the display already reads it.
  void Flush();
  // Shows the newest value even when the display already reads it: the cursor ends behind it.
  void ShowAgain();

 private:
  // Formats into a buffer of its own: a display is also shown while a failure (out of memory too) ends the run.
  void Show();

  COORD position_{};
  ULONGLONG lastRefresh_ = 0;
  const char* format_ = nullptr;
  long long a_ = 0, b_ = 0;
  bool shown_ = true;  // the newest value is on screen (nothing to show before the first Set)
};

}  // namespace tarnby
