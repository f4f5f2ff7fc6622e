#pragma once
// What START builds from the configuration rows before the first program runs.
#include <string>
#include <vector>

#include "configmodel.h"

struct RunPlan {
  std::vector<std::string> captions;  // rows of the started-programs list, lower-cased
  std::vector<std::string> exelist;   // exe file names, lower-cased
  std::vector<std::string> execlist;  // full command lines
  std::vector<std::string> pathlist;  // working folders: launcher folder + row path, lower-cased
  std::vector<std::string> waitlist;  // waits after the window was found, as text, lower-cased
};

// launcherFolder ends in a backslash; ip is the IP box's text as typed.
RunPlan BuildRunPlan(const std::vector<ConfigRow>& rows, const std::string& launcherFolder, const std::string& ip);

// The wait of a row, when it can be used: a decimal whole number of milliseconds above 0.
bool UsableWait(const std::string& waitText, int& ms);

// The state a row shows once its program's main window has been found: "ready", or, when its wait cannot
// be used, the wait text as the row holds it, so the operator sees what to mend.
std::string FoundState(const std::string& waitText);

// Whether a restart cycle passes over a row: its flag, lower-cased, is "no".
bool SkippedByRestart(const std::string& needRestart);
