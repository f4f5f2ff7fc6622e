#pragma once
// A file or folder that no program can change while this object lives: the only way to make a write fail
// for a program under Wine running as root (a read-only attribute does not stop root). The flag is set with
// chattr and waited for; it is taken away again at the end, however the test ends.
#include <string>

namespace testkit {

class Immutable {
 public:
  // Throws when the flag does not take within a few seconds.
  explicit Immutable(const std::string& path);
  ~Immutable();
  Immutable(const Immutable&) = delete;
  Immutable& operator=(const Immutable&) = delete;

 private:
  std::string path_;
};

}  // namespace testkit
