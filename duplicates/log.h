#pragma once

// tarnby.log in the current folder: deleted at the start of a run, created by the first finding.
namespace tarnby {

void DeleteLog();
// printf-style; the text is cut to 1023 characters and appended as a text stream (LF stored as CR LF).
// The file is opened and closed for every message, so it is complete even if the run stops.
void LogMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace tarnby
