#include "connectionstring.h"

namespace odbc {

std::string DriverConnectionString(const ConnectionAttributes& attributes) {
  std::string out;
  for (const auto& attribute : attributes) {
    if (!out.empty()) out += ';';
    out += attribute.first;
    out += "={";
    for (char c : attribute.second) {
      out += c;
      if (c == '}') out += '}';
    }
    out += '}';
  }
  return out;
}

}  // namespace odbc
