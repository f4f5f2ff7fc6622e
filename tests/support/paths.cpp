/*
 * Converts between Unix paths and the Windows paths Wine shows, and finds the build's folders.
 * WinPath only prefixes drive Z: and turns slashes around, while UnixPath asks Wine itself through
 * a kernel32 export that Windows proper does not have.
 */
#include "paths.h"

#include <windows.h>

#include <stdexcept>
#include <vector>

namespace testkit {

std::string WinPath(const std::string& unixPath) {
  std::string out = "Z:" + unixPath;
  for (char& c : out)
    if (c == '/') c = '\\';
  return out;
}

std::string UnixPath(const std::string& windowsPath) {
  using ToUnix = char*(CDECL*)(const WCHAR*);
  // The lookup runs once per process; when the export is missing the pointer stays null and every
  // call throws.
  static ToUnix toUnix = reinterpret_cast<ToUnix>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (!toUnix) throw std::runtime_error("not running under Wine");
  // Each byte becomes one wide character of the same value, so only ASCII paths keep their
  // meaning.
  std::wstring wide(windowsPath.begin(), windowsPath.end());
  char* unixName = toUnix(wide.c_str());
  if (!unixName) throw std::runtime_error("no Unix path for " + windowsPath);
  std::string out(unixName);
  HeapFree(GetProcessHeap(), 0, unixName);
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
  // With no buffer the call returns the size needed including the terminator, e.g. 6 for "hello";
  // 0 is taken as not set.
  DWORD n = GetEnvironmentVariableA(name, nullptr, 0);
  if (n == 0) return "";
  std::vector<char> buf(n);
  GetEnvironmentVariableA(name, buf.data(), n);
  return std::string(buf.data());
}

}  // namespace testkit
