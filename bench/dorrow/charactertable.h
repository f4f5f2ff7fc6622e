#pragma once
// The benchmarks' table Character: 100,000 characters, every tenth eligible for an auto-reset (level 350,
// money 5000) and every twentieth holding a player-kill state to clear, half of those among the eligible.
#include <string>

#include "command.h"

namespace dorrowbench {

const int kRows = 100000;
// The auto-reset settings the table is made for: level and money required, player-kill reset on.
const int kLevel = 300;
const int kGold = 1000;

// Drops and builds table Character anew through the command's connection.
void BuildCharacterTable(odbc::Command& c);

}  // namespace dorrowbench
