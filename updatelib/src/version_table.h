#pragma once
#include "pallix.h"

// Reads the current script (g_pScriptFile) to its end and collects, in file order, every version text
// newer than localPacked into table. Returns 1 at the end of the script, 0 when the table is full
// (capacity reached: a version file that lists that many newer versions fails as a whole).
int CollectNewVersions(DWORD localPacked, UPDATE_VERSION_ENTRY_STRUCT* table, int capacity, int* count);

// The order in which an update installs the versions of such a table: lowest first, each version
// once (the first entry that names it gives its folder), whatever order or repeats the version file
// has. Fills order with entry indexes and returns how many; order has room for count indexes.
int InstallOrder(const UPDATE_VERSION_ENTRY_STRUCT* table, int count, int* order);
