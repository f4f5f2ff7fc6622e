#pragma once
// The benchmarks' table Character: 100,000 characters by default (500,000 too), every tenth eligible for an auto-reset
// (level 350, money 5000) and for the batch reset at level 300, every twentieth holding a player-kill state to clear,
// half of those among the eligible. Each row can carry an inventory image, as the game's rows do.
#include <string>

#include "command.h"

namespace dorrowbench {

const int kDefaultRows = 100000;
// The auto-reset settings the table is made for: level and money required, player-kill reset on. The batch
// reset at this level resets the same characters.
const int kLevel = 300;
const int kGold = 1000;

// Runs one statement that gives no rows through the command.
void Exec(odbc::Command& c, const std::string& sql);

// Drops and builds table Character anew through the command's connection with that many rows, each with an
// inventory image of imageBytes (none when 0: rows of about 50 bytes).
void BuildCharacterTable(odbc::Command& c, int rows, int imageBytes);

// Names of characters spread over the list (of the default size or more), for the search.
const char* const kSearchedNames[] = {"c7", "c12345", "c50000", "c77777", "c99999"};
// A name of a character that the table does not hold, for the search that finds nothing.
const char* const kMissingName = "nobodyhere";

}  // namespace dorrowbench
