// The tool's statements and the auto-reset pass against SQLite and PostgreSQL through ODBC.
#include <gtest/gtest.h>

#include <algorithm>

#include "autoreset.h"
#include "characterdb.h"
#include "fixture.h"
#include "paths.h"

namespace {

class Statements : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    if (GetParam() == Engine::Postgres && testkit::Env("KIT_PG_PORT").empty())
      GTEST_SKIP() << "PostgreSQL was not started by scripts/testenv.sh";
    db_.emplace(GetParam());
    db_->Create(StandardRows());
    query_.SetLogin(db_->dataSource(), db_->user(), db_->password());
    command_.CopyLoginFrom(query_);
  }

  std::vector<std::string> Log(int32_t level, int32_t gold, bool pk, TickReport* report = nullptr) {
    std::vector<std::string> log;
    TickReport r = RunAutoResetTick(query_, command_, level, gold, pk, [&](const std::string& t) { log.push_back(t); });
    if (report) *report = r;
    return log;
  }

  std::optional<GameDb> db_;
  odbc::Environment env_;
  DataComponent query_{env_};
  DataComponent command_{env_};
};

TEST_P(Statements, NamesQuickInfoAndSingleReset) {
  std::vector<std::string> names = ReadCharacterNames(query_);
  std::sort(names.begin(), names.end());
  EXPECT_EQ((std::vector<std::string>{"Aldren", "Corvin", "Elwin", "Faro", "O'Brien", "dhalia"}), names);

  std::optional<QuickInfo> info = ReadQuickInfo(query_, "O'Brien");
  ASSERT_TRUE(info);
  EXPECT_EQ("acc02", info->accountId);
  EXPECT_EQ(120, info->level);
  EXPECT_EQ(INT32_MAX, info->money);
  EXPECT_EQ(48, info->classCode);
  EXPECT_EQ("13", info->mapNumber);
  EXPECT_EQ("", ReadQuickInfo(query_, "dhalia")->mapNumber);
  EXPECT_FALSE(ReadQuickInfo(query_, "Nobody"));
  EXPECT_FALSE(ReadQuickInfo(query_, "x' OR '1'='1"));

  ResetCharacter(command_, "O'Brien");
  CharacterRow row = *db_->Row("O'Brien");
  EXPECT_EQ(1, row.level);
  EXPECT_EQ(0, row.experience);
  EXPECT_EQ(INT32_MAX, row.money);
  EXPECT_EQ(13, *row.map);
  EXPECT_EQ(350, db_->Row("Aldren")->level);  // nothing else touched
  ResetCharacter(command_, "Nobody");          // no such row: no failure
}

TEST_P(Statements, ARefusedUpdateIsADatabaseError) {
  db_->RefuseUpdatesOf("Corvin");
  EXPECT_THROW(ResetCharacter(command_, "Corvin"), DatabaseError);
  EXPECT_EQ(400, db_->Row("Corvin")->level);
  ResetCharacter(command_, "Aldren");  // the same component goes on working
  EXPECT_EQ(1, db_->Row("Aldren")->level);
}

TEST_P(Statements, BatchRowSourceReadsEveryLevel) {
  std::vector<LevelRow> rows = ReadLevels(query_);
  ASSERT_EQ(6u, rows.size());
  auto corvin = std::find_if(rows.begin(), rows.end(), [](const LevelRow& r) { return r.name == "Corvin"; });
  ASSERT_NE(rows.end(), corvin);
  EXPECT_EQ(400, corvin->level);
}

TEST_P(Statements, TickResetsAndChargesThoseWhoQualify) {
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
  EXPECT_EQ("", log.front());
  EXPECT_EQ(3, std::count_if(log.begin(), log.end(), [](const std::string& t) { return t.find(" - succesfull") != std::string::npos; }));
}

TEST_P(Statements, TickMoneyRequirement) {
  Log(300, 1000, false);
  EXPECT_EQ(400, db_->Row("Corvin")->level) << "999 does not cover 1000";
  EXPECT_EQ(999, db_->Row("Corvin")->money);
  EXPECT_EQ(1, db_->Row("Aldren")->level);
  EXPECT_EQ(4000, db_->Row("Aldren")->money);
  db_->Exec("UPDATE Character SET Money = 1000 WHERE Name = 'Corvin'");
  Log(300, 1000, false);
  EXPECT_EQ(1, db_->Row("Corvin")->level);
  EXPECT_EQ(0, db_->Row("Corvin")->money);
}

TEST_P(Statements, TickPlayerKillResetOnAndOff) {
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

TEST_P(Statements, TickOnAnEmptyTableOnlyClearsTheLog) {
  db_->Create({});
  TickReport report;
  EXPECT_EQ(std::vector<std::string>{""}, Log(300, 0, true, &report));
  EXPECT_EQ("Time to next check: about 30 sec.", report.statusText);
}

TEST_P(Statements, AMissingTableIsADatabaseError) {
  db_->Exec("DROP TABLE Character");
  EXPECT_THROW(ReadCharacterNames(query_), DatabaseError);
  db_->Create(StandardRows());
  EXPECT_EQ(6u, ReadCharacterNames(query_).size());
}

INSTANTIATE_TEST_SUITE_P(Engines, Statements, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const ::testing::TestParamInfo<Engine>& i) {
                           return i.param == Engine::Sqlite ? std::string("Sqlite") : std::string("Postgres");
                         });

TEST(Connection, AnUnknownDataSourceFailsWithTheDriversTextAndNoPassword) {
  odbc::Environment env;
  DataComponent query(env);
  query.SetLogin("NoSuchSource", "sa", "NoSuchSource");
  try {
    ReadCharacterNames(query);
    FAIL() << "connected";
  } catch (const DatabaseError& e) {
    std::string text = e.what();
    EXPECT_NE("", text);
    EXPECT_EQ(std::string::npos, text.find("NoSuchSource")) << text;
  }
  EXPECT_FALSE(query.connected());
}

}  // namespace

namespace {

class Reconnect : public ::testing::Test {
 protected:
  void SetUp() override {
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
  CutProgramSessions(*db_, false);
  EXPECT_EQ(6u, ReadCharacterNames(query_).size());
  ResetCharacter(command_, "Corvin");
  EXPECT_EQ(1, db_->Row("Corvin")->level);
}

TEST_F(Reconnect, WhileTheDatabaseIsAwayEveryOperationFailsAndTheFirstOneAfterWorks) {
  EXPECT_EQ(6u, ReadCharacterNames(query_).size());
  CutProgramSessions(*db_, true);
  EXPECT_THROW(ReadCharacterNames(query_), DatabaseError);
  EXPECT_THROW(ReadCharacterNames(query_), DatabaseError);
  AllowProgramLogin(*db_);
  EXPECT_EQ(6u, ReadCharacterNames(query_).size());
}

}  // namespace
