/*
 * Turns the tokens of the open script into a table of versions newer than the local one, then
 * gives the order in which to install them.
 */
#include "version_table.h"

#include <string.h>

#include <algorithm>

#include "script_reader.h"
#include "version_text.h"

int CollectNewVersions(DWORD localPacked, UPDATE_VERSION_ENTRY_STRUCT* table, int capacity, int* count) {
  *count = 0;
  for (;;) {
    int kind = ReadScriptToken();
    if (kind == TOKEN_END) return 1;
    if (kind != TOKEN_TEXT) continue;
    // Each text token is written into the next free slot; only a newer version advances count, so
    // an older one is overwritten by the next token.
    UPDATE_VERSION_ENTRY_STRUCT& entry = table[*count];
    strncpy(entry.szVersion, g_szScriptToken, sizeof entry.szVersion - 1);
    entry.szVersion[sizeof entry.szVersion - 1] = '\0';
    entry.UpdateVersion = ParseVersionText(g_szScriptToken);
    if (entry.UpdateVersion.dwPackedVersion > localPacked) ++*count;
    // Stops before any write past capacity.
    if (*count >= capacity) return 0;
  }
}

int InstallOrder(const UPDATE_VERSION_ENTRY_STRUCT* table, int count, int* order) {
  for (int i = 0; i < count; ++i) order[i] = i;
  // The stable sort keeps file order among equal versions, so the first listed survives. Example:
  // 1.2, 1.1, 1.2 at indexes 0, 1, 2 sort to 1, 0, 2 and keep 1, 0.
  std::stable_sort(order, order + count, [table](int a, int b) {
    return table[a].UpdateVersion.dwPackedVersion < table[b].UpdateVersion.dwPackedVersion;
  });
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    if (kept > 0 &&
        table[order[i]].UpdateVersion.dwPackedVersion == table[order[kept - 1]].UpdateVersion.dwPackedVersion)
      continue;
    order[kept++] = order[i];
  }
  return kept;
}
