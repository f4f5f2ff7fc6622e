// A stand-in for one of the game's server programs: it records how it was started and opens a main
// window the way a test asks it to. Tests copy it under several exe names into sub-folders.
//
// It is told what to do by "fake.ini" in its own folder, section [fake] (every key optional):
//   title=Fake Server     title of the main window
//   delay=0               ms before the main window is created
//   hidden=0              1: create the main window hidden
//   showafter=0           with hidden=1: ms after which it shows itself (0 = never)
//   errorfirst=0          1: first open a window titled "error"; the main window follows once that one
//                         has been closed (by a WM_CLOSE from outside)
//   record=               file the records are appended to (default: started.txt in its own folder)
//   lifetime=120000       ms after which it ends by itself, so a broken test leaves nothing behind
//
// Records, one line each, appended to the record file:
//   start pid=<pid> created=<creation time> tick=<ms> exe=<full path> cwd=<current folder> cmd=<command line>
//                  the creation time (100 ns units since 1601) tells this process from one that got its id
//                  after it had gone: Wine hands ids out again at once
//   window pid=<pid> tick=<ms> hwnd=<decimal handle>       the main window exists and is visible
//   hidden pid=<pid> tick=<ms> title=<title at that moment>   the main window was hidden from outside
#include <windows.h>

#include <string>

namespace {

const UINT kShowTimer = 1, kLifeTimer = 2, kDelayTimer = 3;

std::string g_folder;  // own folder with trailing backslash
std::string g_record;
std::string g_title = "Fake Server";
UINT g_delay = 0, g_showAfter = 0, g_lifetime = 120000;
bool g_hidden = false, g_errorFirst = false;
HWND g_main = nullptr, g_error = nullptr, g_timerOwner = nullptr;

std::string Option(const char* key, const char* fallback) {
  char buf[1024] = {};
  std::string ini = g_folder + "fake.ini";
  GetPrivateProfileStringA("fake", key, fallback, buf, sizeof buf, ini.c_str());
  return buf;
}

UINT OptionNumber(const char* key, UINT fallback) {
  std::string ini = g_folder + "fake.ini";
  return GetPrivateProfileIntA("fake", key, static_cast<INT>(fallback), ini.c_str());
}

void Record(const std::string& line) {
  std::string text = line + "\r\n";
  // Several copies may start close together: retry while another one holds the file.
  for (int attempt = 0; attempt < 100; ++attempt) {
    HANDLE f = CreateFileA(g_record.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f != INVALID_HANDLE_VALUE) {
      DWORD written = 0;
      WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
      CloseHandle(f);
      return;
    }
    Sleep(20);
  }
}

std::string Prefix(const char* what) {
  return std::string(what) + " pid=" + std::to_string(GetCurrentProcessId()) +
         " tick=" + std::to_string(GetTickCount64());
}

void CreateMainWindow();

LRESULT CALLBACK MainProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SHOWWINDOW:
      if (!wp && w == g_main) {
        char title[256] = {};
        GetWindowTextA(w, title, sizeof title);
        Record(Prefix("hidden") + " title=" + title);
      }
      break;
    case WM_DESTROY:
      if (w == g_main) PostQuitMessage(0);
      if (w == g_error) {
        g_error = nullptr;
        CreateMainWindow();
      }
      return 0;
  }
  return DefWindowProcA(w, msg, wp, lp);
}

LRESULT CALLBACK TimerProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_TIMER) {
    KillTimer(w, wp);
    if (wp == kLifeTimer) PostQuitMessage(0);
    if (wp == kDelayTimer) {
      if (g_errorFirst) {
        g_error = CreateWindowExA(0, "FakeServerWindow", "error", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 200, 80,
                                  nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
      } else {
        CreateMainWindow();
      }
    }
    if (wp == kShowTimer && g_main) {
      ShowWindow(g_main, SW_SHOWNORMAL);
      Record(Prefix("window") + " hwnd=" + std::to_string(reinterpret_cast<ULONG_PTR>(g_main)));
    }
    return 0;
  }
  return DefWindowProcA(w, msg, wp, lp);
}

void CreateMainWindow() {
  DWORD style = WS_OVERLAPPEDWINDOW | (g_hidden ? 0 : WS_VISIBLE);
  g_main = CreateWindowExA(0, "FakeServerWindow", g_title.c_str(), style, 60, 60, 320, 160, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
  if (!g_hidden) {
    Record(Prefix("window") + " hwnd=" + std::to_string(reinterpret_cast<ULONG_PTR>(g_main)));
  } else if (g_showAfter > 0) {
    SetTimer(g_timerOwner, kShowTimer, g_showAfter, nullptr);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE inst, HINSTANCE, LPSTR, int) {
  char exe[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  g_folder = exe;
  g_folder = g_folder.substr(0, g_folder.find_last_of('\\') + 1);
  g_record = Option("record", "");
  if (g_record.empty()) g_record = g_folder + "started.txt";
  g_title = Option("title", "Fake Server");
  g_delay = OptionNumber("delay", 0);
  g_hidden = OptionNumber("hidden", 0) != 0;
  g_showAfter = OptionNumber("showafter", 0);
  g_errorFirst = OptionNumber("errorfirst", 0) != 0;
  g_lifetime = OptionNumber("lifetime", 120000);

  char cwd[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, cwd);
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  const ULONGLONG createdAt = (static_cast<ULONGLONG>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
  Record("start pid=" + std::to_string(GetCurrentProcessId()) + " created=" + std::to_string(createdAt) +
         " tick=" + std::to_string(GetTickCount64()) + " exe=" + exe + " cwd=" + cwd + " cmd=" + GetCommandLineA());

  WNDCLASSA wc{};
  wc.lpfnWndProc = MainProc;
  wc.hInstance = inst;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = "FakeServerWindow";
  RegisterClassA(&wc);
  WNDCLASSA tc{};
  tc.lpfnWndProc = TimerProc;
  tc.hInstance = inst;
  tc.lpszClassName = "FakeServerTimers";
  RegisterClassA(&tc);
  // A message-only window carries the timers, so it never shows up among the top-level windows.
  g_timerOwner = CreateWindowExA(0, "FakeServerTimers", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, inst, nullptr);
  SetTimer(g_timerOwner, kLifeTimer, g_lifetime, nullptr);
  SetTimer(g_timerOwner, kDelayTimer, g_delay > 0 ? g_delay : 1, nullptr);

  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}
