// Waits until the screen shows what a run is there to show (the end of an update, every configured program
// started, a failure box), so that a screenshot taken next shows it:
//
//   waitwindow SECONDS WHAT SIGN [--or SIGN]...
//
// A sign is one or more of these, all of which must hold at once:
//   title=T     a visible top-level window of any program titled T (a T ending in * matches any rest)
//   class=C     ... of window class C
//   text=T      ... that shows T: its title, a visible control's text, a list box line or a status bar part
//   rows=T      ... with a list view of at least one row, every row holding T in one of its cells
//   without=T   and no visible top-level window shows T
// Ends with status 0 once a sign holds and the program that owns its window has drawn it, naming the window;
// with status 1 after SECONDS, saying what it waited for and which windows were there.
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "windriver.h"

namespace {

struct Sign {
  std::vector<std::pair<std::string, std::string>> needs;  // key, text
};

bool Matches(const std::string& shown, const std::string& wanted) {
  if (!wanted.empty() && wanted.back() == '*')
    return shown.compare(0, wanted.size() - 1, wanted, 0, wanted.size() - 1) == 0;
  return shown == wanted;
}

std::vector<HWND> VisibleTopWindows() {
  std::vector<HWND> windows;
  EnumWindows(
      [](HWND h, LPARAM list) {
        if (IsWindowVisible(h)) reinterpret_cast<std::vector<HWND>*>(list)->push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&windows));
  return windows;
}

std::vector<std::string> ListBoxLines(HWND box) {
  std::vector<std::string> lines;
  const LRESULT count = SendMessageW(box, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const LRESULT length = SendMessageW(box, LB_GETTEXTLEN, i, 0);
    if (length < 0) continue;
    std::wstring line(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT got = SendMessageW(box, LB_GETTEXT, i, reinterpret_cast<LPARAM>(&line[0]));
    line.resize(got > 0 ? static_cast<size_t>(got) : 0);
    lines.push_back(windriver::Utf8(line));
  }
  return lines;
}

// Everything the window shows as text: its title, its visible controls' texts, list box lines, status bar parts.
std::vector<std::string> ShownTexts(HWND window) {
  std::vector<std::string> texts = {windriver::GetText(window)};
  for (HWND control : windriver::Children(window)) {
    if (!IsWindowVisible(control)) continue;
    texts.push_back(windriver::GetText(control));
    const std::string cls = windriver::ClassName(control);
    if (cls == "ListBox") {
      for (const std::string& line : ListBoxLines(control)) texts.push_back(line);
    } else if (cls == "msctls_statusbar32") {
      const int parts = static_cast<int>(SendMessageW(control, SB_GETPARTS, 0, 0));
      for (int part = 0; part < parts; ++part) texts.push_back(windriver::StatusText(control, part));
    }
  }
  return texts;
}

bool Shows(HWND window, const std::string& wanted) {
  for (const std::string& text : ShownTexts(window))
    if (Matches(text, wanted)) return true;
  return false;
}

bool EveryRowHolds(HWND window, const std::string& wanted) {
  for (HWND control : windriver::Children(window)) {
    if (!IsWindowVisible(control) || windriver::ClassName(control) != "SysListView32") continue;
    const int columns = static_cast<int>(windriver::ListViewColumns(control).size());
    const auto rows = windriver::ListViewRows(control, columns > 0 ? columns : 1);
    if (rows.empty()) continue;
    bool all = true;
    for (const auto& row : rows) {
      bool holds = false;
      for (const std::string& cell : row) holds = holds || Matches(cell, wanted);
      all = all && holds;
    }
    if (all) return true;
  }
  return false;
}

bool Holds(HWND window, const std::string& key, const std::string& wanted) {
  if (key == "title") return Matches(windriver::GetText(window), wanted);
  if (key == "class") return windriver::ClassName(window) == wanted;
  if (key == "text") return Shows(window, wanted);
  if (key == "rows") return EveryRowHolds(window, wanted);
  return true;  // "without" is about every window, not this one
}

// The window that shows the sign, or none.
HWND Find(const Sign& sign, const std::vector<HWND>& windows) {
  for (const auto& need : sign.needs)
    if (need.first == "without")
      for (HWND window : windows)
        if (Shows(window, need.second)) return nullptr;
  for (HWND window : windows) {
    bool all = true;
    for (const auto& need : sign.needs) all = all && Holds(window, need.first, need.second);
    if (all) return window;
  }
  return nullptr;
}

std::string Describe(const Sign& sign) {
  std::string text;
  for (const auto& need : sign.needs) text += (text.empty() ? "" : " ") + need.first + "=\"" + need.second + "\"";
  return text;
}

// Lets the program that owns the window finish drawing it, and the display show the drawing.
void LetItDraw(HWND window) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, pid)) {
    // Only while the window is still there is the id its program's: that program may have gone, and its id
    // passed on, before the handle was opened.
    if (windriver::ProcessOf(window) == pid) WaitForInputIdle(process, 5000);
    CloseHandle(process);
  }
  Sleep(500);
}

int Usage() {
  fprintf(stderr,
          "usage: waitwindow SECONDS WHAT SIGN [--or SIGN]...\n"
          "  a sign: one or more of title=T class=C text=T rows=T without=T\n");
  return 2;
}

}  // namespace

int main() {
  int argc = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(windriver::Utf8(wide[i]));
  LocalFree(wide);
  if (args.size() < 3) return Usage();
  const int seconds = atoi(args[0].c_str());
  const std::string what = args[1];
  std::vector<Sign> signs(1);
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--or") {
      signs.emplace_back();
      continue;
    }
    const size_t equals = args[i].find('=');
    const std::string key = args[i].substr(0, equals);
    if (equals == std::string::npos ||
        (key != "title" && key != "class" && key != "text" && key != "rows" && key != "without"))
      return Usage();
    signs.back().needs.emplace_back(key, args[i].substr(equals + 1));
  }
  for (const Sign& sign : signs)
    if (sign.needs.empty()) return Usage();

  const ULONGLONG start = GetTickCount64();
  std::vector<HWND> windows;
  while (GetTickCount64() - start < static_cast<ULONGLONG>(seconds) * 1000) {
    windows = VisibleTopWindows();
    for (const Sign& sign : signs) {
      if (HWND window = Find(sign, windows)) {
        LetItDraw(window);
        printf("waitwindow: after %.1f s, window \"%s\" (class %s) shows %s\n", (GetTickCount64() - start) / 1000.0,
               windriver::GetText(window).c_str(), windriver::ClassName(window).c_str(), Describe(sign).c_str());
        return 0;
      }
    }
    Sleep(100);
  }
  printf("waitwindow: waited %d s for %s; it did not come. Windows on screen:\n", seconds, what.c_str());
  fflush(stdout);
  for (HWND window : VisibleTopWindows())
    printf("  \"%s\" (class %s)\n", windriver::GetText(window).c_str(), windriver::ClassName(window).c_str());
  return 1;
}
