/*
 * Moves the database login and the auto-reset options between the configuration file and shared
 * variables, and checks option texts before they are stored. Keys that are missing take the
 * defaults given here.
 */
#include "settings.h"

#include "convert.h"
#include "inifile.h"
#include "uvar.h"

const char* const kConfigPath = ".\\Data\\Config.cfg";

void LoadSettings(const std::string& path) {
  corekit::IniFile file(path);
  DbDsn = file.ReadString("Meridal", "DSN", "");
  DbUser = file.ReadString("Meridal", "user", "");
  DbPassword = file.ReadString("Meridal", "password", "");
  ResetLevel = file.ReadInteger("AutoReset", "Level", 300);
  ResetGold = file.ReadInteger("AutoReset", "Gold", 0);
  PkReset = file.ReadBool("AutoReset", "PK", true);
}

OptionsCheck CheckOptions(const std::string& levelText, const std::string& goldText, int32_t& level, int32_t& gold) {
  level = corekit::StrToInt(levelText);
  // The level must be 1 to 350 and the gold must not be negative. For example, a level of 351 is
  // refused before the gold is read, so gold stays as the caller passed it.
  if (level <= 0 || level > 350) return OptionsCheck::Rejected;
  gold = corekit::StrToInt(goldText);
  if (gold < 0) return OptionsCheck::Rejected;
  return OptionsCheck::Accepted;
}

void WriteAutoResetOptions(const std::string& path, const std::string& levelText, const std::string& goldText,
                           bool pkReset) {
  corekit::IniFile file(path);
  file.WriteString("AutoReset", "level", levelText);
  file.WriteString("AutoReset", "gold", goldText);
  file.WriteString("AutoReset", "PK", pkReset ? "1" : "0");
}
