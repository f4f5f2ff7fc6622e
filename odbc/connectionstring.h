#pragma once
#include <string>
#include <utility>
#include <vector>

namespace odbc {

using ConnectionAttributes = std::vector<std::pair<std::string, std::string>>;

// Builds "KEY={value};KEY={value}" with every value in braces and every "}" inside doubled, so
// no value (a password with ";" or "}") can end its attribute early and add attributes of its own.
std::string DriverConnectionString(const ConnectionAttributes& attributes);

}  // namespace odbc
