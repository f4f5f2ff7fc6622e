// The tool's statements and the auto-reset pass against SQLite and PostgreSQL through ODBC.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <utility>

#include <sqlext.h>

#include <fstream>
#include <sstream>

#include "autoreset.h"
#include "batchreset.h"
#include "characterdb.h"
#include "fixture.h"
#include "groupedwrites.h"
#include "paths.h"
#include "tempdir.h"

namespace {

// rows with the character of that name changed by change.
template <class Change>
std::vector<CharacterRow> With(std::vector<CharacterRow> rows, const std::string& name, Change change) {
  // Rows is taken by value, so the caller's vector is left alone. A NULL-name row is skipped even
  // when "" is asked for, while a row really named '' can match.
  for (CharacterRow& row : rows)
    if (!row.nullName && row.name == name) change(row);
  return rows;
}

// The expected row after a reset: the caller works out the money that is left, for example 5000
// charged 1000 gives 4000.
void ResetAndCharged(CharacterRow& row, long long money) {
  row.level = 1;
  row.experience = 0;
  row.money = money;
}

// What the tick writes when its player-kill reset is on.
void PlayerKillCleared(CharacterRow& row) {
  row.pkLevel = 3;
  row.pkTime = -100;
}

GroupedWrites::Statement ResetOf(const std::string& name) {
  // Wraps ResetWithCharge, with 7 as its last argument, as one statement that GroupedWrites can
  // run and run again.
  return [name](odbc::Command& c) { ResetWithCharge(c, name, 7); };
}

enum class Pass { Tick, Batch };

// Long enough that time never closes a group in these tests, so only the character count cuts
// them.
const std::chrono::hours kNoTimeLimit(1);
// The whole pass in one group, however long it takes on a busy machine.
const GroupLimits kOneGroup{1000000, kNoTimeLimit};

// The standard rows and more that qualify, one of them refused every update: several groups' worth.
std::vector<CharacterRow> RowsForGroups() {
  std::vector<CharacterRow> rows = StandardRows();
  // Gale (320), Ivo (305) and Jory (340) reach level 300 and Hild (10) does not, so three resets
  // join Aldren, Corvin and Elwin.
  rows.push_back({"Gale", "acc06", 320, 10, 50, 0, 0, 1, 600});
  rows.push_back({"Hild", "acc07", 10, 10, 60, 0, 0, 2, 600});
  rows.push_back({"Ivo", "acc08", 305, 10, 2000, 0, 0, 3, 0});
  rows.push_back({"Jory", "acc09", 340, 10, 70, 0, 0, 4, 0});
  return rows;
}

// What one pass showed, how often it let the window answer, and the table it left.
struct PassOutcome {
  std::vector<std::string> texts;
  // How many times the pass called back between two groups; 0 means the whole pass ran as one
  // group.
  int turns = 0;
  std::vector<CharacterRow> table;
};

// One pass over the table as it stands, level 300: the tick charging nothing (with the player-kill reset on, or
// off), or the batch. A tick that fails shows the failure as its last text.
PassOutcome RunPassOn(DataComponent& query, DataComponent& command, GameDb& db, Pass pass, GroupLimits limits,
                      const BetweenGroups& between = nullptr, bool pkReset = true) {
  PassOutcome out;
  auto show = [&out](const std::string& text) { out.texts.push_back(text); };
  // Counts every call and answers with between's verdict, or true when no between is given. A
  // false ends the pass after the group it has committed.
  auto turn = [&] {
    ++out.turns;
    return !between || between();
  };
  if (pass == Pass::Tick) {
    try {
      // Only the tick's DatabaseError becomes a text; one from the batch escapes and fails the
      // test.
      RunAutoResetTick(command, ReadTickRows(query), 300, 0, pkReset, show, turn, limits);
    } catch (const DatabaseError& e) {
      out.texts.push_back(std::string("failed: ") + e.what());
    }
  } else {
    RunBatchReset(command, ReadLevels(query), 300, show, turn, limits);
  }
  // Read through the fixture's own connection, after the pass has returned.
  out.table = db.Table();
  return out;
}

class Statements : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    if (GetParam() == Engine::Postgres && testkit::Env("KIT_PG_PORT").empty())
      GTEST_SKIP() << "PostgreSQL was not started by scripts/testenv.sh";
    db_.emplace(GetParam());
    // Create drops and rebuilds, so every test starts from the six standard rows.
    db_->Create(StandardRows());
    query_.SetLogin(db_->dataSource(), db_->user(), db_->password());
    // Reads and writes go through two components that share one login, as the program's do.
    command_.CopyLoginFrom(query_);
  }

  PassOutcome RunPass(Pass pass, GroupLimits limits, const BetweenGroups& between = nullptr) {
    return RunPassOn(query_, command_, *db_, pass, limits, between);
  }

  std::vector<std::string> Log(int32_t level, int32_t gold, bool pk, TickReport* report = nullptr) {
    std::vector<std::string> log;
    // This overload reads the rows itself and returns the TickReport that the status text checks
    // use.
    TickReport r = RunAutoResetTick(query_, command_, level, gold, pk, [&](const std::string& t) { log.push_back(t); });
    if (report) *report = r;
    return log;
  }

  std::optional<GameDb> db_;
  // Declared before both components, so it is constructed first and destroyed last.
  odbc::Environment env_;
  DataComponent query_{env_};
  DataComponent command_{env_};
};

TEST_P(Statements, NamesQuickInfoAndSingleReset) {
  std::vector<std::string> names = ReadCharacterNames(query_);
  // The read order is not relied on. Byte order puts "dhalia" after every name that begins in
  // upper case.
  std::sort(names.begin(), names.end());
  EXPECT_EQ((std::vector<std::string>{"Aldren", "Corvin", "Elwin", "Faro", "O'Brien", "dhalia"}), names);

  std::optional<QuickInfo> info = ReadQuickInfo(query_, "O'Brien");
  ASSERT_TRUE(info);
  EXPECT_EQ("acc02", info->accountId);
  EXPECT_EQ(120, info->level);
  EXPECT_EQ(INT32_MAX, info->money);
  EXPECT_EQ(48, info->classCode);
  EXPECT_EQ("13", info->mapNumber);
  // dhalia's map is NULL, which quick info shows as an empty text.
  EXPECT_EQ("", ReadQuickInfo(query_, "dhalia")->mapNumber);
  EXPECT_FALSE(ReadQuickInfo(query_, "Nobody"));
  // A name built to widen a WHERE clause finds no row, so the name is compared as a value.
  EXPECT_FALSE(ReadQuickInfo(query_, "x' OR '1'='1"));

  ResetCharacter(command_, "O'Brien");
  CharacterRow row = *db_->Row("O'Brien");
  EXPECT_EQ(1, row.level);
  EXPECT_EQ(0, row.experience);
  // The single reset changes only level and experience: money and map stay.
  EXPECT_EQ(INT32_MAX, row.money);
  EXPECT_EQ(13, *row.map);
  EXPECT_EQ(350, db_->Row("Aldren")->level);  // nothing else touched
  // No row for that name means nothing is updated, and no error is raised.
  ResetCharacter(command_, "Nobody");         // no such row: no failure
}

TEST_P(Statements, ARefusedUpdateIsADatabaseError) {
  db_->RefuseUpdatesOf("Corvin");
  EXPECT_THROW(ResetCharacter(command_, "Corvin"), DatabaseError);
  EXPECT_EQ(400, db_->Row("Corvin")->level);
  // The refused update must leave the component usable, with no transaction left open.
  ResetCharacter(command_, "Aldren");  // the same component goes on working
  EXPECT_EQ(1, db_->Row("Aldren")->level);
}

TEST_P(Statements, BatchRowSourceReadsEveryLevel) {
  std::vector<LevelRow> rows = ReadLevels(query_);
  ASSERT_EQ(6u, rows.size());
  auto corvin = std::find_if(rows.begin(), rows.end(), [](const LevelRow& r) { return r.name == "Corvin"; });
  ASSERT_NE(rows.end(), corvin);
  // Corvin's level comes through as 400, the value stored.
  EXPECT_EQ(400, corvin->level);
}

TEST_P(Statements, TickResetsAndChargesThoseWhoQualify) {
  // Level 300, nothing charged, the player-kill reset off.
  std::vector<std::string> log = Log(300, 0, false);
  // Level 300 and above with any money: Aldren (350), Corvin (400), Elwin (300, money 0).
  for (const char* name : {"Aldren", "Corvin", "Elwin"}) {
    CharacterRow row = *db_->Row(name);
    EXPECT_EQ(1, row.level) << name;
    EXPECT_EQ(0, row.experience) << name;
  }
  EXPECT_EQ(0, db_->Row("Elwin")->money);
  EXPECT_EQ(999, db_->Row("Corvin")->money);
  EXPECT_EQ(299, db_->Row("Faro")->level);
  EXPECT_EQ(1, db_->Row("Aldren")->pkLevel);  // player-kill reset off: untouched
  ASSERT_FALSE(log.empty());
  // The first text is empty: the tick clears its log before it names any reset.
  EXPECT_EQ("", log.front());
  EXPECT_EQ(3, std::count_if(log.begin(), log.end(),
                             [](const std::string& t) { return t.find(" - succesfull") != std::string::npos; }));
}

TEST_P(Statements, TickMoneyRequirement) {
  // Corvin's 999 does not cover a charge of 1000; Aldren's 5000 does and leaves 4000.
  Log(300, 1000, false);
  EXPECT_EQ(400, db_->Row("Corvin")->level) << "999 does not cover 1000";
  EXPECT_EQ(999, db_->Row("Corvin")->money);
  EXPECT_EQ(1, db_->Row("Aldren")->level);
  EXPECT_EQ(4000, db_->Row("Aldren")->money);
  // Once Corvin holds exactly 1000 he qualifies, and the charge leaves 0.
  db_->Exec("UPDATE Character SET Money = 1000 WHERE Name = 'Corvin'");
  Log(300, 1000, false);
  EXPECT_EQ(1, db_->Row("Corvin")->level);
  EXPECT_EQ(0, db_->Row("Corvin")->money);
}

TEST_P(Statements, TickPlayerKillResetOnAndOff) {
  // Level 1000 resets nobody, yet the player-kill state is still cleared.
  Log(1000, 0, true);  // nobody qualifies for a reset
  CharacterRow aldren = *db_->Row("Aldren"), corvin = *db_->Row("Corvin"), brien = *db_->Row("O'Brien");
  EXPECT_EQ(3, aldren.pkLevel);
  EXPECT_EQ(-100, aldren.pkTime);
  EXPECT_EQ(3, corvin.pkLevel);
  EXPECT_EQ(-100, corvin.pkTime);
  EXPECT_EQ(0, brien.pkTime) << "pkLevel 3 is left alone";
  EXPECT_EQ(400, corvin.level);
}

TEST_P(Statements, TickGoesOnPastAFailingResetAndRefusesMoneyThatWouldNotFit) {
  db_->RefuseUpdatesOf("Aldren");
  TickReport report;
  // A negative requirement (a hand-edited file) is a credit: O'Brien holds the largest money already.
  std::vector<std::string> log = Log(100, -1, false, &report);
  EXPECT_NE(log.end(), std::find(log.begin(), log.end(), "Reset char: Aldren - unsuccesfull"));
  EXPECT_NE(log.end(), std::find(log.begin(), log.end(), "Reset char: O'Brien - unsuccesfull"));
  EXPECT_EQ(350, db_->Row("Aldren")->level);
  CharacterRow brien = *db_->Row("O'Brien");
  EXPECT_EQ(120, brien.level);
  EXPECT_EQ(INT32_MAX, brien.money);
  EXPECT_EQ(1, db_->Row("Corvin")->level);
  EXPECT_EQ(1000, db_->Row("Corvin")->money);
  EXPECT_EQ(std::vector<std::string>{"O'Brien"}, report.moneyOutOfRange);
  EXPECT_EQ("Not reset, money would leave its range: O'Brien. Time to next check: about 30 sec.", report.statusText);
}

TEST_P(Statements, ValuesBeyond32BitsLeaveTheirRowAsItIsAndAreNamed) {
  // Widens the columns first, so that values past 32 bits can be stored at all.
  db_->WidenIntegers();
  db_->Insert({"Rich", "acc10", 400, 10, 5000000000LL, 0, 0, 1, 600});
  db_->Insert({"Giant", "acc11", 2147483648LL, 10, 5000, 0, 0, 1, 600});
  const std::vector<CharacterRow> before = db_->Table();
  TickReport report;
  Log(300, 1000, true, &report);
  // Aldren is reset and charged 5000 to 4000. Corvin's 999 does not cover 1000, but his pk state
  // is cleared. Rich and Giant keep their whole rows, pk state included.
  std::vector<CharacterRow> expected = With(before, "Aldren", [](CharacterRow& r) {
    ResetAndCharged(r, 4000);
    PlayerKillCleared(r);
  });
  expected = With(expected, "Corvin", PlayerKillCleared);
  EXPECT_EQ(expected, db_->Table());
  std::vector<std::string> unreadable = report.unreadable;
  std::sort(unreadable.begin(), unreadable.end());
  // Each row past 32 bits is named with its column and its stored value.
  EXPECT_EQ((std::vector<std::string>{"Giant (cLevel 2147483648)", "Rich (Money 5000000000)"}), unreadable);
  // Both named after their count.
  EXPECT_EQ(0u, report.statusText.find("2 not reset, value beyond 32 bits: ")) << report.statusText;
  for (const std::string& row : unreadable) EXPECT_NE(std::string::npos, report.statusText.find(row));
  // With only two such rows, the text names them all and has no " and N more" tail.
  EXPECT_EQ(std::string::npos, report.statusText.find(" more")) << report.statusText;

  // The batch's row source hands the level it cannot take over as such.
  std::vector<LevelRow> levels = ReadLevels(query_);
  auto giant = std::find_if(levels.begin(), levels.end(), [](const LevelRow& r) { return r.name == "Giant"; });
  ASSERT_NE(levels.end(), giant);
  EXPECT_EQ("cLevel 2147483648", giant->unreadable);
  // Quick info refuses to show a number cut down to 32 bits, and says which column holds it.
  try {
    ReadQuickInfo(query_, "Rich");
    ADD_FAILURE() << "quick info showed money beyond 32 bits";
  } catch (const DatabaseError& e) {
    std::string text = e.what();
    // The text is lower-cased, so the check holds whichever letter case the engine gives the
    // column label.
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return static_cast<char>(tolower(c)); });
    EXPECT_NE(std::string::npos, text.find("5000000000")) << e.what();
    EXPECT_NE(std::string::npos, text.find("money")) << e.what();  // labels come in the engine's letter case
  }
  // A reset right after the refused read must succeed, showing that the read left no lock or open
  // transaction behind.
  ResetCharacter(command_, "Faro");  // the refused read left no lock behind
  EXPECT_EQ(1, db_->Row("Faro")->level);
  EXPECT_EQ(1, ReadQuickInfo(query_, "Aldren")->level);
}

TEST_P(Statements, ManyRowsBeyond32BitsAreCountedFirstAndTheFirstFewNamed) {
  db_->WidenIntegers();
  for (int i = 0; i < 5; ++i)
    db_->Insert({"Rich" + std::to_string(i), "acc1" + std::to_string(i), 400, 10, 5000000000LL + i});
  TickReport report;
  Log(300, 0, false, &report);
  ASSERT_EQ(5u, report.unreadable.size());
  const std::string head = "5 not reset, value beyond 32 bits: ";
  const std::string tail = " and 2 more. Time to next check: about 30 sec.";
  const std::string& status = report.statusText;
  ASSERT_EQ(head, status.substr(0, head.size())) << status;
  ASSERT_LT(head.size() + tail.size(), status.size()) << status;
  EXPECT_EQ(tail, status.substr(status.size() - tail.size())) << status;
  // Three of the five, each once, between the count and the rest.
  std::string named = status.substr(head.size(), status.size() - head.size() - tail.size());
  int shown = 0;
  for (int i = 0; i < 5; ++i) {
    std::string row = "Rich" + std::to_string(i) + " (Money 500000000" + std::to_string(i) + ")";
    if (named.find(row) != std::string::npos) ++shown;
  }
  EXPECT_EQ(3, shown) << status;
  // Three names need two separating commas, so a fourth name or a repeated one would show up here.
  EXPECT_EQ(2u, std::count(named.begin(), named.end(), ',')) << status;
}

TEST_P(Statements, RowsWithoutANameAreLeftOutAndNoOtherRowIsTouched) {
  std::vector<CharacterRow> rows = StandardRows();
  CharacterRow nameless{"", "acc20", 400, 10, 5000, 0, 0, 1, 600};
  nameless.nullName = true;
  rows.push_back(nameless);
  // A row really named '' sits next to one whose name is NULL; only nullableNames lets both exist.
  rows.push_back({"", "acc21", 10, 10, 7, 0, 0, 3, 0});  // really named ''
  db_->Create(rows, true);
  const std::vector<CharacterRow> before = db_->Table();

  std::vector<std::string> names = ReadCharacterNames(query_);
  std::sort(names.begin(), names.end());
  // The '' row is listed and the NULL-name row is not.
  EXPECT_EQ((std::vector<std::string>{"", "Aldren", "Corvin", "Elwin", "Faro", "O'Brien", "dhalia"}), names);
  // Six standard rows plus the '' row: the NULL-name row is left out here too.
  EXPECT_EQ(7u, ReadLevels(query_).size());

  // The nameless row stands at level 400 and would qualify, yet the expected table leaves it as it
  // was.
  Log(300, 0, true);
  std::vector<CharacterRow> expected = With(before, "Aldren", [](CharacterRow& r) {
    ResetAndCharged(r, 5000);
    PlayerKillCleared(r);
  });
  expected = With(expected, "Corvin", [](CharacterRow& r) {
    ResetAndCharged(r, 999);
    PlayerKillCleared(r);
  });
  expected = With(expected, "Elwin", [](CharacterRow& r) { ResetAndCharged(r, 0); });
  EXPECT_EQ(expected, db_->Table());
}

TEST_P(Statements, GroupedUpdatesWaitForTheirGroupAndSurviveAFailureAmongThem) {
  db_->RefuseUpdatesOf("Corvin");
  {
    // Groups of two characters, with no time limit in practice.
    GroupedWrites writes(command_, {2, std::chrono::hours(1)});
    writes.Run(ResetOf("Aldren"));
    writes.CharacterDone();
    // After the first character the group is not full, so nothing is committed yet.
    EXPECT_EQ(350, db_->Row("Aldren")->level) << "committed before its group was full";
    writes.Run(ResetOf("Elwin"));
    writes.CharacterDone();
    // The second character fills the group, and both resets are committed.
    EXPECT_EQ(1, db_->Row("Aldren")->level);
    EXPECT_EQ(1, db_->Row("Elwin")->level);

    writes.Run(ResetOf("Faro"));
    EXPECT_THROW(writes.Run(ResetOf("Corvin")), DatabaseError);
    EXPECT_EQ(1, db_->Row("Faro")->level) << "the update before the failure was given up";
    // After the refused update, Faro's reset is found in the table with level 1 and money 7.
    EXPECT_EQ(7, db_->Row("Faro")->money);
    writes.Run(ResetOf("dhalia"));
    // Finish commits the group in progress, which here holds only dhalia.
    writes.Finish();
  }
  EXPECT_EQ(1, db_->Row("dhalia")->level);
  EXPECT_EQ(400, db_->Row("Corvin")->level);
  // Once the GroupedWrites is gone, a single reset commits on its own again.
  ResetCharacter(command_, "O'Brien");  // one commit per statement again
  EXPECT_EQ(1, db_->Row("O'Brien")->level);
}

TEST_P(Statements, APassOverMoreCharactersThanOneGroupCommitsThemAll) {
  db_->Create({});
  // The INSERT first: SQLite's driver, reading row by row, takes a statement that begins with WITH for a query
  // and runs nothing of it until a row is fetched.
  db_->Exec(
      "INSERT INTO Character (Name, AccountID, cLevel, Experience, Money, Class, MapNumber, pkLevel, pkTime) "
      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 2500) "
      "SELECT 'c' || i, 'a', 300 + i % 50, 1000, 5000, 0, 0, 1 + i % 3, 0 FROM n");
  Log(300, 1000, true);
  ASSERT_EQ(2500u, db_->Table().size());
  for (const CharacterRow& row : db_->Table()) {
    ASSERT_EQ(1, row.level) << row.name;
    // Each 5000 charged 1000 leaves 4000, and every pk level ends at 3.
    ASSERT_EQ(4000, row.money) << row.name;
    ASSERT_EQ(3, row.pkLevel) << row.name;
  }
}

TEST_P(Statements, HowAPassIsCutIntoGroupsChangesNothingItLeavesOrShows) {
  // Elwin refuses every update: the others of its group run again, and the pass goes on.
  auto fresh = [this] {
    db_->Create(RowsForGroups());
    db_->RefuseUpdatesOf("Elwin");
  };
  // One character a group, two a group, and a zero time limit that cuts the pass into more than
  // one group even at 1000 characters.
  const GroupLimits cuts[] = {{1, kNoTimeLimit}, {2, kNoTimeLimit}, {1000, std::chrono::milliseconds(0)}};
  for (Pass pass : {Pass::Tick, Pass::Batch}) {
    SCOPED_TRACE(pass == Pass::Tick ? "tick" : "batch");
    fresh();
    const PassOutcome whole = RunPass(pass, kOneGroup);
    // One group means no call between groups.
    EXPECT_EQ(0, whole.turns);
    // The tick and the batch spell a refused reset differently.
    const std::string refused = pass == Pass::Tick ? "Reset char: Elwin - unsuccesfull" : "Reset char: Elwin - FAIL";
    EXPECT_NE(whole.texts.end(), std::find(whole.texts.begin(), whole.texts.end(), refused));
    for (const GroupLimits& limits : cuts) {
      SCOPED_TRACE(std::to_string(limits.characters) + " characters, " + std::to_string(limits.time.count()) + " ms");
      fresh();
      const PassOutcome cut = RunPass(pass, limits);
      // However the pass is cut, the table and the texts must match the one-group pass exactly.
      EXPECT_EQ(whole.table, cut.table);
      EXPECT_EQ(whole.texts, cut.texts);
      EXPECT_LT(1, cut.turns);
    }
  }
}

TEST_P(Statements, APassEndedBetweenGroupsKeepsWhatItCommittedAndGoesNoFurther) {
  for (Pass pass : {Pass::Tick, Pass::Batch}) {
    SCOPED_TRACE(pass == Pass::Tick ? "tick" : "batch");
    db_->Create(RowsForGroups());
    const std::vector<CharacterRow> before = db_->Table();
    // Groups of one and a between that answers false: the pass stops after its first group.
    const PassOutcome out = RunPass(pass, {1, kNoTimeLimit}, [] { return false; });
    EXPECT_EQ(1, out.turns);
    // Aldren comes first and is reset; nobody after him is touched.
    std::vector<CharacterRow> expected = With(before, "Aldren", [pass](CharacterRow& r) {
      r.level = 1;
      r.experience = 0;
      if (pass == Pass::Tick) PlayerKillCleared(r);
    });
    EXPECT_EQ(expected, out.table);
    ASSERT_FALSE(out.texts.empty());
    EXPECT_EQ(pass == Pass::Tick ? "Reset char: Aldren - succesfull" : "Reset char: Aldren - Succesfull",
              out.texts.back());
  }
}

// The driver manager's record of every ODBC call of this process, kept in a file while this lives.
class DriverManagerTrace {
 public:
  DriverManagerTrace(odbc::Environment& env, const std::string& file) : file_(file) {
    // A connection handle of its own, used only to switch the driver manager's trace on and off.
    SQLAllocHandle(SQL_HANDLE_DBC, env.handle(), &handle_);
    // The driver manager runs on the Unix side and takes a Unix path.
    std::string unixPath = file.substr(file.find(':') + 1);
    for (char& c : unixPath)
      if (c == '\\') c = '/';
    SQLSetConnectAttr(handle_, SQL_ATTR_TRACEFILE, const_cast<char*>(unixPath.c_str()), SQL_NTS);
    SQLSetConnectAttr(handle_, SQL_ATTR_TRACE, reinterpret_cast<SQLPOINTER>(SQL_OPT_TRACE_ON), 0);
  }
  ~DriverManagerTrace() { Stop(); }
  // Clears the handle after freeing it, so a second Stop, or the destructor after Stop, does
  // nothing.
  void Stop() {
    if (!handle_) return;
    SQLSetConnectAttr(handle_, SQL_ATTR_TRACE, reinterpret_cast<SQLPOINTER>(SQL_OPT_TRACE_OFF), 0);
    SQLFreeHandle(SQL_HANDLE_DBC, handle_);
    handle_ = nullptr;
  }
  std::string Text() const {
    std::ifstream in(file_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  std::string file_;
  SQLHANDLE handle_ = nullptr;
};

TEST_P(Statements, TheDataSourcesNameIsChosenAsTheCatalogWhereTheDriverCan) {
  testkit::TempDir dir;
  DriverManagerTrace trace(env_, dir / "trace.log");
  DataComponent fresh(env_);
  fresh.SetLogin(db_->dataSource(), db_->user(), db_->password());
  EXPECT_EQ(6u, ReadCharacterNames(fresh).size());
  // The trace is switched off before its file is read.
  trace.Stop();
  // The attempt, and the driver's answer: SQLite's says it took a value of its own, PostgreSQL's takes it.
  std::string text = trace.Text();
  size_t attempt = text.find("Attribute = SQL_ATTR_CURRENT_CATALOG");
  ASSERT_NE(std::string::npos, attempt) << "no catalog was chosen";
  // The first exit after the attempt is the driver's answer to it.
  size_t exit = text.find("Exit:[", attempt);
  ASSERT_NE(std::string::npos, exit);
  EXPECT_EQ(GetParam() == Engine::Sqlite ? "Exit:[SQL_SUCCESS_WITH_INFO]" : "Exit:[SQL_SUCCESS]",
            text.substr(exit, text.find(']', exit) + 1 - exit));

  odbc::Connection connection(env_);
  connection.ConnectDataSource(db_->dataSource(), db_->user(), db_->password());
  // Choosing the source's name as the catalog is reported as done only on PostgreSQL.
  EXPECT_EQ(GetParam() == Engine::Postgres, connection.SelectCatalog(db_->dataSource()));
}

TEST_P(Statements, TickOnAnEmptyTableOnlyClearsTheLog) {
  db_->Create({});
  TickReport report;
  // With no rows, the only text is the empty one that clears the log.
  EXPECT_EQ(std::vector<std::string>{""}, Log(300, 0, true, &report));
  EXPECT_EQ("Time to next check: about 30 sec.", report.statusText);
}

TEST_P(Statements, AMissingTableIsADatabaseError) {
  db_->Exec("DROP TABLE Character");
  EXPECT_THROW(ReadCharacterNames(query_), DatabaseError);
  db_->Create(StandardRows());
  // The same component reads again once the table is back.
  EXPECT_EQ(6u, ReadCharacterNames(query_).size());
}

INSTANTIATE_TEST_SUITE_P(Engines, Statements, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const ::testing::TestParamInfo<Engine>& i) {
                           return i.param == Engine::Sqlite ? std::string("Sqlite") : std::string("Postgres");
                         });

TEST(Connection, TheDriversWordsStayWhateverThePasswordSpells) {
  odbc::Environment env;
  // Each password is a word of the driver's message or part of one; the message must still read
  // whole.
  for (const char* password : {"not", "found", "a"}) {
    DataComponent query(env);
    query.SetLogin("NoSuchDsn", "sa", password);
    try {
      ReadCharacterNames(query);
      ADD_FAILURE() << "connected";
    } catch (const DatabaseError& e) {
      EXPECT_NE(std::string::npos, std::string(e.what()).find("Data source name not found")) << e.what();
    }
  }
}

TEST(Connection, AnUnknownDataSourceFailsWithTheDriversTextAndNoPassword) {
  odbc::Environment env;
  DataComponent query(env);
  // The password spells the same as the source's name, so any echo of either of them fails the
  // check.
  query.SetLogin("NoSuchSource", "sa", "NoSuchSource");
  try {
    ReadCharacterNames(query);
    FAIL() << "connected";
  } catch (const DatabaseError& e) {
    std::string text = e.what();
    EXPECT_NE("", text);
    EXPECT_EQ(std::string::npos, text.find("NoSuchSource")) << text;
  }
  // A failed connect leaves the component marked as not connected.
  EXPECT_FALSE(query.connected());
}

}  // namespace

namespace {

class Reconnect : public ::testing::Test {
 protected:
  void SetUp() override {
    // PostgreSQL only: these tests need the program's own login, whose sessions can be ended.
    if (!CreatePgGameDbWithLogin(db_)) GTEST_SKIP() << "PostgreSQL was not started by scripts/testenv.sh";
    query_.SetLogin("MeridalPg", kPgUser, kPgPassword);
    command_.CopyLoginFrom(query_);
  }
  std::optional<GameDb> db_;
  odbc::Environment env_;
  DataComponent query_{env_};
  DataComponent command_{env_};
};

TEST_F(Reconnect, ALostConnectionIsOpenedAgainByTheNextOperation) {
  EXPECT_EQ(6u, ReadCharacterNames(query_).size());
  ResetCharacter(command_, "Aldren");
  // Ends the open sessions without refusing new ones, as a server restart does.
  CutProgramSessions(*db_, false);
  EXPECT_EQ(6u, ReadCharacterNames(query_).size());
  ResetCharacter(command_, "Corvin");
  EXPECT_EQ(1, db_->Row("Corvin")->level);
}

TEST_F(Reconnect, AConnectionLostInTheMiddleOfAPassKeepsEveryOtherCharactersReset) {
  db_->CutSessionAtUpdateOf("Corvin");
  std::vector<std::string> log;
  RunAutoResetTick(query_, command_, 300, 0, false, [&](const std::string& t) { log.push_back(t); });
  EXPECT_NE(log.end(), std::find(log.begin(), log.end(), "Reset char: Corvin - unsuccesfull"));
  EXPECT_EQ(1, db_->Row("Aldren")->level);
  EXPECT_EQ(1, db_->Row("Elwin")->level);
  EXPECT_EQ(400, db_->Row("Corvin")->level);
  // With the trigger gone, the same command component must reconnect and reset Corvin.
  db_->Exec("DROP TRIGGER cut_session ON Character");
  ResetCharacter(command_, "Corvin");
  EXPECT_EQ(1, db_->Row("Corvin")->level);
}

// The characters that the "Reset char: " texts of a pass name, each with whether its text says done, in the
// order the texts came.
std::vector<std::pair<std::string, bool>> ResetOutcomes(const std::vector<std::string>& texts) {
  std::vector<std::pair<std::string, bool>> outcomes;
  // Texts that name no reset are skipped.
  for (const std::string& text : texts)
    if (std::optional<ResetText> reset = ParseResetText(text)) outcomes.emplace_back(reset->name, reset->done);
  return outcomes;
}

TEST_F(Reconnect, AFailureInTheMiddleOfAGroupTakesBackNoResetThatWasShownAsDone) {
  // Aldren, Corvin and Elwin qualify, in that order.
  struct Failure {
    const char* what;
    std::function<void(GameDb&)> arrange;
    GroupLimits limits;
    std::vector<std::pair<std::string, bool>> outcomes;
  };
  // The check waits until the commit, so a group holding Elwin fails only when it commits.
  const auto refuseElwinsCommit = [](GameDb& db) { db.RefuseCommitsOf("Elwin"); };
  // The program's own connections are open already; the one that is cut cannot come back.
  const auto cutAtCorvinAndRefuseLogins = [](GameDb& db) {
    db.CutSessionAtUpdateOf("Corvin");
    // NOLOGIN keeps the cut connection from coming back, while the program's other open session
    // stays.
    db.Exec(std::string("ALTER ROLE ") + kPgUser + " NOLOGIN");
  };
  const Failure failures[] = {
      {"the commit of Elwin's group refused, one group",
       refuseElwinsCommit,
       kOneGroup,
       {{"Aldren", false}, {"Corvin", false}, {"Elwin", false}}},
      {"the commit of Elwin's group refused, two characters a group",
       refuseElwinsCommit,
       {2, kNoTimeLimit},
       {{"Aldren", true}, {"Corvin", true}, {"Elwin", false}}},
      {"the session cut at Corvin's update, one group",
       cutAtCorvinAndRefuseLogins,
       kOneGroup,
       {{"Aldren", false}, {"Corvin", false}, {"Elwin", false}}},
      {"the session cut at Corvin's update, a group each",
       cutAtCorvinAndRefuseLogins,
       {1, kNoTimeLimit},
       {{"Aldren", true}, {"Corvin", false}, {"Elwin", false}}},
  };
  for (const Failure& failure : failures) {
    for (Pass pass : {Pass::Tick, Pass::Batch}) {
      SCOPED_TRACE(std::string(failure.what) + (pass == Pass::Tick ? ", tick" : ", batch"));
      db_->Create(StandardRows());
      AllowProgramLogin(*db_);
      // Opens both of the program's connections before the failure is arranged; a reset of
      // "Nobody" changes no row.
      ReadCharacterNames(query_);
      ResetCharacter(command_, "Nobody");
      failure.arrange(*db_);
      const std::vector<CharacterRow> before = db_->Table();
      // The player-kill reset is off, so a done reset changes only level and experience.
      const PassOutcome out = RunPassOn(query_, command_, *db_, pass, failure.limits, nullptr, false);
      EXPECT_EQ(failure.outcomes, ResetOutcomes(out.texts));
      std::vector<CharacterRow> expected = before;
      for (const auto& [name, done] : failure.outcomes)
        if (done) expected = With(expected, name, [](CharacterRow& r) { ResetAndCharged(r, r.money); });
      EXPECT_EQ(expected, out.table);
    }
  }
}

TEST_F(Reconnect, WhileTheDatabaseIsAwayEveryOperationFailsAndTheFirstOneAfterWorks) {
  EXPECT_EQ(6u, ReadCharacterNames(query_).size());
  // Ends the sessions and refuses new logins, as a server that is away does.
  CutProgramSessions(*db_, true);
  EXPECT_THROW(ReadCharacterNames(query_), DatabaseError);
  // The second failure shows that a failed reconnect is not kept as a lasting state.
  EXPECT_THROW(ReadCharacterNames(query_), DatabaseError);
  AllowProgramLogin(*db_);
  // The first read once logins are allowed again must reconnect and succeed.
  EXPECT_EQ(6u, ReadCharacterNames(query_).size());
}

}  // namespace
