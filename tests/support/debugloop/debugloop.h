#pragma once
#include <windows.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testkit {

// A program started under a small debugger loop (DEBUG_ONLY_THIS_PROCESS): every
// OutputDebugStringA message it writes is collected exactly as written, one entry per call.
// Children it starts are not debugged. The program is terminated at the end if still running.
class DebuggedProcess {
 public:
  // Throws std::runtime_error when the program cannot be started.
  DebuggedProcess(const std::string& commandLine, const std::string& workDir = "");
  ~DebuggedProcess();
  DebuggedProcess(const DebuggedProcess&) = delete;
  DebuggedProcess& operator=(const DebuggedProcess&) = delete;

  DWORD pid() const { return pid_; }
  // Waits for the end of the program; false on timeout.
  bool wait(DWORD timeoutMs);
  bool running() const;
  // Valid once wait() returned true.
  DWORD exitCode() const;
  // The debugger messages so far, in order.
  std::vector<std::string> messages() const;
  // Waits until a message equal to text has arrived; false on timeout.
  bool waitForMessage(const std::string& text, DWORD timeoutMs);
  void terminate();

 private:
  void Loop(const std::string& commandLine, const std::string& workDir);

  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool startDone_ = false;
  std::string startError_;
  bool ended_ = false;
  DWORD pid_ = 0;
  DWORD exitCode_ = 0;
  HANDLE process_ = nullptr;
  std::vector<std::string> messages_;
};

}  // namespace testkit
