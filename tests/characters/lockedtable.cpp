/*
 * Prepares the tests of Dorrow's window while another connection holds a lock on table Character,
 * on each engine, and lists the operations they ask for. SetUp opens two connections to the same
 * data source: db_ builds and reads the table, and holder_ takes the locks. FreshTable rebuilds
 * the standard rows. Config and LongWaitConfig give the program's settings text for the engine,
 * and LongWaits gives a SQLite run the extra data source that LongWaitConfig names. Operations
 * returns each operation as a record: ready runs before the lock, ask is posted, waiting is the
 * status text to expect, and ended and check run once the lock is gone.
 */
#include "lockedtable.h"

#include "datasources.h"
#include "paths.h"
#include "windriver.h"

using namespace windriver;

void LockHolderTest::SetUp() {
  // An empty KIT_PG_PORT is taken to mean that no server was started, so the PostgreSQL case is
  // skipped instead of failing to connect.
  if (GetParam() == Engine::Postgres && testkit::Env("KIT_PG_PORT").empty())
    GTEST_SKIP() << "PostgreSQL was not started by scripts/testenv.sh";
  db_.emplace(GetParam());
  // A second connection of its own, so that the lock it takes is another connection's lock as far
  // as the program and db_ are concerned.
  holder_.emplace(GetParam());
  FreshTable();
}

void LockHolderTest::FreshTable() {
  db_->Create(StandardRows());
  // Create drops the table, and rights granted on the dropped table go with it, so the program's
  // login is allowed again after every rebuild.
  if (GetParam() == Engine::Postgres) AllowProgramLogin(*db_);
}

std::string LockHolderTest::Config() const {
  // PostgreSQL runs the program under its own login, so that CutProgramSessions can end just its
  // sessions; SQLite takes no login.
  return GetParam() == Engine::Postgres ? ConfigText("MeridalPg", kPgUser, kPgPassword, "300", "0", "1")
                                        : ConfigText("Meridal", "", "", "300", "0", "1");
}

std::string LockHolderTest::LongWaitConfig() const {
  // Only the data source differs from Config, and only on SQLite; the other values stay the same.
  return GetParam() == Engine::Postgres ? Config() : ConfigText(kLongWaitSource, "", "", "300", "0", "1");
}

void LockHolderTest::LongWaits(DorrowRun& run) const {
  // Does nothing on PostgreSQL, whose LongWaitConfig is the plain Config and names no extra
  // source.
  if (GetParam() == Engine::Sqlite) run.AddDataSources(LongWaitSource());
}

bool ShowsWaiting(const DorrowRun& run, const std::string& waiting) {
  const std::string status = run.Status();
  // Both must hold at this one reading: a matching status while the controls are still on does not
  // count as waiting.
  return run.OperationControlsOff() && status == waiting;
}

// Gives the parameterised cases the suffixes Sqlite and Postgres in place of a bare index.
std::string EngineName(const ::testing::TestParamInfo<Engine>& info) {
  return info.param == Engine::Sqlite ? "Sqlite" : "Postgres";
}

std::vector<Operation> Operations() {
  // Level 10 and money 77 come back in the search check's grid row as "\t10\t77\t", after account
  // acc09.
  const CharacterRow bryn{"Bryn", "acc09", 10, 0, 77, 16, 2};
  return {
      {"the first load, connecting first", true, nullptr, nullptr, "Reading account info...",
       [](DorrowRun& run) { return run.Grid().find("AccountID") == 0 && !run.SplashVisible(); },
       [](DorrowRun& run, GameDb&) {
         // The standard rows hold six characters, so the first load must fill six entries.
         EXPECT_EQ(6, ComboCount(run.combo));
         EXPECT_EQ("Reading...OK", run.Status());
       }},
      {"refresh", false, [bryn](DorrowRun&, GameDb& db) { db.Insert(bryn); },
       [](DorrowRun& run) { Click(run.refresh); }, "Reading account info...",
       [](DorrowRun& run) { return ComboCount(run.combo) == 7; },
       [](DorrowRun& run, GameDb&) {
         // The new name must take its place in the list, not just be appended.
         EXPECT_EQ("Bryn", ComboItem(run.combo, 1));
         EXPECT_EQ("Reading...OK", run.Status());
       }},
      {"quick info", false, nullptr, [](DorrowRun& run) { ComboSelect(run.combo, 1); }, "Reading char info...",
       [](DorrowRun& run) { return run.Grid().find("\r\nacc03\t400\t999\t") != std::string::npos; },
       [](DorrowRun& run, GameDb&) {
         EXPECT_TRUE(IsVisible(run.resetOne));
         EXPECT_EQ("Reading...OK", run.Status()) << "the status line does not show again what it showed before";
       }},
      {"search for a name the list does not hold yet", false,
       [bryn](DorrowRun& run, GameDb& db) {
         db.Insert(bryn);
         // The row says "Bryn" and the search text is lower case, so the search must ignore the
         // case of a..z.
         SetEditText(run.searchEdit, "bryn");
       },
       [](DorrowRun& run) { Click(run.search); }, "Reading account info...",
       [](DorrowRun& run) { return run.Status().find("Search - succesfull.Search time: ") == 0; },
       [](DorrowRun& run, GameDb&) {
         // The search selects what it found, so the selected entry is read back as Bryn.
         EXPECT_EQ("Bryn", ComboItem(run.combo, ComboSelected(run.combo)));
         EXPECT_NE(std::string::npos, run.Grid().find("\r\nacc09\t10\t77\tKnight\tFrostvale")) << run.Grid();
       }},
      {"single reset", false,
       [](DorrowRun& run, GameDb&) {
         ComboSelect(run.combo, 3);  // Elwin
         // Elwin's info (acc05, level 300) must be shown and the controls on again before the lock
         // is taken. Otherwise the reset would be asked for while the quick info still runs.
         ASSERT_TRUE(WaitUntil(
             [&] { return run.Grid().find("\r\nacc05\t300\t") != std::string::npos && run.OperationControlsOn(); },
             kRoomMs))
             << run.Grid();
       },
       [](DorrowRun& run) { Click(run.resetOne); }, "Resetting char...",
       [](DorrowRun& run) { return run.Grid().find("\r\nacc05\t1\t") != std::string::npos; },
       [](DorrowRun& run, GameDb& db) {
         CharacterRow elwin = *db.Row("Elwin");
         EXPECT_EQ(1, elwin.level);
         EXPECT_EQ(0, elwin.experience);
         // Aldren also stands above level 300 and must stay at 350: the single reset touches only
         // the selected character.
         EXPECT_EQ(350, db.Row("Aldren")->level);
         EXPECT_EQ("Reading...OK", run.Status());
       }},
      {"batch reset", false, [](DorrowRun& run, GameDb&) { SetEditText(run.levelEdit, "300"); },
       [](DorrowRun& run) { Click(run.resetChars); }, "Resetting chars...",
       [](DorrowRun& run) { return run.Status().find("Reset char: ") == 0; },
       [](DorrowRun& run, GameDb& db) {
         // Rows come as stored: Aldren, O'Brien, Corvin, dhalia, Elwin, Faro.
         EXPECT_EQ("Reset char: Elwin - Succesfull", run.Status());
         // Aldren at 350, Corvin at 400 and Elwin at 300 reach the level; Faro at 299 and O'Brien
         // at 120 stay as they are.
         for (const char* name : {"Aldren", "Corvin", "Elwin"}) EXPECT_EQ(1, db.Row(name)->level) << name;
         EXPECT_EQ(299, db.Row("Faro")->level);
         EXPECT_EQ(120, db.Row("O'Brien")->level);
       }},
      {"START, whose tick resets and clears the player-kill state", false, nullptr,
       [](DorrowRun& run) { Click(run.autoreset); }, "Autoreset check running...",
       [](DorrowRun& run) { return run.AutoresetCaption() == "STOP" && run.Status().find("Autoreset start: ") == 0; },
       [](DorrowRun& run, GameDb& db) {
         // The tick's log label spells its outcome in lower case, where the batch's status line
         // writes "Succesfull".
         EXPECT_EQ("Reset char: Elwin - succesfull", run.LogLabel());
         for (const char* name : {"Aldren", "Corvin", "Elwin"}) EXPECT_EQ(1, db.Row(name)->level) << name;
         // Aldren and Corvin begin away from pk level 3, so their rows show the clearing as level
         // 3 and pkTime -100.
         for (const char* name : {"Aldren", "Corvin"}) {
           EXPECT_EQ(3, db.Row(name)->pkLevel) << name;
           EXPECT_EQ(-100, db.Row(name)->pkTime) << name;
         }
         EXPECT_EQ(299, db.Row("Faro")->level);
       }},
  };
}
