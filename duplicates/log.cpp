#include "log.h"

#include <windows.h>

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
  // It stands in parentheses inside a line of tarnby's own.
  while (length > 0 &&
         (text[length - 1] == '\r' || text[length - 1] == '\n' || text[length - 1] == ' ' || text[length - 1] == '.'))
    --length;
  if (length == 0) return "system error " + std::to_string(code);
  return std::string(text, length);
}

// The log opened for appending (created when absent), closed when this goes. Written through the system
// rather than a C stream: a stream that meets a full disk after writing part of a text reports an error
// code left over from an earlier call (the opening's "already exists"), never the write's own.
class LogFile {
 public:
  LogFile()
      : handle_(CreateFileA(kLogName, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~LogFile() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }

  // Writes every byte. A write that takes only part of them is followed by one for the rest, which gives
  // the reason when that cannot be written either.
  bool WriteAll(const std::string& bytes, std::string& reason) {
    for (size_t done = 0; done < bytes.size();) {
      DWORD written = 0;
      if (!WriteFile(handle_, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &written, nullptr)) {
        reason = SystemMessage(GetLastError());
        return false;
      }
      if (written == 0) {
        reason = "the system took none of the text";
        return false;
      }
      done += written;
    }
    return true;
  }

 private:
  HANDLE handle_;
};

// As a text stream stores it: every line feed becomes CR LF, a carriage return stays as it is.
std::string AsStored(const char* text, size_t length) {
  std::string stored;
  stored.reserve(length + length / 8);
  for (size_t i = 0; i < length; ++i) {
    if (text[i] == '\n') stored += '\r';
    stored += text[i];
  }
  return stored;
}

bool Append(const char* text, size_t length, std::string& reason) {
  LogFile file;
  if (!file.IsOpen()) {
    reason = SystemMessage(GetLastError());
    return false;
  }
  started = true;
  return file.WriteAll(AsStored(text, length), reason);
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
  return Append(buffer, strnlen(buffer, sizeof buffer), reason);
}

bool LogText(std::string& reason, const std::string& text) { return Append(text.data(), text.size(), reason); }

bool LogStarted() { return started; }

}  // namespace tarnby
