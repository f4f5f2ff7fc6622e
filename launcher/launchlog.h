#pragma once
// Stavrun.log beside the executable: one line per call, opened and closed for every line.
#include <stdexcept>
#include <string>

// A log line that could not be written; carries the system's error code.
class LogWriteError : public std::runtime_error {
 public:
  explicit LogWriteError(unsigned long code);
  unsigned long code() const { return code_; }

 private:
  unsigned long code_;
};

// The folder of the running executable, with its trailing backslash (the current folder plays no part).
std::string ExeFolder();
std::string LogPath();

// Deletes the file; a missing or locked file is passed over.
void DeleteLogFile(const std::string& path);
// Appends text + CR LF; other processes may read meanwhile, not write. Throws LogWriteError.
void AppendLogLine(const std::string& path, const std::string& text);
