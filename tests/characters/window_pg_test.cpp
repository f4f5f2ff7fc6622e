// Dorrow.exe driven through its windows against PostgreSQL (data source "MeridalPg"), where the server can
// end the tool's sessions as a restart does.
#include <gtest/gtest.h>

#include "dorrowrun.h"
#include "fixture.h"
#include "menuids.h"
#include "paths.h"
#include "windriver.h"

using namespace windriver;

namespace {

// The same program on PostgreSQL, where the server can end the program's sessions as a restart does.
class DorrowWindowPg : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!CreatePgGameDbWithLogin(db_)) GTEST_SKIP() << "PostgreSQL was not started by scripts/testenv.sh";
  }
  std::optional<GameDb> db_;
};

TEST_F(DorrowWindowPg, TheTickAfterARestartOpensTheConnectionAgain) {
  DorrowRun run(ConfigText("MeridalPg", kPgUser, kPgPassword, "300", "0", "0"));
  run.Start();
  run.ClickAndWait(run.autoreset);
  EXPECT_EQ(1, db_->Row("Elwin")->level);
  CutProgramSessions(*db_, false);
  db_->Exec("UPDATE Character SET cLevel = 310 WHERE Name = 'Elwin'");
  run.TimerTick();
  EXPECT_EQ(0, run.BoxCount());
  EXPECT_EQ(1, db_->Row("Elwin")->level);
  EXPECT_EQ("Time to next check: about 30 sec.", run.Status());
}

TEST_F(DorrowWindowPg, ADatabaseAwayGivesOneBoxAndTheWindowStillTellsTheCycleRuns) {
  DorrowRun run(ConfigText("MeridalPg", kPgUser, kPgPassword, "300", "0", "0"));
  run.Start();
  CutProgramSessions(*db_, true);
  Click(run.autoreset);  // posted: the failing tick's box opens inside the click
  HWND box = run.ErrorBox();
  ASSERT_NE(nullptr, box);
  EXPECT_EQ(std::string::npos, MessageBoxText(box).find(kPgPassword)) << MessageBoxText(box);
  EXPECT_EQ("STOP", run.AutoresetCaption());
  EXPECT_EQ("Running", run.StateLabel());
  EXPECT_EQ(0u, run.Status().find("Autoreset start: ")) << run.Status();

  // Still away at the next tick: no second box, the window says so.
  run.TimerTick();
  EXPECT_EQ(1, run.BoxCount());
  EXPECT_EQ(0u, run.Status().find("Autoreset check failed: ")) << run.Status();
  EXPECT_EQ(std::string::npos, run.Status().find(kPgPassword)) << run.Status();
  // The database comes back while the box is still open: the next tick resets.
  AllowProgramLogin(*db_);
  run.TimerTick();
  EXPECT_EQ(1, run.BoxCount());
  EXPECT_EQ(1, db_->Row("Aldren")->level);
  EXPECT_EQ("Time to next check: about 30 sec.", run.Status());
  run.Menu(kMenuRunAutoreset);  // disabled while the cycle runs
  EXPECT_EQ("STOP", run.AutoresetCaption());

  PressButton(box, IDOK);
  ASSERT_TRUE(WaitUntil([&] { return run.BoxCount() == 0; }, 5000));
  db_->Exec("UPDATE Character SET cLevel = 320 WHERE Name = 'Aldren'");
  run.TimerTick();
  EXPECT_EQ(1, db_->Row("Aldren")->level);
  EXPECT_EQ(0, run.BoxCount());
  run.Menu(kMenuStopAutoreset);
  EXPECT_EQ("START", run.AutoresetCaption());
  EXPECT_EQ("Stopped", run.StateLabel());
}

}  // namespace

namespace {

TEST_F(DorrowWindowPg, WhileTheBatchRunsNothingElseUsesTheDatabase) {
  DorrowRun run(ConfigText("MeridalPg", kPgUser, kPgPassword, "300", "0", "1"));
  run.Start();
  run.ClickAndWait(run.autoreset);  // the cycle runs, so the timer's ticks count
  db_->Exec("UPDATE Character SET pkLevel = 1 WHERE Name = 'Aldren'");
  // Every update now takes a while, so the batch is still walking its rows when the test acts.
  db_->Exec(
      "CREATE OR REPLACE FUNCTION slow_update() RETURNS trigger AS $$ BEGIN PERFORM pg_sleep(0.4); "
      "RETURN NEW; END $$ LANGUAGE plpgsql");
  db_->Exec("CREATE TRIGGER slow_update BEFORE UPDATE ON Character FOR EACH ROW EXECUTE PROCEDURE slow_update()");
  Click(run.resetChars);  // threshold 0: every character
  ASSERT_TRUE(run.WaitStatusStartsWith("Reset char: ", 10000)) << run.Status();
  EXPECT_FALSE(IsEnabled(run.resetChars));
  EXPECT_FALSE(IsEnabled(run.combo));
  EXPECT_FALSE(IsEnabled(run.refresh));
  ComboSelect(run.combo, 0);  // quick info asked for all the same
  run.TimerTick();
  EXPECT_NE(0u, run.Status().find("Time to next check")) << "a tick ran inside the batch";
  ASSERT_TRUE(WaitUntil([&] { return IsEnabled(run.resetChars); }, 20000)) << "the batch did not end";
  EXPECT_EQ(1, db_->Row("Aldren")->pkLevel) << "a tick ran inside the batch";
  EXPECT_EQ(std::string::npos, run.Grid().find("acc01")) << "quick info ran inside the batch";
  EXPECT_EQ(1, db_->Row("Faro")->level);
  EXPECT_EQ(0, run.BoxCount());
  run.TimerTick();
  EXPECT_EQ(3, db_->Row("Aldren")->pkLevel);
}

}  // namespace
