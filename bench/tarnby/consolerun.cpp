// Runs a program on a console of its own, as the user sees it, and prints its wall time in seconds.
//   tarnby_consolerun <program> [arguments...]
// The program's standard handles are the console's whatever this program's own are (the benchmark sends those
// to a file); the time goes to this program's standard output.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

HANDLE OpenConsoleHandle(const char* name, DWORD access) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileA(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: tarnby_consolerun PROGRAM [ARGUMENTS...]\n");
    return 2;
  }
  std::string command;
  for (int i = 1; i < argc; ++i) command += std::string(i > 1 ? " \"" : "\"") + argv[i] + "\"";
  FreeConsole();
  if (!AllocConsole()) {
    fprintf(stderr, "cannot make a console (error %lu)\n", GetLastError());
    return 1;
  }
  STARTUPINFOA si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = OpenConsoleHandle("CONIN$", GENERIC_READ | GENERIC_WRITE);
  si.hStdOutput = OpenConsoleHandle("CONOUT$", GENERIC_READ | GENERIC_WRITE);
  si.hStdError = si.hStdOutput;
  PROCESS_INFORMATION pi{};
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
    fprintf(stderr, "cannot start %s (error %lu)\n", command.c_str(), GetLastError());
    return 1;
  }
  WaitForSingleObject(pi.hProcess, INFINITE);
  QueryPerformanceCounter(&end);
  DWORD exitCode = 1;
  GetExitCodeProcess(pi.hProcess, &exitCode);
  printf("%.2f\n", double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart));
  return static_cast<int>(exitCode);
}
