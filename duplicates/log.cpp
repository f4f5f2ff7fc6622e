#include "log.h"

#include <windows.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace tarnby {
namespace {

const char kLogName[] = "tarnby.log";
bool started = false;

std::string SystemMessage(DWORD code) {
  char text[512] = {};
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                                sizeof text, nullptr);
  while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' || text[length - 1] == ' ')) --length;
  if (length == 0) return "system error " + std::to_string(code);
  return std::string(text, length);
}

}  // namespace

bool DeleteLog(std::string& reason) {
  const bool deleted = DeleteFileA(kLogName) != 0;
  const DWORD error = GetLastError();
  // A deletion can be reported and yet not happen (the file is removed only when its last handle closes,
  // and that removal can fail): only a log that is gone counts.
  if (GetFileAttributesA(kLogName) == INVALID_FILE_ATTRIBUTES) {
    const DWORD missing = GetLastError();
    if (missing == ERROR_FILE_NOT_FOUND || missing == ERROR_PATH_NOT_FOUND) return true;
  }
  reason = deleted ? "it is still there after being deleted" : SystemMessage(error);
  return false;
}

bool LogMessage(std::string& reason, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const bool written = LogMessageV(reason, format, args);
  va_end(args);
  return written;
}

bool LogMessageV(std::string& reason, const char* format, va_list args) {
  char buffer[1024] = {};
  vsnprintf(buffer, sizeof buffer, format, args);
  FILE* file = fopen(kLogName, "a+");
  if (!file) {
    reason = strerror(errno);
    return false;
  }
  started = true;
  // The text reaches the file only when the stream's buffer is flushed. Flushed here and checked: a close
  // can report success although its own flush failed (a full disk), and the line would be cut unnoticed.
  errno = 0;
  const bool written = fputs(buffer, file) >= 0 && fflush(file) == 0 && !ferror(file);
  const int writeError = errno;
  const bool closed = fclose(file) == 0;
  if (written && closed) return true;
  const int error = written ? errno : writeError;
  reason = error != 0 ? strerror(error) : "the text was not written whole";
  return false;
}

bool LogStarted() { return started; }

}  // namespace tarnby
