/*
 * Turns configuration rows into the parallel run lists START walks by index, entry i of each list
 * describing row i, and holds the rules for a row's wait and restart flag.
 */
#include "runplan.h"

#include "textrules.h"

RunPlan BuildRunPlan(const std::vector<ConfigRow>& rows, const std::string& launcherFolder, const std::string& ip) {
  RunPlan plan;
  for (const ConfigRow& row : rows) {
    plan.captions.push_back(LowerAZ(row.caption));
    plan.exelist.push_back(LowerAZ(row.exeName()));
    plan.pathlist.push_back(LowerAZ(launcherFolder + row.path()));
    plan.waitlist.push_back(LowerAZ(row.wait()));
    // The command line is built from the unlowered row fields; BuildCommandLine does its own
    // lowering around the IP substitution.
    plan.execlist.push_back(BuildCommandLine(launcherFolder, row.path(), row.exeName(), row.params(), ip));
  }
  return plan;
}

bool UsableWait(const std::string& waitText, int& ms) { return ParseDecimal(waitText, ms) && ms > 0; }

std::string FoundState(const std::string& waitText) {
  int ms = 0;
  return UsableWait(waitText, ms) ? "ready" : "bad wait \"" + waitText + "\"";
}

bool SkippedByRestart(const std::string& needRestart) { return LowerAZ(needRestart) == "no"; }
