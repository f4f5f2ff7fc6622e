// drevan started under the debugger loop, known by handles only: Wine hands a process id out again as
// soon as its program has ended, so an id found later may name another test's program. The programs
// drevan starts join a job of the test's own, through which they are found while they run.
#pragma once
#include <windows.h>

#include <string>

#include "debugloop.h"

namespace drevantest {

class DrevanProcess : public testkit::DebuggedProcess {
 public:
  // Throws std::runtime_error when drevan cannot be started or held.
  DrevanProcess(const std::string& commandLine, const std::string& workDir);
  ~DrevanProcess();

  // drevan's own process; signalled when it has ended.
  HANDLE handle() const { return process_; }
  // Whether every program named programFile (as "drevan_target.exe") that drevan started has ended,
  // waiting up to timeoutMs. Wine may start helpers of its own from drevan too; they do not count.
  bool waitForEndOf(const std::string& programFile, DWORD timeoutMs) const;

 private:
  bool anyRunning(const std::string& programFile) const;

  HANDLE process_ = nullptr;
  HANDLE job_ = nullptr;
};

}  // namespace drevantest
