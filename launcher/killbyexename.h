#pragma once
#include <string>

// True when a process whose exe the system reports as `exeFile` (a bare name or a full path) carries the
// exe name `name`: the file-name part, or the whole text, equals the name without regard to letter case.
bool ExeFileMatches(const std::string& exeFile, const std::string& name);

// Terminates, with exit code 0, every process of the system that carries the exe name `name`, in any
// folder and whoever started it. No close request is sent first and nothing is waited for; a process
// that cannot be opened or refuses to end is passed over, and nothing is reported.
void killbyexename(const std::string& name);
