#pragma once
// The one error type the window layer raises; handlers let it (or any std::exception) escape
// and the application shows it in the standard error box.
#include <stdexcept>
#include <string>

namespace winkit {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& text) : std::runtime_error(text) {}
};

}  // namespace winkit
