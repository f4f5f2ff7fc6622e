/*
 * Turns an ordered list of key/value pairs into a driver connection string, putting in braces only
 * the values that could otherwise end or split their attribute.
 */
#include "connectionstring.h"

namespace odbc {
namespace {

bool NeedsBraces(const std::string& value) { return value.find_first_of(";{} \t") != std::string::npos; }

}  // namespace

std::string DriverConnectionString(const ConnectionAttributes& attributes) {
  std::string out;
  for (const auto& attribute : attributes) {
    if (!out.empty()) out += ';';
    out += attribute.first;
    out += '=';
    if (!NeedsBraces(attribute.second)) {
      out += attribute.second;
      continue;
    }
    out += '{';
    for (char c : attribute.second) {
      out += c;
      // Each "}" is written twice, so a value a}b comes out as {a}}b}.
      if (c == '}') out += '}';
    }
    out += '}';
  }
  return out;
}

}  // namespace odbc
