#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dataaccess.h"

// The statements of the tool on table Character. Results are read whole and the cursor closed before
// anything else runs, so no read lock of one connection stands in the way of an update on the other.
// A row whose Name is NULL has no name to be found by: the lists and the passes leave it out.

std::vector<std::string> ReadCharacterNames(DataComponent& query);

struct QuickInfo {
  std::string accountId;
  int32_t level = 0;
  int32_t money = 0;
  int32_t classCode = 0;
  std::string mapNumber;  // as the database gives it; empty for NULL
};
// Nothing when the table holds no such name.
std::optional<QuickInfo> ReadQuickInfo(DataComponent& query, const std::string& name);

// Level 1 and experience 0 for one character: committed at once, or on a command of a group.
void ResetCharacter(DataComponent& command, const std::string& name);
void ResetCharacter(odbc::Command& command, const std::string& name);

// A value of a row that does not fit 32 bits, as "<column> <value>"; empty when every value fits. Such a
// row is left alone: a value cut down to 32 bits would be another number, and writing back what was
// computed from it would lose money or reset the wrong characters.
using Unreadable = std::string;

struct LevelRow {
  std::string name;
  int32_t level = 0;
  Unreadable unreadable;
};
std::vector<LevelRow> ReadLevels(DataComponent& query);

struct TickRow {
  std::string name;
  int32_t level = 0;
  int32_t money = 0;
  int32_t pkLevel = 0;
  Unreadable unreadable;
};
std::vector<TickRow> ReadTickRows(DataComponent& query);

// Level 1, experience 0 and the given money for one character, on a command of the tick's connection.
void ResetWithCharge(odbc::Command& command, const std::string& name, int32_t money);

// pkLevel 3 and pkTime -100 for one character.
void ResetPlayerKill(odbc::Command& command, const std::string& name);
