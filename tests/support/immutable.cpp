#include "immutable.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <stdexcept>

#include "paths.h"
#include "process.h"

namespace testkit {

namespace {

void Chattr(const std::string& flag, const std::string& path) {
  StartUnixProgram("Z:\\usr\\bin\\chattr " + flag + " \"" + UnixPath(path) + "\"");
}

// Whether a program can change the path now: a folder takes a new file, a file opens for writing. The probe
// gets a new name each time, so a probe that could not be deleted because the flag took meanwhile does not
// make the next one fail.
bool Changeable(const std::string& path) {
  if (GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY) {
    static int count = 0;
    const std::string probe = path + "\\immutable" + std::to_string(++count) + ".probe";
    HANDLE h = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    DeleteFileA(probe.c_str());
    return true;
  }
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

// chattr runs as a Unix program with no process to wait for, so its effect is watched for.
bool WaitChangeable(const std::string& path, bool changeable) {
  for (int i = 0; i < 200; ++i) {
    if (Changeable(path) == changeable) return true;
    Sleep(50);
  }
  return false;
}

}  // namespace

Immutable::Immutable(const std::string& path) : path_(path) {
  Chattr("+i", path_);
  if (!WaitChangeable(path_, false)) {
    Chattr("-i", path_);
    throw std::runtime_error("chattr +i did not take on " + path_);
  }
}

Immutable::~Immutable() {
  Chattr("-i", path_);
  if (!WaitChangeable(path_, true)) ADD_FAILURE() << "chattr -i did not take on " << path_ << ": remove it by hand";
}

}  // namespace testkit
