#pragma once
#include <stddef.h>

// Where a downloaded file goes on this machine. Names and folders come from the update server, so
// they are checked before anything is created: a server may not write outside the installation.

// The part of a remote path after its last '/' or '\' (name and extension).
const char* LastPathComponent(const char* path);

// localDir null or empty: ".\name"; ending in '\': localDir + name; else localDir + "\" + name.
// False when the result does not fit outSize (259 characters and the terminator for the callers).
bool BuildLocalPath(const char* localDir, const char* name, char* out, size_t outSize);

// A file name the server may give: not empty, no folder part, no ':', not "." or "..", not a
// device name such as CON or LPT1 (with or without an extension).
bool IsSafeLocalName(const char* name);

// A folder the server may name below the current folder: relative, no drive or ':', no '..'
// component, no device names. Empty means the current folder and is safe.
bool IsSafeFolderText(const char* text);
