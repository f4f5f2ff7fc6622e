#include "process.h"

#include <stdexcept>
#include <thread>
#include <vector>

namespace testkit {

namespace {

PROCESS_INFORMATION Start(const std::string& commandLine, const std::string& workDir, HANDLE out) {
  STARTUPINFOA si{};
  si.cb = sizeof si;
  if (out) {
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = out;
    si.hStdError = out;
  }
  std::vector<char> cmd(commandLine.begin(), commandLine.end());
  cmd.push_back('\0');
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, out != nullptr, 0, nullptr,
                      workDir.empty() ? nullptr : workDir.c_str(), &si, &pi))
    throw std::runtime_error("cannot start " + commandLine + " (error " + std::to_string(GetLastError()) + ")");
  return pi;
}

}  // namespace

RunResult Run(const std::string& commandLine, const std::string& workDir, DWORD timeoutMs) {
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &sa, 0)) throw std::runtime_error("CreatePipe failed");
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  PROCESS_INFORMATION pi;
  try {
    pi = Start(commandLine, workDir, writeEnd);
  } catch (...) {
    CloseHandle(readEnd);
    CloseHandle(writeEnd);
    throw;
  }
  CloseHandle(writeEnd);

  RunResult result;
  std::thread reader([&] {
    char buf[4096];
    DWORD got = 0;
    while (ReadFile(readEnd, buf, sizeof buf, &got, nullptr) && got > 0) result.output.append(buf, got);
  });
  if (WaitForSingleObject(pi.hProcess, timeoutMs) == WAIT_TIMEOUT) {
    result.timedOut = true;
    TerminateProcess(pi.hProcess, 259);
    WaitForSingleObject(pi.hProcess, 5000);
  }
  reader.join();
  GetExitCodeProcess(pi.hProcess, &result.exitCode);
  CloseHandle(readEnd);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return result;
}

Process::Process(const std::string& commandLine, const std::string& workDir)
    : info_(Start(commandLine, workDir, nullptr)) {}

Process::~Process() {
  if (running()) terminate();
  CloseHandle(info_.hThread);
  CloseHandle(info_.hProcess);
}

bool Process::running() const { return WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT; }

bool Process::wait(DWORD timeoutMs) { return WaitForSingleObject(info_.hProcess, timeoutMs) == WAIT_OBJECT_0; }

DWORD Process::exitCode() const {
  DWORD code = 0;
  GetExitCodeProcess(info_.hProcess, &code);
  return code;
}

void Process::terminate() {
  TerminateProcess(info_.hProcess, 1);
  WaitForSingleObject(info_.hProcess, 5000);
}

void StartUnixProgram(const std::string& commandLine) {
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  std::vector<char> line(commandLine.begin(), commandLine.end());
  line.push_back('\0');
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    throw std::runtime_error("cannot start " + commandLine);
  // Wine starts a Unix program without a process or thread object, yet reports success with whatever its own
  // variables held as the two handles: closing those would close an unrelated handle of this process that
  // happens to have the same value (once the thread's socket event, and every later connect on the thread
  // failed). So they are left alone.
}

std::string Quote(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
  std::string out = "\"";
  size_t slashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++slashes;
    } else if (c == '"') {
      out.append(slashes + 1, '\\');  // the slashes already written, doubled, plus one for the quote
      slashes = 0;
    } else {
      slashes = 0;
    }
    out += c;
  }
  out.append(slashes, '\\');
  out += '"';
  return out;
}

}  // namespace testkit
