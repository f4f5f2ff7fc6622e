// The launcher's text and list rules, called directly.
#include <gtest/gtest.h>

#include "configmodel.h"
#include "runplan.h"
#include "textrules.h"
#include "windowrules.h"

// LowerAZ changes only the bytes A to Z. Digits, the punctuation between Z and a, and bytes above
// 0x7F pass through unchanged.
TEST(LauncherText, LowerCasingChangesOnlyAtoZ) {
  EXPECT_EQ("abc xyz 09 :ip: \xC0\xC9\xD6 [\\]^_`{", LowerAZ("ABC xYz 09 :IP: \xC0\xC9\xD6 [\\]^_`{"));
}

// The value is everything after the first equals sign, whatever the key looks like, or the whole
// line when there is none. CutValueLower gives the same value lower-cased.
TEST(LauncherText, ListLineValueIsEverythingAfterItsKey) {
  struct Case {
    const char* line;
    const char* value;
    const char* lowered;
  } cases[] = {
      {"v0v=Gate", "Gate", "gate"},
      {"v12v=", "", ""},
      {"v3v=/nav=1 /X", "/nav=1 /X", "/nav=1 /x"},  // a "v=" inside the value stays in it
      // Keys edited by hand into another form: the value stays whole.
      {"V1V=Abc", "Abc", "abc"},
      {"key=Value", "Value", "value"},
      {"x=nav=1", "nav=1", "nav=1"},
      {"v0=World.exe", "World.exe", "world.exe"},
      {"World.exe", "World.exe", "world.exe"},  // no key at all
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value, CutValue(c.line)) << c.line;
    EXPECT_EQ(c.lowered, CutValueLower(c.line)) << c.line;
  }
}

// ParseDecimal takes an optional sign and decimal digits that fit an int, with nothing around
// them. 2147483648 is one past the largest int and is refused.
TEST(LauncherText, WaitMustBeADecimalWholeNumber) {
  struct Case {
    const char* text;
    bool ok;
    int value;
  } cases[] = {
      {"750", true, 750},
      {"+20", true, 20},
      {"-5", true, -5},
      {"0", true, 0},
      {"2147483647", true, 2147483647},
      {"2147483648", false, 0},
      {"", false, 0},
      {"$10", false, 0},
      {"0x10", false, 0},
      {" 10", false, 0},
      {"10 ", false, 0},
      {"1e3", false, 0},
      {"-", false, 0},
  };
  for (const Case& c : cases) {
    // v is seeded with -99 and checked only on success, so what a refused text leaves in v is not
    // part of the rule.
    int v = -99;
    EXPECT_EQ(c.ok, ParseDecimal(c.text, v)) << c.text;
    if (c.ok) {
      EXPECT_EQ(c.value, v) << c.text;
    }
  }
  // UsableWait is stricter than ParseDecimal: the number must also be above zero, so 0 and -1
  // parse but are refused.
  int ms = 0;
  EXPECT_TRUE(UsableWait("500", ms));
  EXPECT_EQ(500, ms);
  EXPECT_FALSE(UsableWait("0", ms));
  EXPECT_FALSE(UsableWait("-1", ms));
  EXPECT_FALSE(UsableWait("abc", ms));
}

// The line is the quoted folder, path and exe, a blank, then the parameters with each :ip: in any
// case replaced by the IP, all lower-cased. The blank stays even when there are no parameters.
TEST(LauncherText, CommandLineIsQuotedLowerCasedWithTheIpInserted) {
  const std::string folder = "C:\\Servers\\";
  struct Case {
    const char* path;
    const char* exe;
    const char* params;
    const char* ip;
    const char* line;
  } cases[] = {
      {"Game\\", "World.EXE", ":IP: 55970 :ip: 55960", "10.0.0.1",
       "\"c:\\servers\\game\\world.exe\" 10.0.0.1 55970 10.0.0.1 55960"},
      {"Data\\", "Store.exe", "", "10.0.0.1", "\"c:\\servers\\data\\store.exe\" "},
      {"", "A.exe", "/ca:Ip:", "MyHost", "\"c:\\servers\\a.exe\" /camyhost"},  // IP lower-cased too
      {"", "a.exe", ":ip:", ":IP:x", "\"c:\\servers\\a.exe\" :ip:x"},          // inserted text not searched
      {"", "a.exe", ":ip::ip:", "", "\"c:\\servers\\a.exe\" "},                // empty IP removes the token
      {"", "a.exe", "::ip:ip:", "1", "\"c:\\servers\\a.exe\" :1ip:"},
  };
  // Last case traced: in ::ip:ip: the first :ip: starts at the second colon. The leading colon
  // stays, 1 takes the token's place, and ip: is left over, giving :1ip:.
  for (const Case& c : cases) {
    EXPECT_EQ(c.line, BuildCommandLine(folder, c.path, c.exe, c.params, c.ip)) << c.params;
  }
}

// Each list gets one entry per row, in row order and lower-cased. Paths are the base folder joined
// to the row's path, and the wait is copied as text even when it is no number, like Abc.
TEST(LauncherRunPlan, OneEntryPerRowInRowOrder) {
  std::vector<ConfigRow> rows = {
      {"Connect A", {"Conn1\\", "Connect.EXE", "55960", "750", "NO"}},
      {"Game", {"Game\\", "Game.exe", ":IP: 1", "Abc", "YES"}},
  };
  RunPlan plan = BuildRunPlan(rows, "D:\\Kit\\", "1.2.3.4");
  EXPECT_EQ((std::vector<std::string>{"connect a", "game"}), plan.captions);
  EXPECT_EQ((std::vector<std::string>{"connect.exe", "game.exe"}), plan.exelist);
  EXPECT_EQ((std::vector<std::string>{"d:\\kit\\conn1\\", "d:\\kit\\game\\"}), plan.pathlist);
  EXPECT_EQ((std::vector<std::string>{"750", "abc"}), plan.waitlist);
  EXPECT_EQ(
      (std::vector<std::string>{"\"d:\\kit\\conn1\\connect.exe\" 55960", "\"d:\\kit\\game\\game.exe\" 1.2.3.4 1"}),
      plan.execlist);
  EXPECT_TRUE(BuildRunPlan({}, "D:\\", "x").execlist.empty());
}

// Only NO, in any letter case, skips a row. Any other text, the empty one included, does not.
TEST(LauncherRunPlan, RestartCyclePassesOverRowsFlaggedNo) {
  EXPECT_TRUE(SkippedByRestart("NO"));
  EXPECT_TRUE(SkippedByRestart("no"));
  EXPECT_FALSE(SkippedByRestart("YES"));
  EXPECT_FALSE(SkippedByRestart("maybe"));  // neither: restarted without being stopped first
  EXPECT_FALSE(SkippedByRestart(""));
}

// There are eight rows, and each path ends in a backslash. The first two share an exe name but not
// a path.
TEST(LauncherRunPlan, DefaultRowsAreTheEightServerPrograms) {
  std::vector<ConfigRow> rows = DefaultRows();
  ASSERT_EQ(8u, rows.size());
  const char* waits[] = {"750", "2000", "3000", "5000", "4000", "4000", "2000", "4000"};
  const char* flags[] = {"NO", "NO", "YES", "NO", "NO", "NO", "NO", "NO"};
  const char* params[] = {"55960", "55962", "", "/p55970 /ca:IP: /cp55557", "", "", "", ":IP: 55970 :IP: 55960 55901"};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(waits[i], rows[i].wait()) << i;
    EXPECT_EQ(flags[i], rows[i].needRestart()) << i;
    EXPECT_EQ(params[i], rows[i].params()) << i;
    EXPECT_EQ('\\', rows[i].path().back()) << i;
  }
  EXPECT_EQ(rows[0].exeName(), rows[1].exeName());
  EXPECT_NE(rows[0].path(), rows[1].path());
}

// The launcher's own windows, hidden ones, owned ones and untitled ones pass. Other windows are
// noted, and only the exact lower-case title error is also closed.
TEST(LauncherWindows, WindowsPresentAtStartAreNotedAndErrorWindowsClosed) {
  struct Case {
    bool app, visible, owned;
    const char* title;
    PresentWindow verdict;
  } cases[] = {
      {false, true, false, "Some Server", PresentWindow::Note},
      {false, true, false, "error", PresentWindow::NoteAndClose},
      {false, true, false, "Error", PresentWindow::Note},
      {false, true, false, "", PresentWindow::Pass},
      {false, false, false, "hidden", PresentWindow::Pass},
      {false, true, true, "owned", PresentWindow::Pass},
      {true, true, false, "Stavrun", PresentWindow::Pass},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.verdict, JudgePresentWindow(c.app, c.visible, c.owned, c.title)) << c.title;
  }
}

// The hidden error box is closed although not visible. Other hidden or owned windows of a
// configured program are NotYet, and windows of other programs are noted as known.
TEST(LauncherWindows, SearchTakesOnlyAVisibleUnownedWindowOfAConfiguredProgram) {
  struct Case {
    const char* what;
    bool app, known, configured;
    const char* title;
    bool parent, visible;
    SearchVerdict verdict;
  } cases[] = {
      {"main window", false, false, true, "Game", false, true, SearchVerdict::Take},
      {"untitled main window", false, false, true, "", false, true, SearchVerdict::Take},
      {"application window", true, false, true, "Stavrun", false, false, SearchVerdict::NoteKnown},
      {"known", false, true, true, "Game", false, true, SearchVerdict::Skip},
      {"other program", false, false, false, "Notepad", false, true, SearchVerdict::NoteKnown},
      {"error box", false, false, true, "error", false, true, SearchVerdict::Close},
      {"hidden error box", false, false, true, "error", false, false, SearchVerdict::Close},
      {"Error is no error box", false, false, true, "Error", false, true, SearchVerdict::Take},
      {"owned pop-up", false, false, true, "Dialog", true, true, SearchVerdict::NotYet},
      {"not yet shown", false, false, true, "Game", false, false, SearchVerdict::NotYet},
  };
  for (const Case& c : cases) {
    // Counts calls to the configured check, so the test can see that the launcher's own windows
    // and known windows never reach it.
    int asked = 0;
    auto configured = [&] {
      ++asked;
      return c.configured;
    };
    EXPECT_EQ(c.verdict, JudgeSearchWindow(c.app, c.known, configured, c.title, c.parent, c.visible)) << c.what;
    // A process snapshot is costly: a known or own window never asks for its program.
    if (c.app || c.known) {
      EXPECT_EQ(0, asked) << c.what;
    }
  }
}

// From a first interval of 1250 ms, the interval alternates between 750 and 1000: 1250 gives 750,
// 750 gives 1000, and 1000 gives 750.
TEST(LauncherWindows, SearchTicksComeAt1250Then750And1000ByTurns) {
  unsigned interval = 1250;
  std::vector<unsigned> seen;
  for (int i = 0; i < 5; ++i) seen.push_back(interval = NextSearchInterval(interval));
  EXPECT_EQ((std::vector<unsigned>{750, 1000, 750, 1000, 750}), seen);
}
