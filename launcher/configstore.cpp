#include "configstore.h"

#include <windows.h>

#include <algorithm>
#include <stdexcept>

#include "launchlog.h"
#include "textrules.h"
#include "coreerror.h"
#include "inifile.h"

namespace {

// Section names as existing files spell them, in file order; "captions" decides the row count.
const char* const kListSections[6] = {"captions", "paths", "exenames", "parametrs", "waitintervals", "needrestart"};
const char* const kMain = "main";

std::string RowKey(size_t row) { return "v" + std::to_string(row) + "v"; }

std::string ColumnValue(const ConfigRow& row, int section) { return section == 0 ? row.caption : row.sub[section - 1]; }

// Each list section in one write: key by key, every write would rewrite the whole file. No rows, no sections.
void WriteRows(corekit::IniFile& ini, const std::vector<ConfigRow>& rows) {
  if (rows.empty()) return;
  for (int section = 0; section < 6; ++section) {
    std::vector<std::pair<std::string, std::string>> entries;
    entries.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) entries.emplace_back(RowKey(i), ColumnValue(rows[i], section));
    ini.WriteSection(kListSections[section], entries);
  }
}

}  // namespace

std::string ConfigPath() { return ExeFolder() + "StartUp.ini"; }

void LoadConfigFile(const std::string& path, LauncherConfig& config, bool lowerCase,
                    const std::function<void(const std::string&)>& note) {
  auto cut = [lowerCase](const std::string& line) { return lowerCase ? CutValueLower(line) : CutValue(line); };
  corekit::IniFile ini(path);
  corekit::StringList lines;
  config.rows.clear();
  config.partlyRead.clear();
  // Asked for as "Captions": the same section, names are matched without regard to case.
  ini.ReadSectionValues("Captions", lines);
  for (const std::string& line : lines) {
    ConfigRow row;
    row.caption = cut(line);
    config.rows.push_back(row);
  }
  for (int column = 0; column < 5; ++column) {
    const char* section = kListSections[column + 1];
    ini.ReadSectionValues(section, lines);
    for (int n = 0; n < lines.Count(); ++n) {
      if (n >= static_cast<int>(config.rows.size())) {
        config.partlyRead = std::string("StartUp.ini was only partly read: [") + section + "] holds more lines than [" +
                            kListSections[0] + "], which holds " + std::to_string(config.rows.size());
        throw corekit::Error(config.partlyRead);
      }
      config.rows[n].sub[column] = cut(lines[n]);
    }
    // A short section must not move later values into the wrong column: its missing values stay empty.
    for (size_t n = lines.Count(); n < config.rows.size(); ++n) {
      note(std::string("StartUp.ini: no ") + section + " value for row " + std::to_string(n) + ", taken as empty");
    }
  }
  config.autoRestart = ini.ReadBool(kMain, "enableautorestart", false);
  int interval = ini.ReadInteger(kMain, "restartinterval", kDefaultRestartInterval);
  config.restartInterval = std::min(std::max(interval, kMinRestartInterval), kMaxRestartInterval);
}

std::string ReadIp(const std::string& path) { return corekit::IniFile(path).ReadString(kMain, "ipadd", ""); }

void WriteDefaultConfig(const std::string& path, const std::vector<ConfigRow>& rows) {
  corekit::IniFile ini(path);
  WriteRows(ini, rows);
}

void SaveConfigFile(const std::string& path, const LauncherConfig& config, const std::string& ip) {
  const std::string fresh = path + ".new";
  DeleteFileA(fresh.c_str());
  bool written = false;
  try {
    corekit::IniFile ini(fresh);
    WriteRows(ini, config.rows);
    ini.WriteSection(kMain, {{"enableautorestart", config.autoRestart ? "1" : "0"},
                             {"restartinterval", std::to_string(config.restartInterval)},
                             {"ipadd", ip}});
    ini.UpdateFile();
    written = MoveFileExA(fresh.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  } catch (const corekit::Error&) {
    written = false;
  }
  if (!written) {
    // The old file stays as it was; the half-written new one goes.
    DeleteFileA(fresh.c_str());
    throw corekit::Error("Unable to write to " + path);
  }
}

void StoreIp(const std::string& path, const std::string& ip) {
  corekit::IniFile ini(path);
  ini.WriteString(kMain, "ipadd", ip);
  ini.UpdateFile();
}

void FlushConfig(const std::string& path) { corekit::IniFile(path).UpdateFile(); }
