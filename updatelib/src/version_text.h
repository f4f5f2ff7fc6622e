#pragma once
#include "pallix.h"

// A version text ("1.02.03", "2", "1..3") as numbers: dots separate, empty pieces are skipped, each
// number keeps its low 8 bits.
UPDATE_VERSION_STRUCT ParseVersionText(const char* text);

// The form written to kv_update.ini: "%d.%02d.%02d" (at most 11 characters).
void FormatVersionText(const UPDATE_VERSION_STRUCT& version, char* out, size_t outSize);

DWORD PackVersion(BYTE major, BYTE minor, BYTE patch);
