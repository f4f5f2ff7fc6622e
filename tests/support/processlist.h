#pragma once
// What the system's process list shows of a running program: the list that a program ending others by exe name
// walks. A process that has only just been created may stand there without its exe name for a moment.
#include <windows.h>

#include <string>
#include <vector>

namespace testkit {

// The exe file name the process list gives for the process; "" while it gives none, or when the process is gone.
std::string ListedExeName(DWORD pid);
// Waits until the process list gives the process with its exe name; false when it did not within timeoutMs.
bool WaitUntilListed(DWORD pid, int timeoutMs);

// Ends the process with exitCode, and waits for it to go, only while it still runs a program from folder (or a
// folder below it); true when it did. A test that knows only the id of a program that may have ended must not
// end what bears that id now: Wine hands ids out again at once, to another test's programs too.
bool EndIfRunningFrom(DWORD pid, const std::string& folder, UINT exitCode);

// The present moment, to compare thread starts with.
FILETIME Now();
// Ids of the process's threads that started after `since` and have not ended yet.
std::vector<DWORD> ThreadsStartedSince(DWORD pid, const FILETIME& since);

}  // namespace testkit
