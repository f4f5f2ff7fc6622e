// Dorrow.exe driven through its window where the database's driver would wait far longer than the program's 30 s
// limit: SQLite through a data source that waits two minutes for a lock (its driver ignores the statement time-out
// and a request to stop), and PostgreSQL's driver at a server that takes the connection and never answers. The
// operation fails at the limit as any database error does, with the window answering all the while, and the next
// one works once the database does.
#include <gtest/gtest.h>

#include <string>

#include "benchclock.h"
#include "dataaccess.h"
#include "datasources.h"
#include "dorrowrun.h"
#include "fixture.h"
#include "lockedtable.h"
#include "menuids.h"
#include "processlist.h"
#include "responsiveness.h"
#include "tempdir.h"
#include "testserver.h"
#include "windriver.h"

using namespace windriver;

namespace {

// The longest the window may leave a message unanswered (the benchmarks hold it to its goal).
const double kAnswersWithinSeconds = 2.0;
// Before the driver's own wait of two minutes would end, with room for a busy machine.
const int kFailsWithinMs = 90000;

// The box of a wait that the program gave up on, the operation asked for at `asked`: it comes once the limit has
// passed and long before the driver's own wait would end, it says `says`, and the window answered all the while.
// The box is closed then, and the operation has ended.
void ExpectGivenUpAtTheLimit(DorrowRun& run, const benchprobe::Responsiveness& probe, double asked,
                             const std::string& says) {
  HWND box = run.ErrorBox(kFailsWithinMs);
  const double failed = benchprobe::Now();
  ASSERT_NE(nullptr, box) << run.Status();
  const std::string text = MessageBoxText(box);
  EXPECT_LE(kStatementTimeLimitSeconds, failed - asked) << "failed before the limit: " << text;
  EXPECT_NE(std::string::npos, text.find(says)) << text;
  EXPECT_GT(kAnswersWithinSeconds, probe.LongestBetween(asked, failed));
  PressButton(box, IDOK);
  ASSERT_TRUE(WaitUntil([&] { return run.BoxCount() == 0 && run.OperationControlsOn(); }, kRoomMs));
}

// SQLite through the data source that waits two minutes for a lock, with a second connection to hold it, and the
// batch asked for at the level of Corvin alone.
class StatementTimeLimit : public ::testing::Test {
 protected:
  void SetUp() override {
    db_.emplace(Engine::Sqlite);
    holder_.emplace(Engine::Sqlite);
    db_->Create(StandardRows());
    run_.AddDataSources(LongWaitSource());
    ASSERT_NO_FATAL_FAILURE(run_.Start());
    SetEditText(run_.levelEdit, "360");
  }

  // The batch given up at the limit while another connection holds lock, which then goes.
  void BatchGivenUpAtTheLimit(GameDb::Lock lock) {
    benchprobe::Responsiveness probe(run_.main);
    HeldLock held(*holder_, lock);
    const double asked = benchprobe::Now();
    Click(run_.resetChars);
    ASSERT_NO_FATAL_FAILURE(ExpectGivenUpAtTheLimit(run_, probe, asked, "HYT00"));
    EXPECT_EQ("Reading...OK", run_.Status()) << "the status line does not show again what it showed before";
  }

  // The next batch resets on a connection of its own.
  void NextBatchResets() {
    run_.ClickAndWait(run_.resetChars);
    EXPECT_EQ("Reset char: Corvin - Succesfull", run_.Status());
    EXPECT_EQ(1, db_->Row("Corvin")->level);
    EXPECT_EQ(0, run_.BoxCount());
  }

  std::optional<GameDb> db_, holder_;
  DorrowRun run_{ConfigText(kLongWaitSource, "", "")};
};

// The batch's rows cannot be read.
TEST_F(StatementTimeLimit, AReadTheDriverKeepsWaitingFailsAtTheLimit) {
  ASSERT_NO_FATAL_FAILURE(BatchGivenUpAtTheLimit(GameDb::Lock::Everything));
  NextBatchResets();
}

// The batch's update waits for a write lock: even once the lock is gone and the driver lets the update go on, it is
// never committed.
TEST_F(StatementTimeLimit, AnUpdateLeftBehindIsNeverCommitted) {
  const FILETIME before = testkit::Now();
  ASSERT_NO_FATAL_FAILURE(BatchGivenUpAtTheLimit(GameDb::Lock::Writes));
  // The lock is gone: the update left behind gets it, and its thread ends once it has given it back.
  ASSERT_TRUE(WaitUntil([&] { return testkit::ThreadsStartedSince(run_.pid(), before).empty(); }, kRoomMs))
      << "the statement left behind still runs";
  EXPECT_EQ(400, db_->Row("Corvin")->level) << "the update left behind was committed";
  NextBatchResets();
}

// Connecting, where the driver keeps no bound of its own (SQLite's waits for a lock as it connects) and where it
// keeps the login time-out (PostgreSQL's, at a server that never answers).
TEST(ConnectTimeLimit, AConnectTheDriverKeepsWaitingIsGivenUpAtTheLimit) {
  GameDb db(Engine::Sqlite), holder(Engine::Sqlite);
  db.Create(StandardRows());
  DorrowRun run(ConfigText(kLongWaitSource, "", ""));
  run.AddDataSources(LongWaitSource());
  HeldLock lock(holder, GameDb::Lock::Everything);
  const double asked = benchprobe::Now();
  ASSERT_NO_FATAL_FAILURE(run.Start(false));
  benchprobe::Responsiveness probe(run.main);
  ASSERT_NO_FATAL_FAILURE(
      ExpectGivenUpAtTheLimit(run, probe, asked, "HYT00 Timeout expired: the data source did not answer the connect"));
  EXPECT_EQ("Reading account info...", run.Status());
  lock.Release();
  // Shown again, the window loads on a connection of its own.
  run.Menu(kMenuHide);
  run.Menu(kMenuShow);
  ASSERT_TRUE(WaitUntil([&] { return run.Grid().find("AccountID") == 0 && run.OperationControlsOn(); }, kRoomMs))
      << run.Status();
  EXPECT_EQ(6, ComboCount(run.combo));
  EXPECT_EQ("Reading...OK", run.Status());
  EXPECT_EQ(0, run.BoxCount());
}

TEST(ConnectTimeLimit, AServerThatNeverAnswersTheLoginFailsTheFirstLoad) {
  testkit::TempDir served;
  testkit::TestServer silent(testkit::TestServer::Http, served.path(), "kit", "kit", {"--silent"});
  DorrowRun run(ConfigText(kUnansweredSource, kPgUser, kPgPassword));
  run.AddDataSources(UnansweredSource(silent.port()));
  const double asked = benchprobe::Now();
  ASSERT_NO_FATAL_FAILURE(run.Start(false));
  benchprobe::Responsiveness probe(run.main);
  ASSERT_NO_FATAL_FAILURE(ExpectGivenUpAtTheLimit(run, probe, asked, "timeout expired"));
  EXPECT_EQ("Reading account info...", run.Status());
  EXPECT_FALSE(run.SplashVisible());
}

}  // namespace
