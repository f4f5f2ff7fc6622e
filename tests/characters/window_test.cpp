// Dorrow.exe driven through its windows against the SQLite data source "Meridal".
#include <gtest/gtest.h>

#include <functional>

#include "benchclock.h"
#include "dorrowrun.h"
#include "files.h"
#include "fixture.h"
#include "handled.h"
#include "menuids.h"
#include "paths.h"
#include "responsiveness.h"
#include "windriver.h"

using namespace windriver;

namespace {

// Each test gets its own SQLite game database, emplaced in SetUp, and reads rows back through db_
// to compare the table with what the window shows and did.
class DorrowWindow : public ::testing::Test {
 protected:
  // SetUp runs before the test body, so the standard characters are already in the table when the
  // test builds its DorrowRun and the program does its first load.
  void SetUp() override {
    db_.emplace(Engine::Sqlite);
    db_->Create(StandardRows());
  }
  std::optional<GameDb> db_;
};

// Reads entries 0 to ComboCount-1 in order, so comparing with kSortedNames checks both the names
// and their order; an empty combo gives an empty vector.
std::vector<std::string> ComboEntries(HWND combo) {
  std::vector<std::string> entries;
  for (int i = 0; i < ComboCount(combo); ++i) entries.push_back(ComboItem(combo, i));
  return entries;
}

// Reads the Level key of the AutoReset section from the run's Data\Config.cfg; a missing file or
// key yields the empty default, so a test sees "" rather than a stale value.
std::string LevelInFile(const DorrowRun& run) {
  char value[64] = {};
  GetPrivateProfileStringA("AutoReset", "Level", "", value, sizeof value, (run.folder() / "Data\\Config.cfg").c_str());
  return value;
}

// The order the combo is expected to show. "dhalia" sits between Corvin and Elwin, so the list is
// sorted without regard to letter case: by plain byte order, lowercase 'd' (0x64) would come after
// 'O' (0x4F) and land last.
const std::vector<std::string> kSortedNames = {"Aldren", "Corvin", "dhalia", "Elwin", "Faro", "O'Brien"};

TEST_F(DorrowWindow, FirstLoadListsEveryNameSortedAndWritesTheHeader) {
  DorrowRun run(ConfigText("Meridal", "", ""));
  run.Start();
  EXPECT_EQ(kSortedNames, ComboEntries(run.combo));
  EXPECT_EQ("Reading...OK", run.Status());
  // The grid starts with the tab-separated header even before any character is chosen.
  EXPECT_EQ(0u, run.Grid().find("AccountID\tLevel\tMoney\tClass\tMap")) << run.Grid();
  // The single-reset button stays hidden until an entry of the list is selected.
  EXPECT_FALSE(IsVisible(run.resetOne));
  EXPECT_EQ("START", run.AutoresetCaption());
  EXPECT_EQ("Stopped", run.StateLabel());
  EXPECT_EQ("Select char", GetText(run.combo));
  // Reading the list again replaces it and keeps the chosen character.
  run.ClickAndWait(run.refresh);
  EXPECT_EQ("Select char", GetText(run.combo));
  // Index 1 in kSortedNames is Corvin.
  ComboSelect(run.combo, 1);
  ASSERT_TRUE(WaitUntil([&] { return IsVisible(run.resetOne); }, 5000));
  // Bryn sorts in at index 1 after the refresh, ahead of Corvin, so the check below shows that the
  // selection follows the name rather than the old index.
  db_->Insert({"Bryn", "acc09", 10});
  run.ClickAndWait(run.refresh);
  EXPECT_EQ((std::vector<std::string>{"Aldren", "Bryn", "Corvin", "dhalia", "Elwin", "Faro", "O'Brien"}),
            ComboEntries(run.combo));
  EXPECT_EQ("Corvin", ComboItem(run.combo, ComboSelected(run.combo)));
  EXPECT_TRUE(IsVisible(run.resetOne));
  EXPECT_EQ("Reading...OK", run.Status());
  EXPECT_EQ(0, run.BoxCount());
}

TEST_F(DorrowWindow, AnEmptyTableLeavesTheListEmpty) {
  // Create({}) replaces the standard rows with none, and a load that finds no rows reports
  // "Reading FAIL" instead of "Reading...OK".
  db_->Create({});
  DorrowRun run(ConfigText("Meridal", "", ""));
  run.Start();
  EXPECT_EQ(0, ComboCount(run.combo));
  EXPECT_EQ("Reading FAIL", run.Status());
}

TEST_F(DorrowWindow, ABadDataSourceShowsTheDriversErrorTakesTheSplashAwayAndLoadsOnTheNextShow) {
  DorrowRun run(ConfigText("NoSuchSource", "sa", "Pa55word"));
  run.Start(false);
  HWND box = run.ErrorBox();
  ASSERT_NE(nullptr, box);
  std::string text = MessageBoxText(box);
  EXPECT_NE(std::string::npos, text.find("IM002")) << text;  // the driver manager's "data source not found"
  // The password from the config must never appear in the error box text.
  EXPECT_EQ(std::string::npos, text.find("Pa55word")) << text;
  EXPECT_FALSE(run.SplashVisible());
  // The failed load leaves the status line at its reading text, and the grid never gets its
  // header.
  EXPECT_EQ("Reading account info...", run.Status());
  EXPECT_EQ(std::string::npos, run.Grid().find("AccountID"));
  PressButton(box, IDOK);
  ASSERT_TRUE(WaitUntil([&] { return run.BoxCount() == 0; }, 5000));

  // The operator puts the data source right; showing the window again runs the whole load.
  testkit::WriteFile(run.folder() / "Data\\Config.cfg", ConfigText("Meridal", "", ""));
  // Hiding and then showing the window through its menu makes the program run the whole load again
  // with the config file as it now stands.
  run.Menu(kMenuHide);
  EXPECT_FALSE(IsVisible(run.main));
  run.Menu(kMenuShow);
  ASSERT_TRUE(WaitUntil([&] { return run.Grid().find("AccountID") != std::string::npos; }, 10000));
  EXPECT_TRUE(IsVisible(run.main));
  EXPECT_EQ(kSortedNames, ComboEntries(run.combo));
  EXPECT_EQ("Reading...OK", run.Status());
  EXPECT_FALSE(run.SplashVisible());
}

TEST_F(DorrowWindow, QuickInfoAndResetOfOneCharacterWithAnApostrophe) {
  DorrowRun run(ConfigText("Meridal", "", ""));
  run.Start();
  // Index 5 is O'Brien, whose apostrophe the lookup and the reset must carry through.
  ComboSelect(run.combo, 5);  // O'Brien
  ASSERT_TRUE(WaitUntil([&] { return IsVisible(run.resetOne); }, 5000));
  // 2147483647 is the largest 32-bit signed value, shown unchanged in the Money column.
  EXPECT_NE(std::string::npos, run.Grid().find("\r\nacc02\t120\t2147483647\tSpellblade\tShadow Court")) << run.Grid();
  // Only O'Brien's level and experience change; money stays at 2147483647, and Aldren stays at
  // 350.
  run.ClickAndWait(run.resetOne);
  EXPECT_NE(std::string::npos, run.Grid().find("\r\nacc02\t1\t2147483647\t")) << run.Grid();
  CharacterRow row = *db_->Row("O'Brien");
  EXPECT_EQ(1, row.level);
  EXPECT_EQ(0, row.experience);
  EXPECT_EQ(350, db_->Row("Aldren")->level);

  // Typing so that no entry is selected hides the button again.
  ComboType(run.combo, "O'Bri");
  EXPECT_TRUE(WaitUntil([&] { return !IsVisible(run.resetOne); }, 5000));
  // A map number that the table leaves empty cannot be shown.
  ComboSelect(run.combo, 2);  // dhalia
  HWND box = run.ErrorBox();
  ASSERT_NE(nullptr, box);
  EXPECT_EQ("'' is not a valid integer value", MessageBoxText(box));
  PressButton(box, IDOK);
  EXPECT_NE(std::string::npos, run.Grid().find("\r\nacc04\t15\t500\tMage\t")) << run.Grid();
}

TEST_F(DorrowWindow, ALookupThatFailsEmptiesTheQuickInfoRow) {
  // 5000000000 is more than 2147483647, so reading Rich's money as a 32-bit value fails.
  db_->Insert({"Rich", "acc10", 400, 10, 5000000000LL});
  DorrowRun run(ConfigText("Meridal", "", ""));
  run.Start();
  ComboSelect(run.combo, 0);  // Aldren
  ASSERT_TRUE(WaitUntil([&] { return run.Grid().find("\r\nacc01\t350\t5000\t") != std::string::npos; }, 5000))
      << run.Grid();
  ComboSelect(run.combo, 6);  // Rich, whose money does not fit 32 bits
  HWND box = run.ErrorBox();
  ASSERT_NE(nullptr, box);
  // The box names the value that would not fit, while the combo text keeps the chosen name.
  EXPECT_NE(std::string::npos, MessageBoxText(box).find("5000000000")) << MessageBoxText(box);
  EXPECT_EQ("Rich", GetText(run.combo));
  // The failed lookup leaves the header and an empty row of five columns, four tabs, rather than
  // Aldren's earlier values.
  EXPECT_EQ("AccountID\tLevel\tMoney\tClass\tMap\r\n\t\t\t\t", run.Grid());
  PressButton(box, IDOK);
  ASSERT_TRUE(WaitUntil([&] { return run.BoxCount() == 0; }, 5000));
}

TEST_F(DorrowWindow, SearchFindsANameInOtherLetterCase) {
  DorrowRun run(ConfigText("Meridal", "", ""));
  run.Start();
  // The click into the search field removes its hint text, leaving it empty before the test types.
  PostMessageA(run.searchEdit, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  PostMessageA(run.searchEdit, WM_LBUTTONUP, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return GetText(run.searchEdit).empty(); }, 5000)) << "the hint stays";
  SetEditText(run.searchEdit, "CORVIN");
  run.ClickAndWait(run.search);
  // A search typed in capitals still finds Corvin, and the status begins with the success text
  // followed by a timing.
  EXPECT_EQ(0u, run.Status().find("Search - succesfull.Search time: ")) << run.Status();
  EXPECT_EQ("Corvin", ComboItem(run.combo, ComboSelected(run.combo)));
  EXPECT_NE(std::string::npos, run.Grid().find("\r\nacc03\t400\t999\t2\tErrorMap :)")) << run.Grid();
  SetEditText(run.searchEdit, "o'bRIEN");
  run.ClickAndWait(run.search);
  EXPECT_EQ(0u, run.Status().find("Search - succesfull.Search time: ")) << run.Status();
  EXPECT_EQ("O'Brien", ComboItem(run.combo, ComboSelected(run.combo)));
  SetEditText(run.searchEdit, "Nobody");
  run.ClickAndWait(run.search);
  // A name that matches nobody gives the no-records text, with its timing after it.
  EXPECT_EQ(0u, run.Status().find("No records found.Search time: ")) << run.Status();
}

TEST_F(DorrowWindow, SearchLooksInTheListAndReadsItAgainOnlyForANameNotThere) {
  DorrowRun run(ConfigText("Meridal", "", ""));
  run.Start();
  // Bryn is inserted after the first load, so the list does not yet hold it.
  db_->Insert({"Bryn", "acc09", 10, 0, 77, 16, 2});
  SetEditText(run.searchEdit, "corvin");
  run.ClickAndWait(run.search);
  EXPECT_EQ(0u, run.Status().find("Search - succesfull.Search time: ")) << run.Status();
  EXPECT_EQ("Corvin", ComboItem(run.combo, ComboSelected(run.combo)));
  // Corvin is already in the list, so the count stays at 6: the list was not read again.
  EXPECT_EQ(6, ComboCount(run.combo)) << "the list was read again for a name it holds";
  // A character created since the list was read is found too.
  SetEditText(run.searchEdit, "bryn");
  // Bryn is missing from the list, so the search reads the list again; the count goes from 6 to 7
  // and Bryn's quick info fills the grid.
  run.ClickAndWait(run.search);
  EXPECT_EQ(0u, run.Status().find("Search - succesfull.Search time: ")) << run.Status();
  EXPECT_EQ("Bryn", ComboItem(run.combo, ComboSelected(run.combo)));
  EXPECT_EQ(7, ComboCount(run.combo));
  EXPECT_NE(std::string::npos, run.Grid().find("\r\nacc09\t10\t77\tKnight\tFrostvale")) << run.Grid();
}

// A reading of the list that fails (the table is away) says so in its box and leaves the status line as it was,
// by the refresh and by a search for a name the list does not hold, which reads the list again.
TEST_F(DorrowWindow, AListReadingThatFailsPutsTheStatusLineBack) {
  DorrowRun run(ConfigText("Meridal", "", ""));
  run.Start();
  // Renaming the table makes every reading of it fail with SQLite's "no such table", while the
  // program still runs.
  db_->Exec("ALTER TABLE Character RENAME TO CharacterAway");
  const struct {
    const char* name;
    std::function<void()> ask;
  } roads[] = {
      {"refresh", [&] { Click(run.refresh); }},
      {"search",
       [&] {
         SetEditText(run.searchEdit, "bryn");
         Click(run.search);
       }},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.name);
    // Checked at the start of each road, so the second road also proves the first one left the
    // status line as it was.
    ASSERT_EQ("Reading...OK", run.Status());
    road.ask();
    HWND box = run.ErrorBox();
    ASSERT_NE(nullptr, box);
    EXPECT_NE(std::string::npos, MessageBoxText(box).find("no such table")) << MessageBoxText(box);
    PressButton(box, IDOK);
    // Waits both for the box to go and for the controls to be on again, so the next road starts
    // only after the first has ended.
    ASSERT_TRUE(WaitUntil([&] { return run.BoxCount() == 0 && run.OperationControlsOn(); }, 10000));
    EXPECT_EQ("Reading...OK", run.Status());
    // The failed reading leaves the six names already in the list.
    EXPECT_EQ(6, ComboCount(run.combo));
  }
}

// A search with an empty field in a long list: the window answers while it looks, and finds nothing unless a
// character bears the empty name.
TEST_F(DorrowWindow, AnEmptySearchInALongListLeavesTheWindowAnswering) {
  // Adds 200000 rows named Many1 to Many200000 in a single statement; together with the six
  // standard rows, that gives the 200006 entries checked below.
  db_->Exec(
      "INSERT INTO Character (Name, AccountID, cLevel, Experience, Money, Class, MapNumber, pkLevel, pkTime) "
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) "
      "SELECT 'Many' || i, 'acc', 10, 0, 0, 0, 0, 3, 0 FROM n");
  DorrowRun run(ConfigText("Meridal", "", ""));
  // The load of such a long list can take a while, so the test waits up to 120 s for the header
  // and the controls.
  ASSERT_NO_FATAL_FAILURE(run.Start(false));
  ASSERT_TRUE(WaitUntil([&] { return run.Grid().find("AccountID") == 0 && run.OperationControlsOn(); }, 120000))
      << run.Status();
  // The probe records how long the window goes without answering, so the search's effect on
  // responsiveness can be measured.
  benchprobe::Responsiveness probe(run.main);
  SetEditText(run.searchEdit, "");
  const double asked = benchprobe::Now();
  Click(run.search);
  ASSERT_TRUE(run.WaitStatusStartsWith("No records found.Search time: ", 120000)) << run.Status();
  ASSERT_TRUE(WaitUntil([&] { return run.OperationControlsOn(); }, 120000));
  // Between the click and the end of the search, the window never stayed unanswered for 2 s or
  // more.
  EXPECT_GT(2.0, probe.LongestBetween(asked, benchprobe::Now()));
  EXPECT_EQ(200006, ComboCount(run.combo));

  // A character with the empty name sorts first, at index 0, so a search for the empty name now
  // finds and selects it.
  db_->Insert({""});
  SetEditText(run.searchEdit, "");
  run.ClickAndWait(run.search);
  EXPECT_EQ(0u, run.Status().find("Search - succesfull.Search time: ")) << run.Status();
  EXPECT_EQ(0, ComboSelected(run.combo));
  EXPECT_EQ("", ComboItem(run.combo, 0));
}

TEST_F(DorrowWindow, QuickInfoOfACharacterDeletedSinceTheListWasReadEmptiesTheRowAndSaysSo) {
  DorrowRun run(ConfigText("Meridal", "", ""));
  run.Start();
  // The grid after a lookup that found nothing: the header, then an empty row of five columns.
  const std::string emptyRow = "AccountID\tLevel\tMoney\tClass\tMap\r\n\t\t\t\t";
  // Every road to the quick info, each after a character still there was shown: choosing the name, the reset
  // of the chosen character, and the search, which finds the name in the list.
  struct Road {
    const char* deleted;
    // Index in kSortedNames shown before the deletion: 1 is Corvin and 4 is Faro, so the reset
    // road resets the very character it just deleted.
    int shownFirst;
    std::function<void()> take;
  };
  const Road roads[] = {
      {"Aldren", 1, [&] { ComboSelect(run.combo, 0); }},
      {"Faro", 4, [&] { run.ClickAndWait(run.resetOne); }},
      {"Elwin", 1,
       [&] {
         SetEditText(run.searchEdit, "ELWIN");
         run.ClickAndWait(run.search);
       }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.deleted);
    // A character still in the table is shown first, so an emptied grid afterwards can only come
    // from the road taken.
    ComboSelect(run.combo, road.shownFirst);
    ASSERT_TRUE(WaitUntil([&] { return IsVisible(run.resetOne) && run.Grid() != emptyRow; }, 5000)) << run.Grid();
    db_->Exec(std::string("DELETE FROM Character WHERE Name = '") + road.deleted + "'");
    road.take();
    const std::string said = std::string("Char not found: ") + road.deleted;
    ASSERT_TRUE(run.WaitStatus(said)) << run.Status();
    EXPECT_EQ(emptyRow, run.Grid());
    EXPECT_FALSE(IsVisible(run.resetOne));
    // Once the window has answered this message, anything it would have done with the road's
    // messages is done, so a box count of 0 means no box came.
    ASSERT_TRUE(SendAndWait(run.main, WM_NULL, 0, 0, 5000));
    EXPECT_EQ(0, run.BoxCount());
  }
  // None of the roads read the list again, so the three deleted names are still among its six
  // entries.
  EXPECT_EQ(6, ComboCount(run.combo));
}

TEST_F(DorrowWindow, BatchResetGoesOnPastARowThatFails) {
  // With Corvin's updates refused, the batch meets a row that fails in the middle of the table.
  db_->RefuseUpdatesOf("Corvin");
  DorrowRun run(ConfigText("Meridal", "", ""));
  run.Start();
  // With threshold 300: Aldren (350) and Elwin (300) are reset to 1, so a level equal to the
  // threshold counts; Faro (299) and O'Brien (120) stay below it; Corvin (400) stays, refused.
  SetEditText(run.levelEdit, "300");
  run.ClickAndWait(run.resetChars);
  EXPECT_EQ(1, db_->Row("Aldren")->level);
  EXPECT_EQ(1, db_->Row("Elwin")->level);
  EXPECT_EQ(400, db_->Row("Corvin")->level);
  EXPECT_EQ(299, db_->Row("Faro")->level);
  EXPECT_EQ(120, db_->Row("O'Brien")->level);
  EXPECT_EQ(0, db_->Row("Aldren")->experience);
  EXPECT_EQ(0u, run.Status().find("Reset char: ")) << run.Status();
  // The button is enabled again after the batch, and the refused row gives no box.
  EXPECT_TRUE(IsEnabled(run.resetChars));
  EXPECT_EQ(0, run.BoxCount());

  // The single reset of the refused character says so and shows the row as it stays.
  ComboSelect(run.combo, 1);  // Corvin
  ASSERT_TRUE(WaitUntil([&] { return IsVisible(run.resetOne); }, 5000));
  run.ClickAndWait(run.resetOne);
  EXPECT_EQ("Reset character - FAIL ", run.Status());
  EXPECT_NE(std::string::npos, run.Grid().find("\r\nacc03\t400\t")) << run.Grid();
  // Typing part of a name leaves no entry selected, so the button hides, and clicking it then only
  // asks for a character.
  ComboType(run.combo, "Corv");
  ASSERT_TRUE(WaitUntil([&] { return !IsVisible(run.resetOne); }, 5000));
  run.ClickAndWait(run.resetOne);
  EXPECT_EQ("Please select character!!!", run.Status());

  // A threshold that is not a number ends in a conversion box naming the text.
  SetEditText(run.levelEdit, "many");
  Click(run.resetChars);
  HWND box = run.ErrorBox();
  ASSERT_NE(nullptr, box);
  EXPECT_EQ("'many' is not a valid integer value", MessageBoxText(box));
  PressButton(box, IDOK);
}

TEST_F(DorrowWindow, BatchResetLeavesALevelBeyond32BitsAndSaysSo) {
  // 2147483648 is one more than the largest 32-bit signed value.
  db_->Insert({"Giant", "acc11", 2147483648LL, 10, 5000});  // the last row the batch reads
  DorrowRun run(ConfigText("Meridal", "", ""));
  run.Start();
  // Every row but Giant's is expected at level 1 with 0 experience, so the batch goes on past
  // Giant and leaves only that row as it was.
  std::vector<CharacterRow> expected = db_->Table();
  for (CharacterRow& row : expected) {
    if (row.name == "Giant") continue;
    row.level = 1;
    row.experience = 0;
  }
  run.ClickAndWait(run.resetChars);  // threshold 0: every character
  EXPECT_EQ("Not reset, value beyond 32 bits: Giant (cLevel 2147483648)", run.Status());
  EXPECT_EQ(expected, db_->Table());
  EXPECT_EQ(0, run.BoxCount());
}

TEST_F(DorrowWindow, AutoResetChargesMoneyAndResetsPlayerKillState) {
  // The config asks for level 300, 1000 gold and the player-kill reset, as the checks below bear
  // out.
  DorrowRun run(ConfigText("Meridal", "", "", "300", "1000", "1"));
  run.Start();
  db_->Exec("UPDATE Character SET Money = 1000 WHERE Name = 'Aldren'");
  run.ClickAndWait(run.autoreset);
  EXPECT_EQ("STOP", run.AutoresetCaption());
  EXPECT_EQ("Running", run.StateLabel());
  EXPECT_EQ(0u, run.Status().find("Autoreset start: ")) << run.Status();
  CharacterRow aldren = *db_->Row("Aldren"), corvin = *db_->Row("Corvin"), elwin = *db_->Row("Elwin");
  EXPECT_EQ(1, aldren.level);
  // Aldren pays exactly 1000 and drops to 0; Corvin with 999 and Elwin with 0 cannot pay, so both
  // keep their levels.
  EXPECT_EQ(0, aldren.money);
  EXPECT_EQ(400, corvin.level) << "999 does not pay 1000";
  EXPECT_EQ(300, elwin.level) << "0 does not pay 1000";
  EXPECT_EQ(3, aldren.pkLevel);
  EXPECT_EQ(-100, aldren.pkTime);
  // Corvin's player-kill state is cleared although his level was not reset, so clearing does not
  // depend on the level reset, while O'Brien's 0 pkTime stays.
  EXPECT_EQ(3, corvin.pkLevel);
  EXPECT_EQ(-100, corvin.pkTime);
  EXPECT_EQ(0, db_->Row("O'Brien")->pkTime);
  EXPECT_EQ("Reset char: Aldren - succesfull", run.LogLabel());

  // A tick of the timer reads the table afresh.
  db_->Exec("UPDATE Character SET Money = 1500 WHERE Name = 'Corvin'");
  run.TimerTick();
  EXPECT_EQ(1, db_->Row("Corvin")->level);
  // Corvin now pays: 1500 - 1000 leaves 500.
  EXPECT_EQ(500, db_->Row("Corvin")->money);
  EXPECT_EQ("Time to next check: about 30 sec.", run.Status());

  run.Menu(kMenuStopAutoreset);
  EXPECT_EQ("START", run.AutoresetCaption());
  EXPECT_EQ("Stopped", run.StateLabel());
  EXPECT_EQ(0u, run.Status().find("Autoreset stoped: ")) << run.Status();
  db_->Exec("UPDATE Character SET cLevel = 380, Money = 5000 WHERE Name = 'Corvin'");
  run.TimerTick();  // a stopped timer does not tick
  EXPECT_EQ(380, db_->Row("Corvin")->level);
  // Running the cycle again checks at once: Corvin, set to 380 with 5000 gold while stopped, is
  // reset without a tick.
  run.Menu(kMenuRunAutoreset);
  EXPECT_EQ("STOP", run.AutoresetCaption());
  EXPECT_EQ(1, db_->Row("Corvin")->level);
}

TEST_F(DorrowWindow, AutoResetAtLevel300WithoutMoneyAndWithoutPlayerKillReset) {
  DorrowRun run(ConfigText("Meridal", "", "", "300", "0", "0"));
  run.Start();
  run.ClickAndWait(run.autoreset);
  CharacterRow elwin = *db_->Row("Elwin");
  EXPECT_EQ(1, elwin.level);
  // With no gold required, Elwin's 0 money is enough and stays 0.
  EXPECT_EQ(0, elwin.money);
  EXPECT_EQ(1, db_->Row("Aldren")->pkLevel);
  // The player-kill reset is off, so Aldren keeps pkLevel 1 and pkTime 600.
  EXPECT_EQ(600, db_->Row("Aldren")->pkTime);
  EXPECT_EQ(299, db_->Row("Faro")->level);
}

TEST_F(DorrowWindow, AutoResetLeavesMoneyThatWouldNotFitAndSaysSo) {
  // A requirement below zero only comes from a hand-edited file: it is a credit.
  DorrowRun run(ConfigText("Meridal", "", "", "100", "-1", "0"));
  run.Start();
  // Before the cycle starts, a tick changes nothing: Aldren stays at 350.
  run.TimerTick();  // stopped: no tick
  EXPECT_EQ(350, db_->Row("Aldren")->level);
  run.ClickAndWait(run.autoreset);
  // The start's own text replaces the first tick's closing text; the timer's next tick shows it.
  run.TimerTick();
  // A -1 charge adds 1: O'Brien at 2147483647 would reach 2147483648, so he is left at level 120
  // and named.
  EXPECT_EQ("Not reset, money would leave its range: O'Brien. Time to next check: about 30 sec.", run.Status());
  CharacterRow brien = *db_->Row("O'Brien");
  EXPECT_EQ(120, brien.level);
  EXPECT_EQ(2147483647, brien.money);
  // Corvin's 999 becomes 1000 with his level reset, and Faro ends at 1000001, both within range.
  EXPECT_EQ(1, db_->Row("Corvin")->level);
  EXPECT_EQ(1000, db_->Row("Corvin")->money);
  EXPECT_EQ(1000001, db_->Row("Faro")->money);
}

TEST_F(DorrowWindow, TheLogLineIsTheLastResetOfTheTickAlsoWhenTheTickFails) {
  // Setting dhalia's pkLevel to 1 makes clearing her player-kill state an update, which the
  // refusal then makes fail.
  db_->Exec("UPDATE Character SET pkLevel = 1 WHERE Name = 'dhalia'");
  db_->RefuseUpdatesOf("dhalia");
  DorrowRun run(ConfigText("Meridal", "", "", "300", "0", "1"));
  run.Start();
  // Rows come as stored: Aldren, O'Brien, Corvin, dhalia, Elwin, Faro. Clearing dhalia's player-kill state
  // fails and ends the first tick after Corvin's reset.
  Click(run.autoreset);  // posted: the failing tick's box opens inside the click
  HWND box = run.ErrorBox();
  ASSERT_NE(nullptr, box);
  // The log line keeps the last reset that worked before the failure, Corvin's, and Elwin after
  // dhalia was never reached.
  EXPECT_EQ("Reset char: Corvin - succesfull", run.LogLabel());
  EXPECT_EQ(1, db_->Row("Aldren")->level);
  EXPECT_EQ(1, db_->Row("Corvin")->level);
  EXPECT_EQ(300, db_->Row("Elwin")->level) << "a row after the failure was visited";
  PressButton(box, IDOK);
  ASSERT_TRUE(WaitUntil([&] { return run.BoxCount() == 0; }, 5000));
  // Once the box is closed, the status line still shows the start text.
  EXPECT_EQ(0u, run.Status().find("Autoreset start: ")) << run.Status();

  // A tick whose rows cannot be read leaves the line and the status line as they were.
  db_->Exec("ALTER TABLE Character RENAME TO CharacterAway");
  // With the table renamed, the tick cannot read its rows; its box comes while the log and status
  // lines stay as they were.
  run.TimerTick(false);
  box = run.ErrorBox();
  ASSERT_NE(nullptr, box);
  EXPECT_EQ("Reset char: Corvin - succesfull", run.LogLabel());
  EXPECT_EQ(0u, run.Status().find("Autoreset start: ")) << run.Status();
  PressButton(box, IDOK);
  ASSERT_TRUE(WaitUntil([&] { return run.BoxCount() == 0; }, 5000));
  db_->Exec("ALTER TABLE CharacterAway RENAME TO Character");
  // The refusal goes, so the next tick can clear dhalia's state and reach Elwin.
  db_->Exec("DROP TRIGGER refuse_dhalia");

  // A whole tick: its last reset, then the closing status text.
  run.TimerTick();
  // Aldren and Corvin are already at level 1, so Elwin, at 300, is the only reset left and becomes
  // the log line.
  EXPECT_EQ("Reset char: Elwin - succesfull", run.LogLabel());
  EXPECT_EQ("Time to next check: about 30 sec.", run.Status());
  EXPECT_EQ(1, db_->Row("Elwin")->level);
  EXPECT_EQ(-100, db_->Row("dhalia")->pkTime);
  // Nobody left to reset: the line is emptied.
  run.TimerTick();
  EXPECT_EQ("", run.LogLabel());
  EXPECT_EQ("Time to next check: about 30 sec.", run.Status());
  EXPECT_EQ(0, run.BoxCount());
}

TEST_F(DorrowWindow, TheStatusLineCountsTheCharactersLeftAloneBeforeNamingThem) {
  for (int i = 0; i < 5; ++i)
    db_->Insert({"Giant" + std::to_string(i), "acc2" + std::to_string(i), 2147483648LL + i, 10, 5000});
  // A requirement below zero (a hand-edited file) leaves O'Brien's money out of range as well.
  DorrowRun run(ConfigText("Meridal", "", "", "100", "-1", "0"));
  run.Start();
  run.ClickAndWait(run.autoreset);
  // The start's own text replaces the first tick's closing text; the timer's next tick shows it.
  run.TimerTick();
  // Five characters are counted, the first three are named with their levels, and the other two
  // are summed up as "and 2 more", followed by the money part and the closing text.
  EXPECT_EQ(
      "5 not reset, value beyond 32 bits: Giant0 (cLevel 2147483648), Giant1 (cLevel 2147483649), Giant2 (cLevel "
      "2147483650) and 2 more. Not reset, money would leave its range: O'Brien. Time to next check: about 30 sec.",
      run.Status());
  // Giant0 keeps its level, while Aldren below 100 is still reset.
  EXPECT_EQ(2147483648LL, db_->Row("Giant0")->level);
  EXPECT_EQ(1, db_->Row("Aldren")->level);
}

TEST_F(DorrowWindow, TicksGoOnWhileAnErrorBoxWaitsAndTheirFailuresShowInTheWindow) {
  DorrowRun run(ConfigText("Meridal", "", "", "300", "0", "0"));
  run.Start();
  db_->Exec("ALTER TABLE Character RENAME TO CharacterAway");
  Click(run.autoreset);  // posted: the failing first tick's box opens inside the click
  HWND box = run.ErrorBox();
  ASSERT_NE(nullptr, box);
  // The box text names the table that could not be read.
  EXPECT_NE(std::string::npos, MessageBoxText(box).find("Character")) << MessageBoxText(box);
  ASSERT_TRUE(WaitUntil([&] { return run.AutoresetCaption() == "STOP"; }, 5000));

  // Nobody comes to press OK. The next tick fails too: the window says so, and no second box comes.
  run.TimerTick();
  // The failing tick adds no second box; its failure goes to both the status line and the log
  // line, naming the table.
  EXPECT_EQ(1, run.BoxCount());
  EXPECT_EQ(0u, run.Status().find("Autoreset check failed: ")) << run.Status();
  EXPECT_NE(std::string::npos, run.Status().find("Character")) << run.Status();
  EXPECT_EQ(0u, run.LogLabel().find("Autoreset check failed: ")) << run.LogLabel();

  // The database is back: the next tick resets, with the first box still open.
  db_->Exec("ALTER TABLE CharacterAway RENAME TO Character");
  run.TimerTick();
  // A tick works while the first box is still open, and the cycle keeps running after OK.
  EXPECT_EQ(1, db_->Row("Aldren")->level);
  EXPECT_EQ(1, db_->Row("Elwin")->level);
  EXPECT_EQ("Time to next check: about 30 sec.", run.Status());
  EXPECT_EQ(1, run.BoxCount());
  PressButton(box, IDOK);
  ASSERT_TRUE(WaitUntil([&] { return run.BoxCount() == 0; }, 5000));
  EXPECT_EQ("STOP", run.AutoresetCaption());
}

TEST_F(DorrowWindow, OptionsAcceptOneTo350AndRefuseTheRest) {
  DorrowRun run(ConfigText("Meridal", "", ""));
  run.Start();
  Click(run.option);
  HWND options = WaitForVisibleWindow(run.pid(), "Autoreset option", "TForm2", 5000);
  ASSERT_NE(nullptr, options);
  HWND level = ChildByText(options, "300", "Edit");
  HWND gold = ChildByText(options, "0", "Edit");
  HWND apply = ChildByText(options, "Apply", "Button");
  HWND pk = ChildByText(options, "PK reset", "Button");
  ASSERT_TRUE(level && gold && apply && pk);
  EXPECT_TRUE(IsChecked(pk));

  struct Case {
    const char* level;
    const char* gold;
  } refused[] = {{"0", "0"}, {"351", "0"}, {"-5", "0"}, {"300", "-1"}};
  for (const Case& c : refused) {
    SetEditText(level, c.level);
    SetEditText(gold, c.gold);
    Click(apply);
    HWND box = FindMessageBox(run.pid(), "ERROR", 5000);
    ASSERT_NE(nullptr, box) << c.level << " / " << c.gold;
    EXPECT_EQ("Incorect data.Level must be 1 - 350 and Gold >= 0", MessageBoxText(box));
    PressButton(box, IDOK);
    ASSERT_TRUE(WaitUntil([&] { return run.BoxCount() == 0; }, 5000));
    EXPECT_TRUE(IsVisible(options));
    // After a refusal the window stays open and keeps what was typed.
    EXPECT_EQ(c.level, GetText(level)) << "the typed value is kept";
    EXPECT_EQ(c.gold, GetText(gold));
  }
  // No refused value reached the file, so it still holds the 300 it started with.
  EXPECT_EQ("300", LevelInFile(run)) << "a refused value was written";

  // 1 and 350, the bounds of the range, are each accepted, close the window and go into the file.
  for (const char* accepted : {"1", "350"}) {
    // An accepted value closes the options window, so it is opened again for the next value.
    if (!IsVisible(options)) Click(run.option);
    ASSERT_TRUE(WaitUntil([&] { return IsVisible(options); }, 5000));
    SetEditText(level, accepted);
    SetEditText(gold, "0");
    Click(apply);
    ASSERT_TRUE(WaitUntil([&] { return !IsVisible(options); }, 5000)) << accepted;
    EXPECT_EQ(accepted, LevelInFile(run));
  }
  // Cancel keeps nothing typed; the next opening shows the settings.
  Click(run.option);
  ASSERT_TRUE(WaitUntil([&] { return IsVisible(options); }, 5000));
  EXPECT_EQ("350", GetText(level));
  SetEditText(level, "7");
  Click(ChildByText(options, "Cancel", "Button"));
  ASSERT_TRUE(WaitUntil([&] { return !IsVisible(options); }, 5000));
  EXPECT_EQ("350", LevelInFile(run));
  // The options take effect at the next tick: level 350 passes Elwin's 300 by.
  run.ClickAndWait(run.autoreset);
  // At 350, Aldren (350) and Corvin (400) are reset, while Elwin at 300 is now below the
  // threshold.
  EXPECT_EQ(1, db_->Row("Aldren")->level);
  EXPECT_EQ(1, db_->Row("Corvin")->level);
  EXPECT_EQ(300, db_->Row("Elwin")->level);
}

TEST_F(DorrowWindow, CloseHidesExitEnds) {
  DorrowRun run(ConfigText("Meridal", "", ""));
  run.Start();
  // The tool window style keeps the application window off the taskbar.
  HWND app = FindWindowOf(run.pid(), "Dorrow", "WinkitApplication");
  ASSERT_NE(nullptr, app);
  EXPECT_NE(0, GetWindowLongA(app, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) << "the tool would get a taskbar button";

  run.ClickAndWait(run.autoreset);
  // Closing the main window only hides it: the cycle and the process go on.
  Close(run.main);
  ASSERT_TRUE(WaitUntil([&] { return !IsVisible(run.main); }, 5000));
  EXPECT_TRUE(run.Running());
  // The icon's menu opens on a left or a right press and closes again.
  for (LPARAM press : {WM_LBUTTONDOWN, WM_RBUTTONDOWN}) {
    // The test sends the icon's message directly; "#32768" is the Windows class of a popup menu,
    // whose visibility shows that the menu opened.
    Post(run.main, WM_TRAYICON, 100, press);
    EXPECT_TRUE(WaitUntil(
        [&] {
          return FindWindowOf(run.pid(), "", "#32768") != nullptr && IsVisible(FindWindowOf(run.pid(), "", "#32768"));
        },
        5000));
    CancelMenu(run.main);
    EXPECT_TRUE(WaitUntil(
        [&] {
          HWND m = FindWindowOf(run.pid(), "", "#32768");
          return !m || !IsVisible(m);
        },
        5000));
  }
  run.Menu(kMenuShow);
  EXPECT_TRUE(IsVisible(run.main));
  EXPECT_EQ("STOP", run.AutoresetCaption()) << "the cycle went on while hidden";

  // The credits window is modal, so the command is posted and does not block the test.
  Post(run.main, WM_COMMAND, kMenuAbout, 0);  // modal: posted
  HWND credits = WaitForVisibleWindow(run.pid(), "Credits", "TCredits", 5000);
  ASSERT_NE(nullptr, credits);
  EXPECT_NE(std::string::npos, GetText(ChildByClass(credits, "Edit")).find("Actual wersion: 0.7a"));
  Close(credits);
  ASSERT_TRUE(WaitUntil([&] { return !IsVisible(credits); }, 5000));

  // Exit ends the process with exit code 0.
  Post(run.main, WM_COMMAND, kMenuExit, 0);
  ASSERT_TRUE(run.WaitEnded(10000)) << "Exit did not end the program";
  EXPECT_EQ(0u, run.ExitCode());
}

TEST_F(DorrowWindow, LoggingOffEndsTheTool) {
  DorrowRun run(ConfigText("Meridal", "", ""));
  run.Start();
  // A log-off query ends the program on its own, without any further message from the test.
  Post(run.main, WM_QUERYENDSESSION, 0, 0);
  EXPECT_TRUE(run.WaitEnded(10000));
}

}  // namespace
