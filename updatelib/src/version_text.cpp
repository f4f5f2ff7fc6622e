/*
 * Reads "major.minor.patch" text into three bytes packed into one comparable number, and writes a
 * version back as text.
 */
#include "version_text.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

DWORD PackVersion(BYTE major, BYTE minor, BYTE patch) {
  // Example: 1.2.3 packs to 65536 + 512 + 3 = 66051, so packed values compare like the versions.
  return static_cast<DWORD>(major) * 65536u + static_cast<DWORD>(minor) * 256u + patch;
}

namespace {

// Leading blanks, an optional sign, then digits; anything else ends the number.
BYTE ReadPiece(const char* piece, size_t length) {
  char buffer[64];
  if (length >= sizeof buffer) length = sizeof buffer - 1;
  memcpy(buffer, piece, length);
  buffer[length] = '\0';
  // Only the low 8 bits are kept: 256 becomes 0 and -1 becomes 255.
  return static_cast<BYTE>(strtol(buffer, nullptr, 10) & 0xFF);
}

}  // namespace

UPDATE_VERSION_STRUCT ParseVersionText(const char* text) {
  BYTE numbers[3] = {0, 0, 0};
  int found = 0;
  const char* p = text ? text : "";
  while (*p && found < 3) {
    while (*p == '.') ++p;
    if (!*p) break;
    const char* end = strchr(p, '.');
    size_t length = end ? static_cast<size_t>(end - p) : strlen(p);
    numbers[found++] = ReadPiece(p, length);
    p += length;
  }
  UPDATE_VERSION_STRUCT version{};
  version.byMajor = numbers[0];
  version.byMinor = numbers[1];
  version.byPatch = numbers[2];
  version.dwPackedVersion = PackVersion(numbers[0], numbers[1], numbers[2]);
  return version;
}

void FormatVersionText(const UPDATE_VERSION_STRUCT& version, char* out, size_t outSize) {
  // Minor and patch get two digits, so 1.2.3 is written "1.02.03", which reads back as the same
  // version.
  snprintf(out, outSize, "%d.%02d.%02d", version.byMajor, version.byMinor, version.byPatch);
}
