// StartUp.ini written a whole section at a time: a save leaves the very bytes that the save key by key left
// (captured from it before the change).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "configstore.h"
#include "files.h"
#include "tempdir.h"

namespace {

// Rows built to probe the writer: empty values, equals signs, blanks and tabs at the ends, quotes,
// a leading ; or [, high bytes and very long text. The expected bytes show blanks and tabs at the
// ends trimmed and everything else kept.
LauncherConfig VariedRows() {
  LauncherConfig config;
  config.rows = {
      {"Gate", {"Gate\\", "Gate.exe", "55960", "750", "NO"}},
      {"", {"", "", "", "", ""}},
      {"Nav v=1", {"a v=b\\", "v=.exe", "nav=1 v=2 :IP:", "1000", "YES"}},
      {"  lead and trail  ", {" p\\", "x.exe ", "\t tab", "500 ", " YES"}},
      {"\"quoted\"", {"'single'", "\"half", "a=b=c", "=", "yes"}},
      {";not a comment", {"[not a section]", "caf\xE9.exe", "\xC4\xD6\xDC \xA0nb", "60000", "no"}},
      {std::string(300, 'L'), {"deep\\er\\path\\", "Long Name.EXE", std::string(2100, 'p'), "0x10", "maybe"}},
  };
  config.autoRestart = true;
  config.restartInterval = 1440;
  return config;
}

// A single row, used by the last two cases through kOneRowLists.
LauncherConfig OneRow() {
  LauncherConfig config;
  config.rows = {{"Only", {"o\\", "o.exe", ":ip:", "500", "NO"}}};
  config.restartInterval = 1;
  return config;
}

// Lines each ended by CR LF.
std::string FileOf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Captured from the save that wrote key by key.
std::string VariedRowsBytes() {
  // Sections come in a fixed order, captions through needrestart and then main. Each list section
  // gives row n the key v0v, v1v and so on by row index, and main takes its ipadd from the IP
  // passed to the save.
  return FileOf({"[captions]",
                 "v0v=Gate",
                 "v1v=",
                 "v2v=Nav v=1",
                 "v3v=lead and trail",
                 "v4v=\"quoted\"",
                 "v5v=;not a comment",
                 "v6v=" + std::string(300, 'L'),
                 "[paths]",
                 "v0v=Gate\\",
                 "v1v=",
                 "v2v=a v=b\\",
                 "v3v=p\\",
                 "v4v='single'",
                 "v5v=[not a section]",
                 "v6v=deep\\er\\path\\",
                 "[exenames]",
                 "v0v=Gate.exe",
                 "v1v=",
                 "v2v=v=.exe",
                 "v3v=x.exe",
                 "v4v=\"half",
                 "v5v=caf\xE9.exe",
                 "v6v=Long Name.EXE",
                 "[parametrs]",
                 "v0v=55960",
                 "v1v=",
                 "v2v=nav=1 v=2 :IP:",
                 "v3v=tab",
                 "v4v=a=b=c",
                 "v5v=\xC4\xD6\xDC \xA0nb",
                 "v6v=" + std::string(2100, 'p'),
                 "[waitintervals]",
                 "v0v=750",
                 "v1v=",
                 "v2v=1000",
                 "v3v=500",
                 "v4v==",
                 "v5v=60000",
                 "v6v=0x10",
                 "[needrestart]",
                 "v0v=NO",
                 "v1v=",
                 "v2v=YES",
                 "v3v=YES",
                 "v4v=yes",
                 "v5v=no",
                 "v6v=maybe",
                 "[main]",
                 "enableautorestart=1",
                 "restartinterval=1440",
                 "ipadd=192.168.100.200"});
}

// The six list sections that OneRow writes, each holding only the key v0v.
const std::string kOneRowLists =
    "[captions]\r\nv0v=Only\r\n[paths]\r\nv0v=o\\\r\n[exenames]\r\nv0v=o.exe\r\n[parametrs]\r\nv0v=:ip:\r\n"
    "[waitintervals]\r\nv0v=500\r\n[needrestart]\r\nv0v=NO\r\n";

// A config with no rows writes no list section, only main with enableautorestart=0,
// restartinterval=20 and an empty ipadd. An IP keeps its trailing blank and inner equals sign but
// loses its leading blanks. A save over an existing file leaves none of that file's sections, keys
// or comments.
TEST(LauncherStoreSections, ASaveWritesTheBytesTheKeyByKeySaveWrote) {
  struct Case {
    const char* what;
    LauncherConfig config;
    std::string ip;
    std::string before;  // the file the save replaces ("" : none)
    std::string bytes;
  } cases[] = {
      {"varied rows: empty values, v= and = inside values, blanks, quotes, a leading ; and [, other code-page "
       "letters, a caption of 300 and parameters of 2,100 characters",
       VariedRows(), "192.168.100.200", "", VariedRowsBytes()},
      {"no rows", LauncherConfig{}, "", "", "[main]\r\nenableautorestart=0\r\nrestartinterval=20\r\nipadd=\r\n"},
      {"an IP with blanks and an equals sign", OneRow(), "  10.0.0.1 = x ", "",
       kOneRowLists + "[main]\r\nenableautorestart=0\r\nrestartinterval=1\r\nipadd=10.0.0.1 = x \r\n"},
      {"over a file with other sections, a hand-edited key and a comment", OneRow(), "1.2.3.4",
       "[junk]\r\nx=1\r\n[captions]\r\nV0V=old\r\n; comment\r\n[main]\r\nipadd=9.9.9.9\r\nother=1\r\n",
       kOneRowLists + "[main]\r\nenableautorestart=0\r\nrestartinterval=1\r\nipadd=1.2.3.4\r\n"},
  };
  // Each case gets a fresh folder, so no case sees another's file.
  for (const Case& c : cases) {
    testkit::TempDir dir;
    const std::string ini = dir / "StartUp.ini";
    // An empty before means no file exists when the save runs.
    if (!c.before.empty()) testkit::WriteFile(ini, c.before);
    // The whole file is compared byte for byte, line ends included.
    SaveConfigFile(ini, c.config, c.ip);
    EXPECT_EQ(c.bytes, testkit::ReadFile(ini)) << c.what;
  }
}

}  // namespace
