// Dorrow.exe ended from its notification menu, or by the end of the Windows session, while an operation waits for a
// lock another connection holds on table Character, or for a server that never answers its connect: the program is
// gone at once whatever the database does, shows no box for the operation the operator left, and leaves the table
// as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datasources.h"
#include "dorrowrun.h"
#include "fixture.h"
#include "lockedtable.h"
#include "menuids.h"
#include "tempdir.h"
#include "testserver.h"
#include "windriver.h"

using namespace windriver;

namespace {

// Far below every wait of the database's own here (SQLite's data source of these tests waits two minutes for a
// lock, a PostgreSQL statement 30 s), far above what the end takes on a busy machine.
const DWORD kEndsWithinMs = 15000;

// The program's end, without a box on the way; the time it took.
::testing::AssertionResult EndsWithoutABox(DorrowRun& run) {
  const DWORD start = GetTickCount();
  while (!run.WaitEnded(20)) {
    const std::vector<HWND> boxes = MessageBoxes(run.pid());
    if (!boxes.empty())
      return ::testing::AssertionFailure()
             << "a box for the operation the operator left: " << MessageBoxText(boxes.front());
    if (GetTickCount() - start > kEndsWithinMs)
      return ::testing::AssertionFailure() << "still running " << kEndsWithinMs << " ms later; status " << run.Status();
  }
  return ::testing::AssertionSuccess() << "ended after " << GetTickCount() - start << " ms";
}

// A way the operator or Windows ends the program, posted to its main window.
struct Ending {
  const char* name;
  UINT message;
  WPARAM wParam;
};
const Ending kExit{"Exit", WM_COMMAND, kMenuExit};
const Ending kQueryEndSession{"the session's end asked for", WM_QUERYENDSESSION, 0};
const Ending kEndSession{"the session's end", WM_ENDSESSION, TRUE};

class EndDuringALockWait : public LockHolderTest {
 protected:
  // Asks for op while another connection holds lock, then ends the program once op waits for it.
  void EndWhileLocked(const Operation& op, GameDb::Lock lock, const Ending& ending) {
    SCOPED_TRACE(std::string(op.name) + ", ended by " + ending.name);
    FreshTable();
    DorrowRun run(LongWaitConfig());
    LongWaits(run);
    if (!op.atStart) {
      ASSERT_NO_FATAL_FAILURE(run.Start());
      if (op.ready) {
        ASSERT_NO_FATAL_FAILURE(op.ready(run, *db_));
      }
    }
    const std::vector<CharacterRow> before = db_->Table();
    HeldLock held(*holder_, lock);
    if (op.atStart) {
      ASSERT_NO_FATAL_FAILURE(run.Start(false));
    } else {
      op.ask(run);
    }
    ASSERT_TRUE(WaitUntil([&] { return ShowsWaiting(run, op.waiting); }, kRoomMs)) << run.Status();
    Post(run.main, ending.message, ending.wParam, 0);
    EXPECT_TRUE(EndsWithoutABox(run));
    EXPECT_EQ(0u, run.ExitCode());
    held.Release();
    EXPECT_EQ(before, db_->Table()) << "something that waited for the lock was done after all";
  }

  std::vector<Operation> OperationsNamed(const std::vector<std::string>& starts) {
    std::vector<Operation> chosen;
    for (const Operation& op : Operations())
      for (const std::string& start : starts)
        if (std::string(op.name).rfind(start, 0) == 0) chosen.push_back(op);
    return chosen;
  }
};

TEST_P(EndDuringALockWait, ExitEndsEveryOperationAtOnce) {
  for (const Operation& op : Operations()) EndWhileLocked(op, GameDb::Lock::Everything, kExit);
}

// Reads go on, and the batch and the tick wait for their first update.
TEST_P(EndDuringALockWait, ExitEndsTheResetsWaitingForTheirUpdateAtOnce) {
  for (const Operation& op : OperationsNamed({"batch", "START"})) EndWhileLocked(op, GameDb::Lock::Writes, kExit);
}

TEST_P(EndDuringALockWait, TheSessionsEndEndsTheProgramAtOnce) {
  for (const Ending& ending : {kQueryEndSession, kEndSession})
    for (const Operation& op : OperationsNamed({"the first load", "batch"}))
      EndWhileLocked(op, GameDb::Lock::Everything, ending);
}

INSTANTIATE_TEST_SUITE_P(Engines, EndDuringALockWait, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

// A server that takes the connection and never says a word holds the first load's connect; Exit ends the program
// all the same.
TEST(EndDuringAnUnansweredConnect, ExitEndsTheFirstLoadAtOnce) {
  testkit::TempDir served;
  testkit::TestServer silent(testkit::TestServer::Http, served.path(), "kit", "kit", {"--silent"});
  DorrowRun run(ConfigText(kUnansweredSource, kPgUser, kPgPassword));
  run.AddDataSources(UnansweredSource(silent.port()));
  ASSERT_NO_FATAL_FAILURE(run.Start(false));
  ASSERT_TRUE(WaitUntil([&] { return ShowsWaiting(run, "Reading account info..."); }, kRoomMs)) << run.Status();
  Post(run.main, WM_COMMAND, kMenuExit, 0);
  EXPECT_TRUE(EndsWithoutABox(run));
  EXPECT_EQ(0u, run.ExitCode());
}

}  // namespace
