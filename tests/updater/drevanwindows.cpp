#include "drevanwindows.h"

#include <commctrl.h>

namespace drevantest {

namespace {

const UINT kMessageTimeoutMs = 5000;
// How long a found box gets to show its caption and text, which a busy machine may delay.
const int kBoxReadMs = 10000;

// A process given by its handle, or by its id alone (process null).
struct Process {
  DWORD id;
  HANDLE process;
};

std::vector<HWND> VisibleWindowsOf(Process p) {
  std::vector<HWND> visible;
  for (HWND window : windriver::TopWindows(p.id))
    if (windriver::IsVisible(window)) visible.push_back(window);
  // While the process runs its id is its own: what was found under that id belongs to it.
  if (p.process && WaitForSingleObject(p.process, 0) != WAIT_TIMEOUT) visible.clear();
  return visible;
}

Process Of(HANDLE process) { return {GetProcessId(process), process}; }
Process Of(DWORD pid) { return {pid, nullptr}; }

template <typename Match>
HWND FindDialog(Process process, Match match) {
  HWND found = nullptr;
  for (HWND window : VisibleWindowsOf(process))
    if (windriver::ClassName(window) == "#32770" && match(window)) {
      found = window;
      break;
    }
  return found;
}

template <typename Match>
HWND WaitForDialog(Process process, Match match, DWORD timeoutMs) {
  HWND found = FindDialog(process, match);
  if (!found && timeoutMs) WaitUntil([&] { return (found = FindDialog(process, match)) != nullptr; }, timeoutMs);
  return found;
}

bool IsProgressWindow(HWND window) {
  HWND list = GetDlgItem(window, IDC_STATUS_LIST);
  return list && windriver::ClassName(list) == "ListBox";
}

bool IsRetryWindow(HWND window) {
  HWND retry = GetDlgItem(window, IDC_RETRY);
  return retry && windriver::GetTextW(retry) == L"RETRY";
}

bool IsBox(HWND window) { return !IsProgressWindow(window) && !IsRetryWindow(window) && GetDlgItem(window, IDOK); }

}  // namespace

std::vector<HWND> VisibleWindows(HANDLE process) { return VisibleWindowsOf(Of(process)); }

HWND WaitForProgressWindow(HANDLE process, DWORD timeoutMs) {
  return WaitForDialog(Of(process), IsProgressWindow, timeoutMs);
}
HWND WaitForProgressWindow(DWORD pid, DWORD timeoutMs) { return WaitForDialog(Of(pid), IsProgressWindow, timeoutMs); }

HWND WaitForRetryWindow(HANDLE process, DWORD timeoutMs) {
  return WaitForDialog(Of(process), IsRetryWindow, timeoutMs);
}
HWND WaitForRetryWindow(DWORD pid, DWORD timeoutMs) { return WaitForDialog(Of(pid), IsRetryWindow, timeoutMs); }

void AnswerBox(const Box& box) {
  windriver::PressButton(box.window, IDOK);
  WaitUntil([&] { return !IsWindow(box.window); }, 5000);
}

namespace {

Box WaitForBoxOf(Process process, DWORD timeoutMs) {
  Box box;
  box.window = WaitForDialog(process, IsBox, timeoutMs);
  if (!box.window) return box;
  // Every box shown here has a caption and a text; on a busy machine a box can be found before either can be
  // read (the box's thread has not answered yet), so both are read until they come or the box goes.
  WaitUntil(
      [&] {
        box.caption = windriver::GetTextW(box.window);
        box.text = Wide(windriver::MessageBoxText(box.window));
        return !IsWindow(box.window) || (!box.caption.empty() && !box.text.empty());
      },
      kBoxReadMs);
  return box;
}

std::vector<Box> AnswerBoxesUntilOf(Process process, const std::function<bool()>& done, DWORD timeoutMs) {
  std::vector<Box> boxes;
  DWORD start = GetTickCount();
  while (!done() && GetTickCount() - start < timeoutMs) {
    Box box = WaitForBoxOf(process, 200);
    if (!box.window) continue;
    // On a busy machine a box may outlast the wait for its OK to take effect: it is pressed again, not
    // counted again.
    if (boxes.empty() || boxes.back().window != box.window) boxes.push_back(box);
    AnswerBox(box);
  }
  return boxes;
}

}  // namespace

Box WaitForBox(HANDLE process, DWORD timeoutMs) { return WaitForBoxOf(Of(process), timeoutMs); }

std::vector<Box> AnswerBoxesUntil(HANDLE process, const std::function<bool()>& done, DWORD timeoutMs) {
  return AnswerBoxesUntilOf(Of(process), done, timeoutMs);
}
std::vector<Box> AnswerBoxesUntil(DWORD pid, const std::function<bool()>& done, DWORD timeoutMs) {
  return AnswerBoxesUntilOf(Of(pid), done, timeoutMs);
}

std::wstring WindowText(HWND window) { return windriver::GetTextW(window); }

std::wstring ControlText(HWND dialog, int id) { return windriver::GetTextW(GetDlgItem(dialog, id)); }

// The window driver reads list views; the progress window's status list is a plain list box.
std::vector<std::wstring> ListLines(HWND dialog, int id) {
  HWND list = GetDlgItem(dialog, id);
  std::vector<std::wstring> lines;
  DWORD_PTR count = 0;
  if (!SendMessageTimeoutW(list, LB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, kMessageTimeoutMs, &count)) return lines;
  for (int i = 0; i < static_cast<int>(count); ++i) {
    DWORD_PTR length = 0;
    SendMessageTimeoutW(list, LB_GETTEXTLEN, i, 0, SMTO_ABORTIFHUNG, kMessageTimeoutMs, &length);
    std::wstring line(length + 1, L'\0');
    DWORD_PTR got = 0;
    SendMessageTimeoutW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(&line[0]), SMTO_ABORTIFHUNG, kMessageTimeoutMs,
                        &got);
    line.resize(got);
    lines.push_back(line);
  }
  return lines;
}

int ProgressPosition(HWND dialog, int id) { return windriver::ProgressPos(GetDlgItem(dialog, id)); }

bool ControlEnabled(HWND dialog, int id) { return windriver::IsEnabled(GetDlgItem(dialog, id)); }

void Click(HWND dialog, int id) { windriver::Click(GetDlgItem(dialog, id)); }

void PressKey(HWND dialog, UINT virtualKey) {
  // The dialog's own loop turns Enter and Esc on the focused control into its OK and cancel commands.
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  HWND target = dialog;
  if (GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info) && info.hwndFocus) target = info.hwndFocus;
  windriver::Post(target, WM_KEYDOWN, virtualKey, 1);
  windriver::Post(target, WM_KEYUP, virtualKey, 0xC0000001);
}

void RequestClose(HWND window) { windriver::Close(window); }

bool WaitForProgressWindowToCatchUp(HWND progress, DWORD timeoutMs) {
  static LPARAM lastMark = 0;
  const LPARAM mark = ++lastMark + 0x5A000000;
  HWND list = GetDlgItem(progress, IDC_STATUS_LIST);
  if (!list || !PostMessageW(list, LB_SETITEMDATA, 0, mark)) return false;
  return WaitUntil(
             [&] {
               DWORD_PTR data = 0;
               return !IsWindow(list) ||
                      (SendMessageTimeoutW(list, LB_GETITEMDATA, 0, 0, SMTO_ABORTIFHUNG, kMessageTimeoutMs, &data) &&
                       static_cast<LPARAM>(data) == mark);
             },
             timeoutMs) &&
         IsWindow(list);
}

bool WaitForRetryWindowToCatchUp(HWND retry, DWORD timeoutMs) {
  auto focus = [&] {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(GetWindowThreadProcessId(retry, nullptr), &info) ? info.hwndFocus : nullptr;
  };
  HWND before = focus();
  PressKey(retry, VK_TAB);
  return WaitUntil([&] { return !IsWindow(retry) || focus() != before; }, timeoutMs) && IsWindow(retry);
}

bool Answers(HWND window, DWORD timeoutMs) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, timeoutMs, &result) != 0;
}

}  // namespace drevantest
