// A test program for the wrapper's reading of a run: KIT_PROBE_MODE chooses what its cases do, and how it ends.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

std::string Mode() {
  const char* mode = std::getenv("KIT_PROBE_MODE");
  return mode ? mode : "";
}

// The copy of the probe that ends its parent: it does so before any case of its own could run or print.
const char kParentHandleVariable[] = "KIT_PROBE_END_PARENT";
const bool kEndedParent = [] {
  const char* handle = std::getenv(kParentHandleVariable);
  if (!handle || !*handle) return false;
  TerminateProcess(reinterpret_cast<HANDLE>(static_cast<uintptr_t>(std::strtoull(handle, nullptr, 10))), 0);
  ExitProcess(0);
}();

// A fault in the program's last steps, after every case has passed or been skipped and gtest has printed its report.
struct CrashesAtExit {
  ~CrashesAtExit() {
    if (Mode() == "crashes-after-skip") *static_cast<volatile int*>(nullptr) = 1;
  }
} crashesAtExit;

TEST(Probe, Runs) { SUCCEED(); }

TEST(Probe, CannotRunHere) {
  if (Mode() == "skips" || Mode() == "skips-and-fails" || Mode() == "crashes-after-skip")
    GTEST_SKIP() << "asked to skip";
}

TEST(Probe, Fails) {
  if (Mode() == "skips-and-fails") ADD_FAILURE() << "asked to fail";
}

// Another process ends this one half-way, as a test that ends a program by a reused id or by its exe name would.
TEST(Probe, EndedFromOutside) {
  if (Mode() != "ended-from-outside") return;
  HANDLE self = nullptr;
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &self, PROCESS_TERMINATE,
                              TRUE, 0));
  SetEnvironmentVariableA(kParentHandleVariable, std::to_string(reinterpret_cast<uintptr_t>(self)).c_str());
  char exe[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, exe, sizeof exe);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessA(exe, nullptr, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi));
  CloseHandle(pi.hThread);
  WaitForSingleObject(pi.hProcess, 120000);
  CloseHandle(pi.hProcess);
  // The end comes from the wineserver a moment after the child asked for it.
  WaitForSingleObject(GetCurrentProcess(), 120000);
  ADD_FAILURE() << "the probe was not ended from outside";
}

}  // namespace
