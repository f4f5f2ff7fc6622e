#pragma once
// StartUp.ini beside the executable: six list sections (one line per program row, matched by position)
// and [main] with the server IP and the restart settings.
#include <functional>
#include <string>
#include <vector>

#include "configmodel.h"

std::string ConfigPath();  // executable folder + "StartUp.ini"

// Start load (lowerCase = true: every list value lower-cased) and the reload of the configuration window
// (lowerCase = false). Fills rows, autoRestart and restartInterval of config; [main] ipadd is not read here.
// A section with fewer lines than "captions" leaves the missing values empty and reports each through
// note. A section with more lines than "captions" (a file without "captions" included) stops the load:
// the rows filled so far stay, the [main] values are not read, config.partlyRead says why, and
// corekit::Error is thrown with that text.
void LoadConfigFile(const std::string& path, LauncherConfig& config, bool lowerCase,
                    const std::function<void(const std::string&)>& note);

// [main] ipadd, "" when missing.
std::string ReadIp(const std::string& path);

// Writes the rows to the six list sections of a file that does not exist yet. Throws
// corekit::Error("Unable to write to <path>") at the first refused write.
void WriteDefaultConfig(const std::string& path, const std::vector<ConfigRow>& rows);

// Rewrites the whole file: rows, then [main] enableautorestart, restartinterval, ipadd. The new content goes
// into "<path>.new" and replaces the file only when every write succeeded; on any failure the old file stays
// untouched and corekit::Error("Unable to write to <path>") is thrown.
void SaveConfigFile(const std::string& path, const LauncherConfig& config, const std::string& ip);

// Stores the IP as typed ([main] ipadd) and flushes. Throws like the writes above.
void StoreIp(const std::string& path, const std::string& ip);

// Puts whatever the system still holds of the file on disk (the write call with all names null).
void FlushConfig(const std::string& path);
