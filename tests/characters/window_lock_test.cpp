// Dorrow.exe driven through its window while another connection holds a lock on table Character, as a game server
// does, on SQLite ("Meridal") and PostgreSQL ("MeridalPg"): the window answers all the while and says what runs;
// the operation ends as it should once the lock is gone, or fails as any database error does when the lock
// outlasts what a statement may wait.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "benchclock.h"
#include "dataaccess.h"
#include "dorrowrun.h"
#include "fixture.h"
#include "lockedtable.h"
#include "paths.h"
#include "responsiveness.h"
#include "windriver.h"

using namespace windriver;

namespace {

// The longest the window may leave a message unanswered: far above what it takes (the benchmarks hold it to its
// goal), far below the time the lock is held.
const double kAnswersWithinSeconds = 2.0;
// How long the lock stays once the operation waits for it: SQLite's data source gives up on a lock after 5 s.
const DWORD kLockHeldMs = 2500;

class LockedTable : public LockHolderTest {
 protected:
  // Asks for op while another connection locks the table, and lets the lock go a while after op waits for it.
  void RunWhileLocked(const Operation& op) {
    FreshTable();
    DorrowRun run(Config());
    std::optional<benchprobe::Responsiveness> probe;
    if (!op.atStart) {
      ASSERT_NO_FATAL_FAILURE(run.Start());
      probe.emplace(run.main);
      if (op.ready) {
        ASSERT_NO_FATAL_FAILURE(op.ready(run, *db_));
      }
    }
    HeldLock lock(*holder_, GameDb::Lock::Everything);
    const double locked = benchprobe::Now();
    if (op.atStart) {
      ASSERT_NO_FATAL_FAILURE(run.Start(false));
      probe.emplace(run.main);
    } else {
      op.ask(run);
    }
    ASSERT_TRUE(WaitUntil([&] { return run.OperationControlsOff() && run.Status() == op.waiting; }, kRoomMs))
        << run.Status();
    // The lock stays a while, all of it waited through by the operation.
    Sleep(kLockHeldMs);
    EXPECT_TRUE(run.OperationControlsOff()) << "the operation ended while the table was locked";
    EXPECT_EQ(op.waiting, run.Status());
    lock.Release();
    ASSERT_TRUE(WaitUntil([&] { return run.OperationControlsOn() && op.ended(run); }, kRoomMs)) << run.Status() << "\n"
                                                                                                << run.Grid();
    EXPECT_GT(kAnswersWithinSeconds, probe->LongestBetween(locked, benchprobe::Now()));
    EXPECT_EQ(0, run.BoxCount());
    op.check(run, *db_);
  }
};

TEST_P(LockedTable, EveryOperationWaitsForTheLockWithTheWindowAnswering) {
  for (const Operation& op : Operations()) {
    SCOPED_TRACE(op.name);
    RunWhileLocked(op);
  }
}

// A lock held for longer than a statement may wait (30 s; SQLite's data source gives up sooner): the batch reset
// of the one character at level 360 or above fails as any database error does, with the window answering all the
// while, and the next one after the lock is gone works.
TEST_P(LockedTable, ALockThatOutlastsTheStatementTimeLimitFailsTheResetAndTheNextOneWorks) {
  struct Case {
    const char* name;
    GameDb::Lock lock;
  };
  // Reads kept out: the batch's rows cannot be read, which ends it with the database's message in the error box.
  // Writes kept out: the reset fails and says so in the status line, and the batch goes on.
  for (const Case& c :
       {Case{"reads and writes kept out", GameDb::Lock::Everything}, Case{"writes kept out", GameDb::Lock::Writes}}) {
    SCOPED_TRACE(c.name);
    FreshTable();
    DorrowRun run(Config());
    ASSERT_NO_FATAL_FAILURE(run.Start());
    benchprobe::Responsiveness probe(run.main);
    SetEditText(run.levelEdit, "360");
    HeldLock lock(*holder_, c.lock);
    const double locked = benchprobe::Now();
    Click(run.resetChars);
    ASSERT_TRUE(WaitUntil([&] { return run.OperationControlsOff(); }, kRoomMs)) << run.Status();
    const int limitMs = 1000 * static_cast<int>(kStatementTimeLimitSeconds);
    if (c.lock == GameDb::Lock::Everything) {
      HWND box = run.ErrorBox(limitMs + kRoomMs);
      ASSERT_NE(nullptr, box) << run.Status();
      const std::string said = MessageBoxText(box);
      EXPECT_NE(std::string::npos,
                said.find(GetParam() == Engine::Postgres ? "statement timeout" : "database is locked"))
          << said;
      EXPECT_GT(kAnswersWithinSeconds, probe.LongestBetween(locked, benchprobe::Now()));
      EXPECT_EQ("Reading...OK", run.Status()) << "the status line does not show again what it showed before";
      PressButton(box, IDOK);
      ASSERT_TRUE(WaitUntil([&] { return run.BoxCount() == 0; }, kRoomMs));
    } else {
      ASSERT_TRUE(WaitUntil([&] { return run.OperationControlsOn() && run.Status().find("Reset char: ") == 0; },
                            limitMs + kRoomMs))
          << run.Status();
      EXPECT_EQ("Reset char: Corvin - FAIL", run.Status());
      EXPECT_GT(kAnswersWithinSeconds, probe.LongestBetween(locked, benchprobe::Now()));
      EXPECT_EQ(0, run.BoxCount());
    }
    lock.Release();
    EXPECT_EQ(400, db_->Row("Corvin")->level);

    run.ClickAndWait(run.resetChars);
    EXPECT_EQ("Reset char: Corvin - Succesfull", run.Status());
    EXPECT_EQ(1, db_->Row("Corvin")->level);
    EXPECT_EQ(350, db_->Row("Aldren")->level);
    EXPECT_EQ(0, run.BoxCount());
  }
}

// Connecting waits beside the window as well: a server lets new sessions wait while the catalog of its databases
// is locked, as a server that is busy starting does.
TEST(LockedCatalog, ConnectingWaitsWithTheWindowAnswering) {
  std::optional<GameDb> db;
  if (!CreatePgGameDbWithLogin(db)) GTEST_SKIP() << "PostgreSQL was not started by scripts/testenv.sh";
  GameDb holder(Engine::Postgres);
  DorrowRun run(ConfigText("MeridalPg", kPgUser, kPgPassword));
  HeldLock lock(holder, GameDb::Lock::NewSessions);
  const double locked = benchprobe::Now();
  ASSERT_NO_FATAL_FAILURE(run.Start(false));
  benchprobe::Responsiveness probe(run.main);
  ASSERT_TRUE(
      WaitUntil([&] { return run.OperationControlsOff() && run.Status() == "Reading account info..."; }, kRoomMs))
      << run.Status();
  // Held on while the program waits to connect.
  Sleep(kLockHeldMs);
  EXPECT_TRUE(run.OperationControlsOff()) << "the load ended while no session could start";
  EXPECT_TRUE(run.SplashVisible());
  lock.Release();
  ASSERT_TRUE(WaitUntil(
      [&] { return run.OperationControlsOn() && run.Grid().find("AccountID") == 0 && !run.SplashVisible(); }, kRoomMs))
      << run.Status();
  EXPECT_GT(kAnswersWithinSeconds, probe.LongestBetween(locked, benchprobe::Now()));
  EXPECT_EQ(6, ComboCount(run.combo));
  EXPECT_EQ("Reading...OK", run.Status());
  EXPECT_EQ(0, run.BoxCount());
}

INSTANTIATE_TEST_SUITE_P(Engines, LockedTable, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

}  // namespace
