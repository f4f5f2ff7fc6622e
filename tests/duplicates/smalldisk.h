#pragma once
// A file system of a few pages mounted on a folder while this object lives, so that writes there meet a full
// disk. It is a tmpfs mounted by a Unix shell (the tests run as root); where no mount can be made, Mounted()
// is false and Failure() says why. The mount goes again when the object goes, and also when the test program
// ends without getting that far.
#include <cstdint>
#include <string>

class SmallDisk {
 public:
  // folder: an empty folder (Windows path); bytes: the size, which the system rounds up to whole pages.
  SmallDisk(const std::string& folder, size_t bytes);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& Failure() const { return failure_; }
  // The bytes that files there can still take.
  uint64_t FreeBytes() const;

 private:
  std::string folder_;
  std::string control_;  // beside the folder: the shell's script and its reports
  bool mounted_ = false;
  std::string failure_;
};
