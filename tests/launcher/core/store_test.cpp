// StartUp.ini: loading, the default file, saving and the IP, on real files.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "configstore.h"
#include "coreerror.h"
#include "files.h"
#include "tempdir.h"

namespace {

// Three rows whose five sub values go in the order path, exe name, parameters, wait interval and
// need-restart, as the section order of the saved file shows; the third row has an empty path and
// empty parameters, so empty values are saved and read back too.
std::vector<ConfigRow> SampleRows() {
  return {
      {"Connect A", {"Conn1\\", "Connect.exe", "55960", "750", "NO"}},
      {"Game", {"Game\\", "World.EXE", ":IP: nav=1", "2000", "YES"}},
      {"Empty Params", {"", "Data.exe", "", "500", "NO"}},
  };
}

// Section headers and key lines in file order, blank lines left out.
std::vector<std::string> Lines(const std::string& text) {
  // Splits on CR LF only. For "a\r\n\r\nb" the empty middle line is skipped and "b" is kept even
  // without a line end, because a missing end counts as the end of the text.
  std::vector<std::string> out;
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find("\r\n", from);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(from, end - from);
    if (!line.empty()) out.push_back(line);
    // Skips the two characters of CR LF; after a last line with no line end this goes past the
    // size and ends the loop.
    from = end + 2;
  }
  return out;
}

// Collects every note the load reports through its callback. The lambda keeps a pointer to this
// object, so a Notes must outlive each load that is given its sink.
struct Notes {
  std::vector<std::string> lines;
  std::function<void(const std::string&)> sink() {
    return [this](const std::string& s) { lines.push_back(s); };
  }
};

void ExpectRows(const std::vector<ConfigRow>& expected, const std::vector<ConfigRow>& actual) {
  // ASSERT leaves the helper at once on a count mismatch, so the loop below never indexes past the
  // shorter list.
  ASSERT_EQ(expected.size(), actual.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(expected[i].caption, actual[i].caption) << "row " << i;
    for (int c = 0; c < 5; ++c) EXPECT_EQ(expected[i].sub[c], actual[i].sub[c]) << "row " << i << " column " << c;
  }
}

}  // namespace

TEST(LauncherStore, SaveWritesTheWholeFileInItsOrderAndReloadGivesTheRowsBack) {
  testkit::TempDir dir;
  std::string ini = dir / "StartUp.ini";
  // The old file holds a stale caption and a [junk] section; neither appears in the expected text,
  // so the save replaces the file as a whole rather than merging keys into it.
  testkit::WriteFile(ini, "[captions]\r\nv0v=old\r\n[junk]\r\nx=1\r\n");
  LauncherConfig config;
  config.rows = SampleRows();
  config.autoRestart = true;
  config.restartInterval = 33;
  SaveConfigFile(ini, config, "10.0.0.1");

  // The expected order is six list sections, each with one vN key per row, then [main] with the
  // restart flag as 0 or 1, the interval and the IP passed to the save.
  EXPECT_EQ((std::vector<std::string>{"[captions]",
                                      "v0v=Connect A",
                                      "v1v=Game",
                                      "v2v=Empty Params",
                                      "[paths]",
                                      "v0v=Conn1\\",
                                      "v1v=Game\\",
                                      "v2v=",
                                      "[exenames]",
                                      "v0v=Connect.exe",
                                      "v1v=World.EXE",
                                      "v2v=Data.exe",
                                      "[parametrs]",
                                      "v0v=55960",
                                      "v1v=:IP: nav=1",
                                      "v2v=",
                                      "[waitintervals]",
                                      "v0v=750",
                                      "v1v=2000",
                                      "v2v=500",
                                      "[needrestart]",
                                      "v0v=NO",
                                      "v1v=YES",
                                      "v2v=NO",
                                      "[main]",
                                      "enableautorestart=1",
                                      "restartinterval=33",
                                      "ipadd=10.0.0.1"}),
            Lines(testkit::ReadFile(ini)));
  // No side file named StartUp.ini.new may be left once a save has gone through.
  EXPECT_FALSE(testkit::FileExists(ini + ".new"));

  LauncherConfig reloaded;
  Notes notes;
  // The false flag asks for the reload that keeps the case; the start load (true) lower-cases, as
  // a later test shows.
  LoadConfigFile(ini, reloaded, false, notes.sink());
  ExpectRows(SampleRows(), reloaded.rows);
  EXPECT_TRUE(reloaded.autoRestart);
  EXPECT_EQ(33, reloaded.restartInterval);
  EXPECT_EQ("10.0.0.1", ReadIp(ini));
  // A file written by the save itself must load without a single note.
  EXPECT_TRUE(notes.lines.empty());
}

TEST(LauncherStore, EveryRowOfALongListComesBackAndSurvivesASave) {
  // Well past the room a list of key names once had (16,384 characters, about 2,500 rows): rows beyond it were
  // neither shown nor saved, so the next Save dropped them from the file.
  std::vector<ConfigRow> rows;
  // 4000 rows, with the need-restart flag alternating NO, YES by parity, so the last row, number
  // 3999, gets YES.
  for (int i = 0; i < 4000; ++i) {
    const std::string n = std::to_string(i);
    rows.push_back({"Row " + n, {"f" + n + "\\", "p" + n + ".exe", ":ip: " + n, n, i % 2 ? "YES" : "NO"}});
  }
  testkit::TempDir dir;
  std::string ini = dir / "StartUp.ini";
  LauncherConfig config;
  config.rows = rows;
  SaveConfigFile(ini, config, "10.0.0.1");

  // Both kinds of load must return every row; only the case of the values differs, so the start
  // load yields "row 3999" and the reload "Row 3999".
  for (bool lowerCase : {false, true}) {
    LauncherConfig loaded;
    Notes notes;
    LoadConfigFile(ini, loaded, lowerCase, notes.sink());
    ASSERT_EQ(rows.size(), loaded.rows.size()) << (lowerCase ? "start load" : "reload");
    EXPECT_EQ(lowerCase ? "row 3999" : "Row 3999", loaded.rows.back().caption);
    EXPECT_EQ("3999", loaded.rows.back().sub[3]);
    EXPECT_TRUE(loaded.partlyRead.empty()) << loaded.partlyRead;
    EXPECT_TRUE(notes.lines.empty()) << notes.lines.front();
  }
  LauncherConfig reloaded;
  Notes notes;
  LoadConfigFile(ini, reloaded, false, notes.sink());
  // Saving what was loaded and loading it again must give the original 4000 rows back unchanged.
  SaveConfigFile(ini, reloaded, "10.0.0.1");
  LauncherConfig again;
  LoadConfigFile(ini, again, false, notes.sink());
  ExpectRows(rows, again.rows);
}

TEST(LauncherStore, StartLoadLowerCasesEveryListValueAndReloadKeepsTheCase) {
  testkit::TempDir dir;
  std::string ini = dir / "StartUp.ini";
  LauncherConfig config;
  config.rows = SampleRows();
  SaveConfigFile(ini, config, "HOST");
  LauncherConfig loaded;
  Notes notes;
  // A start load lower-cases each list value: caption, exe name, parameters and the YES flag.
  LoadConfigFile(ini, loaded, true, notes.sink());
  ASSERT_EQ(3u, loaded.rows.size());
  EXPECT_EQ("connect a", loaded.rows[0].caption);
  EXPECT_EQ("world.exe", loaded.rows[1].exeName());
  EXPECT_EQ(":ip: nav=1", loaded.rows[1].params());
  EXPECT_EQ("yes", loaded.rows[1].needRestart());
  EXPECT_EQ("HOST", ReadIp(ini));  // the IP is not a list value

  // A save made after a start load writes what the rows hold now: lower case.
  SaveConfigFile(ini, loaded, "HOST");
  // Reloaded without lower-casing, so a lower-case caption here proves that the save wrote the
  // lower-cased rows.
  LauncherConfig again;
  LoadConfigFile(ini, again, false, notes.sink());
  EXPECT_EQ("connect a", again.rows[0].caption);
}

TEST(LauncherStore, RowsFollowTheOrderOfTheLinesNotTheNumbersInTheKeys) {
  testkit::TempDir dir;
  std::string ini = dir / "StartUp.ini";
  // The keys are out of order (v5v before v0v, v9v before v1v) and one header is capitalised; the
  // expected rows pair the values by line position within each section, so "First" becomes row 0.
  testkit::WriteFile(ini,
                     "[Captions]\r\nv5v=First\r\nv0v=Second\r\n"
                     "[paths]\r\nv9v=p1\\\r\nv1v=p2\\\r\n[exenames]\r\nv0v=a.exe\r\nv1v=b.exe\r\n"
                     "[parametrs]\r\nv0v=\r\nv1v=x\r\n[waitintervals]\r\nv0v=1\r\nv1v=2\r\n"
                     "[needrestart]\r\nv0v=NO\r\nv1v=YES\r\n");
  LauncherConfig loaded;
  Notes notes;
  LoadConfigFile(ini, loaded, false, notes.sink());
  ExpectRows({{"First", {"p1\\", "a.exe", "", "1", "NO"}}, {"Second", {"p2\\", "b.exe", "x", "2", "YES"}}},
             loaded.rows);
}

TEST(LauncherStore, AShortSectionLeavesItsMissingValuesEmptyInsteadOfShiftingColumns) {
  testkit::TempDir dir;
  std::string ini = dir / "StartUp.ini";
  // [parametrs] holds one line for two captions.
  testkit::WriteFile(ini,
                     "[captions]\r\nv0v=A\r\nv1v=B\r\n"
                     "[paths]\r\nv0v=pa\\\r\nv1v=pb\\\r\n[exenames]\r\nv0v=a.exe\r\nv1v=b.exe\r\n"
                     "[parametrs]\r\nv0v=only-a\r\n"
                     "[waitintervals]\r\nv0v=100\r\nv1v=200\r\n[needrestart]\r\nv0v=NO\r\nv1v=YES\r\n");
  LauncherConfig loaded;
  Notes notes;
  LoadConfigFile(ini, loaded, false, notes.sink());
  ExpectRows({{"A", {"pa\\", "a.exe", "only-a", "100", "NO"}}, {"B", {"pb\\", "b.exe", "", "200", "YES"}}},
             loaded.rows);
  // The gap is filled with an empty value, the later columns stay in place, and exactly one note
  // names the section and the zero-based row.
  EXPECT_EQ((std::vector<std::string>{"StartUp.ini: no parametrs value for row 1, taken as empty"}), notes.lines);
}

TEST(LauncherStore, ALongSectionStopsTheLoadKeepsWhatWasReadAndSaysSo) {
  struct Case {
    const char* what;
    const char* file;
    size_t rows;
    const char* why;
  } cases[] = {
      {"paths longer than captions",
       "[captions]\r\nv0v=A\r\n[paths]\r\nv0v=pa\\\r\n"
       "[exenames]\r\nv0v=a.exe\r\nv1v=extra.exe\r\n"
       "[main]\r\nenableautorestart=1\r\nrestartinterval=99\r\n",
       1, "StartUp.ini was only partly read: [exenames] holds more lines than [captions], which holds 1"},
      {"no captions", "[paths]\r\nv0v=pa\\\r\n[exenames]\r\nv0v=a.exe\r\n[main]\r\nenableautorestart=1\r\n", 0,
       "StartUp.ini was only partly read: [paths] holds more lines than [captions], which holds 0"},
  };
  for (const Case& c : cases) {
    testkit::TempDir dir;
    std::string ini = dir / "StartUp.ini";
    testkit::WriteFile(ini, c.file);
    LauncherConfig loaded;
    // Preset to a value the load would not give, so an unchanged 7 afterwards shows that [main]
    // was never reached.
    loaded.restartInterval = 7;
    Notes notes;
    try {
      LoadConfigFile(ini, loaded, false, notes.sink());
      ADD_FAILURE() << c.what << ": the load did not stop";
    } catch (const corekit::Error& e) {
      EXPECT_EQ(c.why, std::string(e.what())) << c.what;
    }
    // The same message that was thrown is also kept in partlyRead on the config.
    EXPECT_EQ(c.why, loaded.partlyRead) << c.what;
    ASSERT_EQ(c.rows, loaded.rows.size()) << c.what;
    EXPECT_FALSE(loaded.autoRestart) << c.what;  // the [main] values were not reached
    EXPECT_EQ(7, loaded.restartInterval) << c.what;
    if (c.rows == 1) {
      EXPECT_EQ("pa\\", loaded.rows[0].path());
      EXPECT_EQ("a.exe", loaded.rows[0].exeName());
    }

    // Once the file has been mended, a load reads it all and says nothing more.
    testkit::WriteFile(ini, "[captions]\r\nv0v=A\r\n[paths]\r\nv0v=pa\\\r\n");
    // The same config is loaded again, so the load itself must clear partlyRead once a file reads
    // in full.
    LoadConfigFile(ini, loaded, false, notes.sink());
    EXPECT_EQ("", loaded.partlyRead) << c.what;
  }
}

// Keys a hand-edited file may hold instead of v0v, v1v, ...: their values arrive whole, and a save writes
// them back unchanged under the launcher's own keys.
TEST(LauncherStore, HandEditedKeysKeepTheirValuesThroughASave) {
  testkit::TempDir dir;
  std::string ini = dir / "StartUp.ini";
  // Keys such as V0V, second, v0, exe, x and wait stand for v0v or v1v by their position in the
  // section. "x=nav=1" gives "nav=1", so only the first '=' splits key from value.
  testkit::WriteFile(ini,
                     "[captions]\r\nV0V=Alpha\r\nsecond=Beta\r\n"
                     "[paths]\r\nv0=a\\\r\nv1v=b\\\r\n"
                     "[exenames]\r\nv0v=GameA.exe\r\nexe=GameB.exe\r\n"
                     "[parametrs]\r\nx=nav=1\r\nv1v=\r\n"
                     "[waitintervals]\r\nv0v=500\r\nwait=700\r\n"
                     "[needrestart]\r\nv0v=NO\r\nv1v=YES\r\n");
  LauncherConfig loaded;
  Notes notes;
  LoadConfigFile(ini, loaded, false, notes.sink());
  ExpectRows({{"Alpha", {"a\\", "GameA.exe", "nav=1", "500", "NO"}}, {"Beta", {"b\\", "GameB.exe", "", "700", "YES"}}},
             loaded.rows);
  // The loaded file had no [main], so the defaults 0 and 20 are written, and an empty IP gives
  // "ipadd=".
  SaveConfigFile(ini, loaded, "");
  EXPECT_EQ((std::vector<std::string>{"[captions]",
                                      "v0v=Alpha",
                                      "v1v=Beta",
                                      "[paths]",
                                      "v0v=a\\",
                                      "v1v=b\\",
                                      "[exenames]",
                                      "v0v=GameA.exe",
                                      "v1v=GameB.exe",
                                      "[parametrs]",
                                      "v0v=nav=1",
                                      "v1v=",
                                      "[waitintervals]",
                                      "v0v=500",
                                      "v1v=700",
                                      "[needrestart]",
                                      "v0v=NO",
                                      "v1v=YES",
                                      "[main]",
                                      "enableautorestart=0",
                                      "restartinterval=20",
                                      "ipadd="}),
            Lines(testkit::ReadFile(ini)));
}

TEST(LauncherStore, MainValuesReadAsIntegersWithDefaultsAndTheIntervalClamped) {
  struct Case {
    const char* main;
    bool autoRestart;
    int interval;
  } cases[] = {
      {"", false, 20},
      {"enableautorestart=2\r\nrestartinterval=0\r\n", true, 1},
      {"enableautorestart=yes\r\nrestartinterval=5000\r\n", false, 1440},
      {"enableautorestart=0\r\nrestartinterval=0x10\r\n", false, 16},
      {"enableautorestart=$1\r\nrestartinterval=abc\r\n", true, 20},
      {"restartinterval=-3\r\n", false, 1},
  };
  for (const Case& c : cases) {
    testkit::TempDir dir;
    std::string ini = dir / "StartUp.ini";
    // An empty [captions] section, so each case also checks that [main] alone yields no rows.
    testkit::WriteFile(ini, std::string("[captions]\r\n[main]\r\n") + c.main);
    LauncherConfig loaded;
    Notes notes;
    LoadConfigFile(ini, loaded, true, notes.sink());
    EXPECT_EQ(c.autoRestart, loaded.autoRestart) << c.main;
    EXPECT_EQ(c.interval, loaded.restartInterval) << c.main;
    EXPECT_TRUE(loaded.rows.empty());
  }
}

TEST(LauncherStore, ARefusedSaveKeepsTheOldFileAndReportsThePath) {
  testkit::TempDir dir;
  std::string ini = dir / "StartUp.ini";
  LauncherConfig config;
  config.rows = SampleRows();
  SaveConfigFile(ini, config, "1.1.1.1");
  const std::string before = testkit::ReadFile(ini);

  // A folder where the new file has to go makes every write of the save fail.
  testkit::MakeDirs(ini + ".new");
  // One row fewer, so the two rows expected after the later save show which save reached the file.
  config.rows.pop_back();
  try {
    SaveConfigFile(ini, config, "2.2.2.2");
    FAIL() << "the save did not report the refused write";
  } catch (const corekit::Error& e) {
    EXPECT_EQ("Unable to write to " + ini, e.what());
  }
  EXPECT_EQ(before, testkit::ReadFile(ini));
  // Clears the blocking folder so the next save can go through.
  RemoveDirectoryA((ini + ".new").c_str());

  // With the way clear the next save goes through.
  SaveConfigFile(ini, config, "2.2.2.2");
  LauncherConfig loaded;
  Notes notes;
  LoadConfigFile(ini, loaded, false, notes.sink());
  EXPECT_EQ(2u, loaded.rows.size());
  EXPECT_EQ("2.2.2.2", ReadIp(ini));
}

TEST(LauncherStore, EmptyListSavesOnlyMainAndLoadsEmpty) {
  testkit::TempDir dir;
  std::string ini = dir / "StartUp.ini";
  LauncherConfig config;
  // With no rows, only [main] is written, with the default values and an empty IP.
  SaveConfigFile(ini, config, "");
  EXPECT_EQ((std::vector<std::string>{"[main]", "enableautorestart=0", "restartinterval=20", "ipadd="}),
            Lines(testkit::ReadFile(ini)));
  LauncherConfig loaded;
  // Pre-filled rows must be dropped: a load replaces the rows and does not add to them.
  loaded.rows = SampleRows();
  Notes notes;
  LoadConfigFile(ini, loaded, true, notes.sink());
  EXPECT_TRUE(loaded.rows.empty());
}

TEST(LauncherStore, DefaultFileHoldsTheEightRowsAndNoMainSection) {
  testkit::TempDir dir;
  std::string ini = dir / "StartUp.ini";
  WriteDefaultConfig(ini, DefaultRows());
  std::vector<std::string> lines = Lines(testkit::ReadFile(ini));
  // Six sections, each a header plus eight keys, make 54 lines. [parametrs] starts at 27, so v7v
  // is at 27+1+7=35; [needrestart] starts at 45, so v2v is at 45+1+2=48.
  ASSERT_EQ(6u * 9u, lines.size());
  EXPECT_EQ("[captions]", lines[0]);
  EXPECT_EQ("[needrestart]", lines[45]);
  EXPECT_EQ("v2v=YES", lines[48]);
  EXPECT_EQ("[parametrs]", lines[27]);
  EXPECT_EQ("v7v=:IP: 55970 :IP: 55960 55901", lines[35]);
  LauncherConfig loaded;
  Notes notes;
  LoadConfigFile(ini, loaded, false, notes.sink());
  ExpectRows(DefaultRows(), loaded.rows);
  // The default file has no [main], so no IP is read from it.
  EXPECT_EQ("", ReadIp(ini));
}

TEST(LauncherStore, DefaultWriteIntoAnUnwritablePlaceReportsThePath) {
  testkit::TempDir dir;
  std::string ini = dir / "StartUp.ini";
  // A folder at the file's own path makes the default write fail.
  testkit::MakeDirs(ini);
  try {
    WriteDefaultConfig(ini, DefaultRows());
    FAIL() << "no error";
  } catch (const corekit::Error& e) {
    EXPECT_EQ("Unable to write to " + ini, e.what());
  }
}

TEST(LauncherStore, IpStoreAddsMainAtTheEndAndASaveKeepsTheIp) {
  testkit::TempDir dir;
  std::string ini = dir / "StartUp.ini";
  WriteDefaultConfig(ini, DefaultRows());
  // StoreIp is called for each growing prefix of the typed text. Only the last value may remain,
  // with [main] added after the default sections.
  for (const char* typed : {"1", "1.", "1.2"}) StoreIp(ini, typed);
  std::vector<std::string> lines = Lines(testkit::ReadFile(ini));
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ("[main]", lines[lines.size() - 2]);
  EXPECT_EQ("ipadd=1.2", lines.back());

  LauncherConfig config;
  Notes notes;
  LoadConfigFile(ini, config, true, notes.sink());
  // The IP read back is passed to the save, so it survives a full rewrite of the file.
  SaveConfigFile(ini, config, ReadIp(ini));
  EXPECT_EQ("1.2", ReadIp(ini));
}
