/*
 * Keeps Stavrun.log beside the executable: LogPath joins ExeFolder's folder to the name, and
 * AppendLogLine opens, appends and closes the file for each line, turning any failed step into
 * LogWriteError with the system's code.
 */
#include "launchlog.h"

#include <windows.h>

LogWriteError::LogWriteError(unsigned long code)
    : std::runtime_error("I/O error " + std::to_string(code)), code_(code) {}

std::string ExeFolder() {
  char path[MAX_PATH + 1] = {};
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string full(path, n);
  // For "C:\app\run.exe" this keeps "C:\app\"; with no separator, npos + 1 wraps to 0 and gives
  // "".
  return full.substr(0, full.find_last_of("\\/:") + 1);
}

std::string LogPath() { return ExeFolder() + "Stavrun.log"; }

void DeleteLogFile(const std::string& path) { DeleteFileA(path.c_str()); }

void AppendLogLine(const std::string& path, const std::string& text) {
  HANDLE f =
      CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) throw LogWriteError(GetLastError());
  std::string line = text + "\r\n";
  DWORD written = 0;
  bool ok = SetFilePointer(f, 0, nullptr, FILE_END) != INVALID_SET_FILE_POINTER &&
            WriteFile(f, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) && written == line.size();
  DWORD code = ok ? 0 : GetLastError();
  // A failed close also fails the line, but an earlier write error keeps its own code.
  if (!CloseHandle(f) && ok) {
    ok = false;
    code = GetLastError();
  }
  if (!ok) throw LogWriteError(code);
}
