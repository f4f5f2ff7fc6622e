#pragma once
#include <string>
#include <utility>
#include <vector>

namespace odbc {

using ConnectionAttributes = std::vector<std::pair<std::string, std::string>>;

// Builds "KEY=value;KEY={value}". A value holding ";", "{", "}" or a blank is put in braces with every
// "}" inside doubled, so no value (a password with ";" or "}") can end its attribute early and add
// attributes of its own. Plain values stay bare: some drivers keep braces as part of the value.
std::string DriverConnectionString(const ConnectionAttributes& attributes);

}  // namespace odbc
