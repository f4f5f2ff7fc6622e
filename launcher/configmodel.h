#pragma once
// The launcher's configuration while it runs: the program rows in start order and the restart settings.
// The configuration window shows and edits this; START and the restart read it at the moment they run.
#include <array>
#include <string>
#include <vector>

// Positions of a row's five texts, in the column order of the file's sections.
enum ConfigColumn { kPath = 0, kExeName = 1, kParams = 2, kWait = 3, kNeedRestart = 4 };

struct ConfigRow {
  std::string caption;
  std::array<std::string, 5> sub;  // path, exe name, parameters, wait (ms, text), restart flag

  const std::string& path() const { return sub[kPath]; }
  const std::string& exeName() const { return sub[kExeName]; }
  const std::string& params() const { return sub[kParams]; }
  const std::string& wait() const { return sub[kWait]; }
  const std::string& needRestart() const { return sub[kNeedRestart]; }
};

struct LauncherConfig {
  std::vector<ConfigRow> rows;
  bool autoRestart = false;  // "enable Autorestart"
  int restartInterval = 20;  // units of 30 s, 1..1440
  // Why the last load of StartUp.ini stopped before the end of the file; empty when it read it all. While
  // it is set, the file holds values that these rows and settings lack, and a save would lose them.
  std::string partlyRead;
};

const int kMinRestartInterval = 1;
const int kMaxRestartInterval = 1440;
const int kDefaultRestartInterval = 20;

// The rows a fresh installation starts with (written to a new StartUp.ini).
std::vector<ConfigRow> DefaultRows();
