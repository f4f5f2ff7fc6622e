#pragma once
#include <windows.h>

// The files an update has on disk only while it works: partial downloads and the local copy of a
// file list. The updater ends its process at once when its window is closed, in the middle of a
// download; the library then removes these files as it is unloaded. A run cut off harder (a killed
// process, a power cut) leaves them for the next start to remove.

// Marks a file of the running update (with its open handle, if any, which is closed before the file
// is deleted). Returns a mark for ReleaseRunFile, or -1 when too many are marked (the file is then
// only found as a leftover).
int MarkRunFile(const char* path, HANDLE openHandle);
// The marked file's handle is about to be closed by its owner: the unloading must not close it again.
void ForgetRunFileHandle(int mark);
// The file is the run's no longer (it was put in place or deleted).
void ReleaseRunFile(int mark);
// Closes and deletes every marked file. Called when the library is unloaded: no other thread runs then.
void RemoveMarkedRunFiles();

// Deletes what an earlier run cut off left in the current folder: partial downloads (kv, one to four
// hexadecimal digits, .tmp) and the file list.
void RemoveRunLeftovers();

// Whether a name is that of a partial download.
bool IsPartialDownloadName(const char* name);
