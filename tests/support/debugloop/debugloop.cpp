/*
 * Runs a program under a debugger loop on a thread of its own and lets other threads follow it.
 * The constructor starts that thread and blocks until Loop reports whether CreateProcessA worked.
 * Loop then handles debug events, appends each debug string to messages_, and sets ended_ with the
 * exit code once the program is gone. All shared state is guarded by mutex_, and each change is
 * announced on changed_, which wait() and waitForMessage() sleep on. The destructor ends a program
 * that is still running and joins the loop thread once the end has been seen.
 */
#include "debugloop.h"

#include <chrono>
#include <stdexcept>

namespace testkit {

DebuggedProcess::DebuggedProcess(const std::string& commandLine, const std::string& workDir) {
  // WaitForDebugEvent answers only the thread that started the program, so one thread does both.
  thread_ = std::thread([this, commandLine, workDir] { Loop(commandLine, workDir); });
  // The wait cannot miss the start, because Loop sets startDone_ under this mutex before it
  // notifies. On failure Loop has already returned, so the join does not block.
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return startDone_; });
  if (!startError_.empty()) {
    lock.unlock();
    thread_.join();
    throw std::runtime_error(startError_);
  }
}

DebuggedProcess::~DebuggedProcess() {
  // A program still running is terminated and given up to 10 s for the loop to see its end.
  if (!wait(0)) {
    terminate();
    wait(10000);
  }
  if (thread_.joinable()) {
    if (wait(0))
      thread_.join();
    else
      thread_.detach();  // the debuggee would not die; leave the loop rather than hang the test
  }
  if (process_) CloseHandle(process_);
}

void DebuggedProcess::Loop(const std::string& commandLine, const std::string& workDir) {
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // CreateProcessA may write into the command line, so a writable, terminated copy is passed.
  std::vector<char> cmd(commandLine.begin(), commandLine.end());
  cmd.push_back('\0');
  BOOL ok = CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, DEBUG_ONLY_THIS_PROCESS, nullptr,
                           workDir.empty() ? nullptr : workDir.c_str(), &si, &pi);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    startDone_ = true;
    if (!ok) {
      startError_ = "cannot start " + commandLine + " (error " + std::to_string(GetLastError()) + ")";
    } else {
      pid_ = pi.dwProcessId;
      process_ = pi.hProcess;
      CloseHandle(pi.hThread);
    }
  }
  changed_.notify_all();
  if (!ok) return;

  bool firstBreakpoint = true;
  for (;;) {
    DEBUG_EVENT ev{};
    if (!WaitForDebugEvent(&ev, 200)) {
      // The exit event comes before the process handle is signalled; this only guards a lost one.
      if (WaitForSingleObject(process_, 0) == WAIT_OBJECT_0) break;
      continue;
    }
    DWORD status = DBG_CONTINUE;
    switch (ev.dwDebugEventCode) {
      case CREATE_PROCESS_DEBUG_EVENT:
        // These events hand the debugger an open file handle to the image, which it must close.
        if (ev.u.CreateProcessInfo.hFile) CloseHandle(ev.u.CreateProcessInfo.hFile);
        break;
      case LOAD_DLL_DEBUG_EVENT:
        if (ev.u.LoadDll.hFile) CloseHandle(ev.u.LoadDll.hFile);
        break;
      case OUTPUT_DEBUG_STRING_EVENT: {
        const OUTPUT_DEBUG_STRING_INFO& info = ev.u.DebugString;
        std::string text;
        if (info.fUnicode) {
          // Only what was actually read is kept and trailing nulls are dropped. Reading L"hi" with
          // its terminator gives six bytes, that is three characters, and then "hi" is converted
          // to UTF-8.
          std::wstring wide(info.nDebugStringLength, L'\0');
          SIZE_T got = 0;
          ReadProcessMemory(process_, info.lpDebugStringData, &wide[0], wide.size() * sizeof(wchar_t), &got);
          wide.resize(got / sizeof(wchar_t));
          while (!wide.empty() && wide.back() == L'\0') wide.pop_back();
          int n = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                      nullptr);
          text.resize(n);
          WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()), &text[0], n, nullptr, nullptr);
        } else {
          text.resize(info.nDebugStringLength);
          SIZE_T got = 0;
          ReadProcessMemory(process_, info.lpDebugStringData, &text[0], text.size(), &got);
          text.resize(got);
          // The length counts the terminator.
          if (!text.empty() && text.back() == '\0') text.pop_back();
        }
        {
          std::lock_guard<std::mutex> lock(mutex_);
          messages_.push_back(text);
        }
        changed_.notify_all();
        break;
      }
      case EXCEPTION_DEBUG_EVENT:
        // Only the loader's initial breakpoint is ours; every other exception goes back to the program.
        if (firstBreakpoint && ev.u.Exception.ExceptionRecord.ExceptionCode == EXCEPTION_BREAKPOINT)
          firstBreakpoint = false;
        else
          status = DBG_EXCEPTION_NOT_HANDLED;
        break;
      default:
        break;
    }
    // Continuing the exit event lets the process finish; the wait then gives GetExitCodeProcess
    // the final code instead of a still-running one.
    if (ev.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT) {
      ContinueDebugEvent(ev.dwProcessId, ev.dwThreadId, status);
      WaitForSingleObject(process_, 10000);
      std::lock_guard<std::mutex> lock(mutex_);
      GetExitCodeProcess(process_, &exitCode_);
      ended_ = true;
      break;
    }
    ContinueDebugEvent(ev.dwProcessId, ev.dwThreadId, status);
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Reached from the fallback break above, where no exit event set ended_.
    if (!ended_) {
      GetExitCodeProcess(process_, &exitCode_);
      ended_ = true;
    }
  }
  changed_.notify_all();
}

bool DebuggedProcess::wait(DWORD timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  // The predicate is checked before sleeping, so an end that came before the call returns true at
  // once, and wait(0) only polls.
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return ended_; });
}

bool DebuggedProcess::running() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return !ended_;
}

DWORD DebuggedProcess::exitCode() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return exitCode_;
}

std::vector<std::string> DebuggedProcess::messages() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return messages_;
}

bool DebuggedProcess::waitForMessage(const std::string& text, DWORD timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Each wake scans every message so far, so one that arrived before the call counts too.
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
    for (const std::string& m : messages_)
      if (m == text) return true;
    return false;
  });
}

void DebuggedProcess::terminate() {
  HANDLE process = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Nothing is done once the loop has seen the end; the handle is read under the lock and used
    // outside it.
    if (ended_) return;
    process = process_;
  }
  if (process) TerminateProcess(process, 259);
}

}  // namespace testkit
