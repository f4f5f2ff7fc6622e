#pragma once
// The one error type the kit's class layer raises; handlers let it (or any std::exception) escape
// and the application shows it in the standard error box.
#include <stdexcept>
#include <string>

namespace corekit {

class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& text) : std::runtime_error(text) {}
};

// The error of a list, combo box or list view asked for an item it does not have.
[[noreturn]] inline void ThrowIndexError(int index) {
  throw Error("List index out of bounds (" + std::to_string(index) + ")");
}

}  // namespace corekit
