#pragma once
#include <string>

namespace testkit {

// A fresh, empty folder under the test environment's tmp/, removed with everything in it at the end
// (kept when KIT_KEEP_TMP=1, for looking at a failed run).
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // path() + "\\" + relative
  std::string operator/(const std::string& relative) const { return path_ + "\\" + relative; }

 private:
  std::string path_;
};

// Deletes a folder and everything below it. Returns false when something stayed.
bool RemoveTree(const std::string& path);

}  // namespace testkit
