#pragma once
#include <cstdarg>
#include <string>

// tarnby.log in the current folder: deleted at the start of a run, created by the first finding.
namespace tarnby {

// Removes an earlier run's log. False, with the reason, when one is left that cannot be removed: this
// run's blocks would be mixed into it, or could not be written at all.
bool DeleteLog(std::string& reason);
// printf-style; the text is cut to 1023 characters and appended as a text stream (LF stored as CR LF).
// The file is opened and closed for every message, so it is complete even if the run stops. False, with
// the reason, when the text could not be written whole.
bool LogMessage(std::string& reason, const char* format, ...) __attribute__((format(printf, 2, 3)));
bool LogMessageV(std::string& reason, const char* format, va_list args) __attribute__((format(printf, 2, 0)));
// Appends the text like LogMessage, but whole, however long.
bool LogText(std::string& reason, const std::string& text);
// True once this run has written to the log.
bool LogStarted();

}  // namespace tarnby
