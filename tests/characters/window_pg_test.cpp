// Dorrow.exe driven through its windows against PostgreSQL (data source "MeridalPg"), where the server can
// end the tool's sessions as a restart does.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "dorrowrun.h"
#include "fixture.h"
#include "handled.h"
#include "menuids.h"
#include "paths.h"
#include "windriver.h"

using namespace windriver;

namespace {

// Every update takes a while from now on, so a pass is still going when the test acts.
void SlowUpdates(GameDb& db) {
  db.Exec(
      "CREATE OR REPLACE FUNCTION slow_update() RETURNS trigger AS $$ BEGIN PERFORM pg_sleep(0.4); "
      "RETURN NEW; END $$ LANGUAGE plpgsql");
  db.Exec("CREATE TRIGGER slow_update BEFORE UPDATE ON Character FOR EACH ROW EXECUTE PROCEDURE slow_update()");
}

// Characters Late0, Late1, ... after the standard ones, each at level 350 with its player-kill state clear: a
// tick resets them one after another at the end.
const int kLateCharacters = 10;
void AddLateCharacters(GameDb& db) {
  for (int i = 0; i < kLateCharacters; ++i)
    db.Insert({"Late" + std::to_string(i), "acc3" + std::to_string(i), 350, 10, 0});
}

// A click into the search field, posted: handled once the window has handled every message posted to it before,
// its hint goes.
void PostClickIntoSearchField(const DorrowRun& run) {
  Post(run.searchEdit, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  Post(run.searchEdit, WM_LBUTTONUP, 0, 0);
}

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

TEST_F(DorrowWindowPg, WhileTheBatchRunsNothingElseUsesTheDatabase) {
  AddLateCharacters(*db_);
  DorrowRun run(ConfigText("MeridalPg", kPgUser, kPgPassword, "300", "0", "1"));
  run.Start();
  run.ClickAndWait(run.autoreset);  // the cycle runs, so the timer's ticks count
  db_->Exec("UPDATE Character SET pkLevel = 1 WHERE Name = 'Aldren'");
  SlowUpdates(*db_);
  Click(run.resetChars);  // threshold 0: every character
  ASSERT_TRUE(WaitUntil([&] { return run.OperationControlsOff() && run.Status().find("Reset char: ") == 0; }, 20000))
      << run.Status();
  ComboSelect(run.combo, 0);  // quick info asked for all the same
  run.TimerTick();
  EXPECT_NE(0u, run.Status().find("Time to next check")) << "a tick ran inside the batch";
  PostClickIntoSearchField(run);
  ASSERT_TRUE(WaitUntil([&] { return GetText(run.searchEdit).empty(); }, 20000)) << "the window handled no click";
  ASSERT_TRUE(run.OperationControlsOff()) << "the batch ended before the window handled what was asked";
  ASSERT_TRUE(WaitUntil([&] { return run.OperationControlsOn(); }, 30000)) << "the batch did not end";
  EXPECT_EQ(1, db_->Row("Aldren")->pkLevel) << "a tick ran inside the batch";
  EXPECT_EQ(std::string::npos, run.Grid().find("acc01")) << "quick info ran inside the batch";
  EXPECT_EQ(1, db_->Row("Faro")->level);
  EXPECT_EQ(1, db_->Row("Late" + std::to_string(kLateCharacters - 1))->level);
  EXPECT_EQ(0, run.BoxCount());
  run.TimerTick();
  EXPECT_EQ(3, db_->Row("Aldren")->pkLevel);
}

TEST_F(DorrowWindowPg, ALongTickLetsTheWindowAnswerHoldsBackTheOtherOperationsAndEndsAtAStop) {
  AddLateCharacters(*db_);
  DorrowRun run(ConfigText("MeridalPg", kPgUser, kPgPassword, "300", "0", "1"));
  run.Start();
  SlowUpdates(*db_);
  const std::string last = "Late" + std::to_string(kLateCharacters - 1);
  Click(run.autoreset);  // posted: the first tick runs inside the click
  // The window says already that the cycle runs, and every control of the other operations is off.
  ASSERT_TRUE(WaitUntil([&] { return run.OperationControlsOff() && run.AutoresetCaption() == "STOP"; }, 20000))
      << run.Status();
  EXPECT_TRUE(SendAndWait(run.main, WM_NULL, 0, 0, 20000)) << "the window did not answer during the tick";
  // Asked for all the same: quick info, the batch reset (every character, at level 0), the options window. The
  // click into the search field comes after them: once its hint is gone, they were handled.
  Post(run.combo, CB_SETCURSEL, 0, 0);
  Post(run.main, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(run.combo), CBN_SELCHANGE), reinterpret_cast<LPARAM>(run.combo));
  Post(run.main, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(run.resetChars), BN_CLICKED),
       reinterpret_cast<LPARAM>(run.resetChars));
  Click(run.option);
  PostClickIntoSearchField(run);
  ASSERT_TRUE(WaitUntil([&] { return GetText(run.searchEdit).empty(); }, 20000)) << "the window handled no click";
  ASSERT_TRUE(run.OperationControlsOff()) << "the tick ended before the window handled what was asked";
  HWND options = FindWindowOf(run.pid(), "Autoreset option", "TForm2");
  ASSERT_NE(nullptr, options);
  EXPECT_FALSE(IsVisible(options)) << "the options window opened in the middle of the tick, holding it";

  Click(run.autoreset);  // STOP
  ASSERT_TRUE(WaitUntil([&] { return run.OperationControlsOn(); }, 30000)) << "the tick did not end";
  EXPECT_EQ("START", run.AutoresetCaption());
  EXPECT_EQ("Stopped", run.StateLabel());
  EXPECT_EQ(0u, run.Status().find("Autoreset stoped: ")) << run.Status();
  EXPECT_EQ(350, db_->Row(last)->level) << "the tick went on after the stop";
  const std::optional<ResetText> shown = ParseResetText(run.LogLabel());
  ASSERT_TRUE(shown && shown->done) << run.LogLabel();
  EXPECT_EQ(1, db_->Row(shown->name)->level) << run.LogLabel();
  EXPECT_EQ(299, db_->Row("Faro")->level) << "the batch ran inside the tick";
  EXPECT_EQ(std::string::npos, run.Grid().find("acc01")) << "quick info ran inside the tick";

  // The options window comes once the tick is over.
  ASSERT_TRUE(WaitUntil([&] { return IsVisible(options); }, 10000));
  Click(ChildByText(options, "Cancel", "Button"));
  ASSERT_TRUE(WaitUntil([&] { return !IsVisible(options); }, 10000));
  run.TimerTick();  // stopped: no tick
  EXPECT_EQ(350, db_->Row(last)->level);
  EXPECT_EQ(0, run.BoxCount());
}

TEST_F(DorrowWindowPg, ExitInTheMiddleOfATickEndsTheProgramWithWhatWasCommittedKept) {
  AddLateCharacters(*db_);
  DorrowRun run(ConfigText("MeridalPg", kPgUser, kPgPassword, "300", "0", "1"));
  run.Start();
  SlowUpdates(*db_);
  Click(run.autoreset);
  // Aldren, the first character the tick resets, is committed; a dozen more follow, each a while.
  ASSERT_TRUE(WaitUntil([&] { return db_->Row("Aldren")->level == 1; }, 20000)) << run.LogLabel();
  Post(run.main, WM_COMMAND, kMenuExit, 0);
  ASSERT_TRUE(run.WaitEnded(20000)) << "Exit did not end the program in the middle of a tick";
  EXPECT_EQ(0u, run.ExitCode());
  EXPECT_EQ(1, db_->Row("Aldren")->level);
  EXPECT_EQ(350, db_->Row("Late" + std::to_string(kLateCharacters - 1))->level);
}

TEST_F(DorrowWindowPg, ExitInTheMiddleOfTheBatchEndsTheProgramWithWhatWasCommittedKept) {
  AddLateCharacters(*db_);
  DorrowRun run(ConfigText("MeridalPg", kPgUser, kPgPassword, "300", "0", "1"));
  run.Start();
  SlowUpdates(*db_);
  Click(run.resetChars);  // threshold 0: every character
  ASSERT_TRUE(run.WaitStatusStartsWith("Reset char: ", 20000)) << run.Status();
  const std::optional<ResetText> shown = ParseResetText(run.Status());
  ASSERT_TRUE(shown && shown->done) << run.Status();
  Post(run.main, WM_COMMAND, kMenuExit, 0);
  ASSERT_TRUE(run.WaitEnded(20000)) << "Exit did not end the program in the middle of the batch";
  EXPECT_EQ(0u, run.ExitCode());
  EXPECT_EQ(1, db_->Row(shown->name)->level) << "a reset shown as done was not kept";
  EXPECT_EQ(350, db_->Row("Late" + std::to_string(kLateCharacters - 1))->level) << "the batch went on after Exit";
}

TEST_F(DorrowWindowPg, AResetWhoseCommitFailsIsNotShownAsDone) {
  DorrowRun run(ConfigText("MeridalPg", kPgUser, kPgPassword, "300", "0", "0"));
  run.Start();
  // Aldren, Corvin and Elwin qualify; the database refuses to commit Elwin's reset, and with it the rest of its
  // group.
  db_->RefuseCommitsOf("Elwin");
  Click(run.autoreset);  // posted: the failing tick's box opens inside the click
  HWND box = run.ErrorBox();
  ASSERT_NE(nullptr, box);
  EXPECT_NE(std::string::npos, MessageBoxText(box).find("commit refused")) << MessageBoxText(box);
  EXPECT_EQ("Reset char: Elwin - unsuccesfull", run.LogLabel());
  EXPECT_EQ(300, db_->Row("Elwin")->level);
  PressButton(box, IDOK);
  ASSERT_TRUE(WaitUntil([&] { return run.BoxCount() == 0; }, 5000));
}

}  // namespace
