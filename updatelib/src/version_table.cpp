#include "version_table.h"

#include <string.h>

#include "script_reader.h"
#include "version_text.h"

int CollectNewVersions(DWORD localPacked, UPDATE_VERSION_ENTRY_STRUCT* table, int capacity, int* count) {
  *count = 0;
  for (;;) {
    int kind = ReadScriptToken();
    if (kind == TOKEN_END) return 1;
    if (kind != TOKEN_TEXT) continue;
    UPDATE_VERSION_ENTRY_STRUCT& entry = table[*count];
    strncpy(entry.szVersion, g_szScriptToken, sizeof entry.szVersion - 1);
    entry.szVersion[sizeof entry.szVersion - 1] = '\0';
    entry.UpdateVersion = ParseVersionText(g_szScriptToken);
    if (entry.UpdateVersion.dwPackedVersion > localPacked) ++*count;
    if (*count >= capacity) return 0;
  }
}
