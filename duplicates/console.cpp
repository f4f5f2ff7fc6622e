/*
 * Writes progress in place on the console. ShowInPlace overwrites a fixed cursor position, and
 * ProgressDisplay keeps the newest values and shows them at most every 100 ms, with Flush and
 * ShowAgain forcing the last ones out.
 */
#include "console.h"

#include <cstdio>

namespace tarnby {
namespace {

const ULONGLONG kRefreshMs = 100;

}  // namespace

void BufferStandardOutput() {
  static char buffer[4096];
  // The buffer is static, so it outlives every later write to stdout.
  setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
}

COORD MarkProgressPosition() {
  fflush(stdout);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  // When the console information cannot be read, the position falls back to the top-left corner.
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) return COORD{0, 0};
  return info.dwCursorPosition;
}

void ShowInPlace(COORD position, const char* text) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  fflush(stdout);
  SetConsoleCursorPosition(out, position);
  fputs("                                                             ", stdout);  // 61 blanks
  fflush(stdout);
  SetConsoleCursorPosition(out, position);
  fputs(text, stdout);
  fflush(stdout);
}

void ProgressDisplay::Mark() {
  position_ = MarkProgressPosition();
  lastRefresh_ = GetTickCount64();
  format_ = nullptr;
  shown_ = true;
}

void ProgressDisplay::Set(const char* format, long long a, long long b) {
  format_ = format;
  a_ = a;
  b_ = b;
  shown_ = false;
  // Updates between refreshes only store their values; Flush shows the last of them.
  if (GetTickCount64() - lastRefresh_ >= kRefreshMs) Show();
}

void ProgressDisplay::Flush() {
  if (!shown_) Show();
}

void ProgressDisplay::ShowAgain() {
  if (format_) Show();
}

void ProgressDisplay::Show() {
  char text[64];
  snprintf(text, sizeof text, format_, a_, b_);
  ShowInPlace(position_, text);
  shown_ = true;
  lastRefresh_ = GetTickCount64();
}

}  // namespace tarnby
