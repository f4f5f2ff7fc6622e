#include "console.h"

#include <cstdio>

namespace tarnby {
namespace {

const ULONGLONG kRefreshMs = 100;

}  // namespace

COORD MarkProgressPosition() {
  fflush(stdout);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) return COORD{0, 0};
  return info.dwCursorPosition;
}

void ShowInPlace(COORD position, const std::string& text) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  fflush(stdout);
  SetConsoleCursorPosition(out, position);
  fputs("                                                             ", stdout);  // 61 blanks
  fflush(stdout);
  SetConsoleCursorPosition(out, position);
  fputs(text.c_str(), stdout);
  fflush(stdout);
}

void ProgressDisplay::Mark() {
  position_ = MarkProgressPosition();
  lastRefresh_ = GetTickCount64();
  shown_.clear();
  hasShown_ = false;
}

bool ProgressDisplay::Due() const { return GetTickCount64() - lastRefresh_ >= kRefreshMs; }

void ProgressDisplay::Show(const std::string& text) {
  ShowInPlace(position_, text);
  shown_ = text;
  hasShown_ = true;
  lastRefresh_ = GetTickCount64();
}

void ProgressDisplay::Finish(const std::string& text) {
  if (hasShown_ && shown_ == text) return;
  Show(text);
}

}  // namespace tarnby
