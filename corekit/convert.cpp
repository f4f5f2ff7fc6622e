/*
 * Parses integer texts by hand: blanks, then sign, then hex prefix, then digits into a 64-bit
 * accumulator, then range checks. StrToInt and StrToIntDef wrap TryStrToInt, one with a thrown
 * error and the other with a default.
 */
#include "convert.h"

#include "coreerror.h"

namespace corekit {

bool TryStrToInt(const std::string& text, int32_t& value) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  bool hex = false;
  if (i < text.size() && text[i] == '$') {
    hex = true;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  // An empty text, or a sign or prefix with no digits after it, is rejected.
  if (i >= text.size()) return false;
  uint64_t acc = 0;
  // Every remaining character must be a digit, so trailing blanks fail.
  for (; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    unsigned digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (hex && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return false;
    acc = acc * (hex ? 16 : 10) + digit;
    // Stopping as soon as the value passes 32 bits keeps acc*16+15 far inside 64 bits.
    if (acc > 0xFFFFFFFFull) return false;
  }
  if (hex) {
    // Hexadecimal texts name the 32 bits; FFFFFFFF is -1.
    uint32_t bits = static_cast<uint32_t>(acc);
    // Two's-complement negation: -$1 gives 0xFFFFFFFF, which reads as -1.
    if (negative) bits = 0u - bits;
    value = static_cast<int32_t>(bits);
    return true;
  }
  if (negative) {
    // 0x80000000 is allowed only here and gives the lowest int32: -2147483648 parses, 2147483648
    // does not.
    if (acc > 0x80000000ull) return false;
    value = static_cast<int32_t>(-static_cast<int64_t>(acc));
  } else {
    if (acc > 0x7FFFFFFFull) return false;
    value = static_cast<int32_t>(acc);
  }
  return true;
}

int32_t StrToInt(const std::string& text) {
  int32_t v;
  if (!TryStrToInt(text, v)) throw Error("'" + text + "' is not a valid integer value");
  return v;
}

int32_t StrToIntDef(const std::string& text, int32_t def) {
  int32_t v;
  return TryStrToInt(text, v) ? v : def;
}

}  // namespace corekit
