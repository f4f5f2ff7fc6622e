#include "log.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>

namespace tarnby {

void DeleteLog() { DeleteFileA("tarnby.log"); }

void LogMessage(const char* format, ...) {
  char buffer[1024] = {};
  va_list args;
  va_start(args, format);
  vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  FILE* file = fopen("tarnby.log", "a+");
  if (!file) return;
  fputs(buffer, file);
  fclose(file);
}

}  // namespace tarnby
