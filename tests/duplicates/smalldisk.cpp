#include "smalldisk.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <stdexcept>

#include "files.h"
#include "paths.h"
#include "process.h"

namespace {

// The Unix process id of this test program: the shell watches it so that the mount never outlives the test.
std::string UnixProcessId() {
  try {
    const std::string stat = testkit::ReadFile("Z:\\proc\\self\\stat");
    return stat.substr(0, stat.find(' '));
  } catch (const std::exception&) {
    return "";
  }
}

// The shell is a Unix program with no process to wait for: its reports are files that appear whole.
bool WaitForFile(const std::string& path, int timeoutMs) {
  for (int waited = 0; waited < timeoutMs; waited += 50) {
    if (testkit::FileExists(path)) return true;
    Sleep(50);
  }
  return testkit::FileExists(path);
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace

SmallDisk::SmallDisk(const std::string& folder, size_t bytes) : folder_(folder), control_(folder + "-mount") {
  CreateDirectoryA(control_.c_str(), nullptr);
  const std::string dir = testkit::UnixPath(folder_), control = testkit::UnixPath(control_);
  const std::string pid = UnixProcessId();
  // Unmounts when the test asks (the file "release") or when the test program has gone, whichever comes
  // first; ten minutes at most, which no test program outlives.
  const std::string alive = pid.empty() ? "true" : "kill -0 " + pid + " 2>/dev/null";
  testkit::WriteFile(control_ + "\\mount.sh",
                     "dir='" + dir + "'; control='" + control + "'\n" + "mount -t tmpfs -o size=" +
                         std::to_string(bytes) + " tarnbytest \"$dir\" 2>\"$control/error\"\n" +
                         "echo $? >\"$control/status.new\"; mv \"$control/status.new\" \"$control/status\"\n"
                         "[ \"$(cat \"$control/status\")\" = 0 ] || exit 0\n"
                         "i=0\n"
                         "while [ ! -e \"$control/release\" ] && [ $i -lt 6000 ] && " +
                         alive +
                         "; do sleep 0.1; i=$((i + 1)); done\n"
                         "umount -l \"$dir\" 2>\"$control/error\"\n"
                         "echo $? >\"$control/unmounted.new\"; mv \"$control/unmounted.new\" \"$control/unmounted\"\n");
  try {
    testkit::StartUnixProgram("Z:\\bin\\sh \"" + control + "/mount.sh\"");
  } catch (const std::exception& e) {
    failure_ = e.what();
    return;
  }
  if (!WaitForFile(control_ + "\\status", 60000)) {
    failure_ = "the shell that mounts a tmpfs did not report within 60 s";
    return;
  }
  mounted_ = Trimmed(testkit::ReadFile(control_ + "\\status")) == "0";
  if (!mounted_) failure_ = "cannot mount a tmpfs on " + dir + ": " + Trimmed(testkit::ReadFile(control_ + "\\error"));
}

SmallDisk::~SmallDisk() {
  if (!mounted_) return;
  testkit::WriteFile(control_ + "\\release", "");
  if (!WaitForFile(control_ + "\\unmounted", 60000))
    ADD_FAILURE() << "the tmpfs on " << folder_ << " was not unmounted within 60 s: unmount it by hand";
  else if (Trimmed(testkit::ReadFile(control_ + "\\unmounted")) != "0")
    ADD_FAILURE() << "cannot unmount the tmpfs on " << folder_ << ": "
                  << Trimmed(testkit::ReadFile(control_ + "\\error"));
}

uint64_t SmallDisk::FreeBytes() const {
  ULARGE_INTEGER available{};
  if (!GetDiskFreeSpaceExA((folder_ + "\\").c_str(), &available, nullptr, nullptr))
    throw std::runtime_error("cannot read the free space of " + folder_);
  return available.QuadPart;
}
