/*
 * String helpers the launcher's lists and command lines rely on: lowering of A to Z only, cutting
 * a value at the first "=", a strict decimal parser and ":ip:" substitution, combined by
 * BuildCommandLine into the line a program starts with.
 */
#include "textrules.h"

#include <climits>

std::string LowerAZ(std::string text) {
  for (char& c : text) {
    // Bytes above 127 never change, whatever the locale.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string CutValue(const std::string& line) {
  std::string::size_type at = line.find('=');
  return at == std::string::npos ? line : line.substr(at + 1);
}

std::string CutValueLower(const std::string& line) { return CutValue(LowerAZ(line)); }

bool ParseDecimal(const std::string& text, int& value) {
  size_t pos = 0;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
    negative = text[pos] == '-';
    ++pos;
  }
  // An empty text or a lone sign is refused; blanks are not skipped, so " 5" fails.
  if (pos >= text.size()) return false;
  long long total = 0;
  for (; pos < text.size(); ++pos) {
    if (text[pos] < '0' || text[pos] > '9') return false;
    total = total * 10 + (text[pos] - '0');
    // The total stops at 2147483648, the size of INT_MIN, so "-2147483648" parses and a long digit
    // run cannot overflow long long.
    if (total > 2147483648LL) return false;
  }
  if (negative) total = -total;
  // "2147483648" without a sign passes the loop but fails here.
  if (total < INT_MIN || total > INT_MAX) return false;
  value = static_cast<int>(total);
  return true;
}

std::string ReplaceIpToken(const std::string& text, const std::string& ip) {
  static const std::string token = ":ip:";
  std::string out;
  std::string::size_type from = 0;
  for (;;) {
    std::string::size_type at = text.find(token, from);
    if (at == std::string::npos) break;
    out.append(text, from, at - from);
    out += ip;
    // The search resumes in the source text after the token, so an ip holding ":ip:" is not
    // expanded again.
    from = at + token.size();
  }
  out.append(text, from, std::string::npos);
  return out;
}

std::string BuildCommandLine(const std::string& launcherFolder, const std::string& path, const std::string& exeName,
                             const std::string& params, const std::string& ip) {
  std::string line = "\"" + launcherFolder + path + exeName + "\" " + params;
  return LowerAZ(ReplaceIpToken(LowerAZ(line), ip));
}
