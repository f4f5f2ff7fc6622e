#pragma once
// Other programs as the system lists them, and processes held by a handle. Wine hands a process id out again as
// soon as its process has gone, to any program, another test's too: a test knows a program it did not start itself
// by a handle opened while the id surely named that program, and waits on that handle.
#include <windows.h>

#include <string>
#include <vector>

namespace testkit {

// A process held open by a handle, which keeps its id from being handed out again; or none, when the process it
// stood for had already gone before it could be held.
class HeldProcess {
 public:
  HeldProcess() = default;
  explicit HeldProcess(HANDLE process);  // takes the handle over
  ~HeldProcess();
  HeldProcess(HeldProcess&& other) noexcept;
  HeldProcess& operator=(HeldProcess&& other) noexcept;
  HeldProcess(const HeldProcess&) = delete;
  HeldProcess& operator=(const HeldProcess&) = delete;

  bool held() const { return process_ != nullptr; }
  HANDLE handle() const { return process_; }
  DWORD pid() const;  // 0 when none is held
  bool running() const;
  // Waits for the process to end; true once it has (at once when none is held).
  bool waitGone(DWORD timeoutMs) const;
  // Ends the process with exitCode if it still runs, and waits for it to go.
  void end(UINT exitCode);

 private:
  HANDLE process_ = nullptr;
};

// When the system created the process (100 ns units since 1601); 0 when it does not say.
ULONGLONG CreationTime(HANDLE process);
// The process with that id, held, when it is the one created at creationTime; none when that one has gone.
HeldProcess HoldIfCreatedAt(DWORD pid, ULONGLONG creationTime);
// The process with that id, held, when it runs a program from folder (or a folder below it); none otherwise.
HeldProcess HoldIfRunningFrom(DWORD pid, const std::string& folder);
// Waits for a running process of that exe file name (any case) from folder to be listed, and holds it; none when
// none came within timeoutMs.
HeldProcess WaitForProgramFrom(const std::string& exeName, const std::string& folder, int timeoutMs);

// The exe file name the process list gives for the process; "" while it gives none, or when the process is gone.
std::string ListedExeName(DWORD pid);
// Waits until the process list gives the process with its exe name; false when it did not within timeoutMs.
bool WaitUntilListed(DWORD pid, int timeoutMs);

// Ends the process with exitCode, and waits for it to go, only while it still runs a program from folder (or a
// folder below it); true when it did. A test that knows only the id of a program that may have ended must not
// end what bears that id now: Wine hands ids out again at once, to another test's programs too.
bool EndIfRunningFrom(DWORD pid, const std::string& folder, UINT exitCode);

// The present moment, to compare thread starts with.
FILETIME Now();
// Ids of the process's threads that started after `since` and have not ended yet.
std::vector<DWORD> ThreadsStartedSince(DWORD pid, const FILETIME& since);

}  // namespace testkit
