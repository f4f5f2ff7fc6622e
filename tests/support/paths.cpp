#include "paths.h"

#include <windows.h>

#include <vector>

namespace testkit {

std::string WinPath(const std::string& unixPath) {
  std::string out = "Z:" + unixPath;
  for (char& c : out)
    if (c == '/') c = '\\';
  return out;
}

std::string BinDir() {
  char buf[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, buf, MAX_PATH);
  std::string path(buf, n);
  return path.substr(0, path.find_last_of('\\'));
}

std::string BinPath(const std::string& fileName) { return BinDir() + "\\" + fileName; }

std::string SourceDir() { return WinPath(KIT_SOURCE_DIR); }
std::string TestEnvDir() { return WinPath(KIT_TESTENV_DIR); }

std::string Env(const char* name) {
  DWORD n = GetEnvironmentVariableA(name, nullptr, 0);
  if (n == 0) return "";
  std::vector<char> buf(n);
  GetEnvironmentVariableA(name, buf.data(), n);
  return std::string(buf.data());
}

}  // namespace testkit
