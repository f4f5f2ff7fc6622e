#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dataaccess.h"

// The statements of the tool on table Character. Results are read whole and the cursor closed before
// anything else runs, so no read lock of one connection stands in the way of an update on the other.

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

// Level 1 and experience 0 for one character.
void ResetCharacter(DataComponent& command, const std::string& name);

struct LevelRow {
  std::string name;
  int32_t level = 0;
};
std::vector<LevelRow> ReadLevels(DataComponent& query);

struct TickRow {
  std::string name;
  int32_t level = 0;
  int32_t money = 0;
  int32_t pkLevel = 0;
};
std::vector<TickRow> ReadTickRows(DataComponent& query);

// Level 1, experience 0 and the given money for one character.
void ResetWithCharge(DataComponent& command, const std::string& name, int32_t money);

// pkLevel 3 and pkTime -100 for one character.
void ResetPlayerKill(DataComponent& command, const std::string& name);
