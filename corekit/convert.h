#pragma once
// Integer texts as the programs read them from INI files and edit boxes:
// decimal with an optional sign, or hexadecimal after "$", "0x" or "0X".
#include <cstdint>
#include <string>

namespace corekit {

// True and the value when the whole text is such an integer within 32 bits (hexadecimal
// texts up to FFFFFFFF wrap into the signed range); leading blanks are allowed.
bool TryStrToInt(const std::string& text, int32_t& value);

// The value, or corekit::Error "'<text>' is not a valid integer value".
int32_t StrToInt(const std::string& text);

// The value, or def when the text is no integer.
int32_t StrToIntDef(const std::string& text, int32_t def);

}  // namespace corekit
