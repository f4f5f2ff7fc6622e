#pragma once
#include <windows.h>

#include <string>

namespace testkit {

struct RunResult {
  DWORD exitCode = 0;
  bool timedOut = false;
  std::string output;  // standard output and standard error together
};

// Runs a command line to its end in the given folder ("" = this process's folder) and collects its
// output. A program still running after timeoutMs is terminated and reported as timed out.
RunResult Run(const std::string& commandLine, const std::string& workDir = "", DWORD timeoutMs = 60000);

// A started program the test keeps running; terminated at the end if it is still alive.
class Process {
 public:
  Process(const std::string& commandLine, const std::string& workDir = "");
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  DWORD pid() const { return info_.dwProcessId; }
  HANDLE handle() const { return info_.hProcess; }
  bool running() const;
  // Waits for the end; returns false on timeout.
  bool wait(DWORD timeoutMs);
  DWORD exitCode() const;
  void terminate();

 private:
  PROCESS_INFORMATION info_{};
};

// Starts a Unix program named by its path on Wine's drive Z:. Wine gives it no process object to wait for, so
// the caller watches for its effect.
void StartUnixProgram(const std::string& commandLine);

// Quotes one argument for a Windows command line.
std::string Quote(const std::string& arg);

}  // namespace testkit
