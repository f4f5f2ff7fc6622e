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
// Room for a busy machine in the waits for what the program shows.
const int kRoomMs = 60000;

// The lock of another connection, given back at the latest when this goes (a failed check must not leave the
// table locked for the next case).
class HeldLock {
 public:
  HeldLock(GameDb& holder, GameDb::Lock lock) : holder_(holder) { holder_.LockTable(lock); }
  ~HeldLock() { Release(); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  void Release() {
    if (held_) holder_.ReleaseLock();
    held_ = false;
  }

 private:
  GameDb& holder_;
  bool held_ = true;
};

// One operation of the window, asked for while the table is locked.
struct Operation {
  const char* name;
  // Asked for as the program starts (the first load), instead of once it has started.
  bool atStart;
  // Readies the started program and the table, before the lock is taken.
  std::function<void(DorrowRun&, GameDb&)> ready;
  // Asks for the operation (posted).
  std::function<void(DorrowRun&)> ask;
  // The status line while the operation waits for the lock.
  std::string waiting;
  // The operation shows that it has ended.
  std::function<bool(DorrowRun&)> ended;
  // What it left in the window and the table.
  std::function<void(DorrowRun&, GameDb&)> check;
};

class LockedTable : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    if (GetParam() == Engine::Postgres && testkit::Env("KIT_PG_PORT").empty())
      GTEST_SKIP() << "PostgreSQL was not started by scripts/testenv.sh";
    db_.emplace(GetParam());
    holder_.emplace(GetParam());
    FreshTable();
  }

  void FreshTable() {
    db_->Create(StandardRows());
    if (GetParam() == Engine::Postgres) AllowProgramLogin(*db_);
  }

  std::string Config() const {
    return GetParam() == Engine::Postgres ? ConfigText("MeridalPg", kPgUser, kPgPassword, "300", "0", "1")
                                          : ConfigText("Meridal", "", "", "300", "0", "1");
  }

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

  std::optional<GameDb> db_, holder_;
};

std::vector<Operation> Operations() {
  const CharacterRow bryn{"Bryn", "acc09", 10, 0, 77, 16, 2};
  return {
      {"the first load, connecting first", true, nullptr, nullptr, "Reading account info...",
       [](DorrowRun& run) { return run.Grid().find("AccountID") == 0 && !run.SplashVisible(); },
       [](DorrowRun& run, GameDb&) {
         EXPECT_EQ(6, ComboCount(run.combo));
         EXPECT_EQ("Reading...OK", run.Status());
       }},
      {"refresh", false, [bryn](DorrowRun&, GameDb& db) { db.Insert(bryn); },
       [](DorrowRun& run) { Click(run.refresh); }, "Reading account info...",
       [](DorrowRun& run) { return ComboCount(run.combo) == 7; },
       [](DorrowRun& run, GameDb&) {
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
         SetEditText(run.searchEdit, "bryn");
       },
       [](DorrowRun& run) { Click(run.search); }, "Reading account info...",
       [](DorrowRun& run) { return run.Status().find("Search - succesfull.Search time: ") == 0; },
       [](DorrowRun& run, GameDb&) {
         EXPECT_EQ("Bryn", ComboItem(run.combo, ComboSelected(run.combo)));
         EXPECT_NE(std::string::npos, run.Grid().find("\r\nacc09\t10\t77\tKnight\tFrostvale")) << run.Grid();
       }},
      {"single reset", false,
       [](DorrowRun& run, GameDb&) {
         ComboSelect(run.combo, 3);  // Elwin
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
         EXPECT_EQ(350, db.Row("Aldren")->level);
         EXPECT_EQ("Reading...OK", run.Status());
       }},
      {"batch reset", false, [](DorrowRun& run, GameDb&) { SetEditText(run.levelEdit, "300"); },
       [](DorrowRun& run) { Click(run.resetChars); }, "Resetting chars...",
       [](DorrowRun& run) { return run.Status().find("Reset char: ") == 0; },
       [](DorrowRun& run, GameDb& db) {
         // Rows come as stored: Aldren, O'Brien, Corvin, dhalia, Elwin, Faro.
         EXPECT_EQ("Reset char: Elwin - Succesfull", run.Status());
         for (const char* name : {"Aldren", "Corvin", "Elwin"}) EXPECT_EQ(1, db.Row(name)->level) << name;
         EXPECT_EQ(299, db.Row("Faro")->level);
         EXPECT_EQ(120, db.Row("O'Brien")->level);
       }},
      {"START, whose tick resets and clears the player-kill state", false, nullptr,
       [](DorrowRun& run) { Click(run.autoreset); }, "Autoreset check running...",
       [](DorrowRun& run) { return run.AutoresetCaption() == "STOP" && run.Status().find("Autoreset start: ") == 0; },
       [](DorrowRun& run, GameDb& db) {
         EXPECT_EQ("Reset char: Elwin - succesfull", run.LogLabel());
         for (const char* name : {"Aldren", "Corvin", "Elwin"}) EXPECT_EQ(1, db.Row(name)->level) << name;
         for (const char* name : {"Aldren", "Corvin"}) {
           EXPECT_EQ(3, db.Row(name)->pkLevel) << name;
           EXPECT_EQ(-100, db.Row(name)->pkTime) << name;
         }
         EXPECT_EQ(299, db.Row("Faro")->level);
       }},
  };
}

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

INSTANTIATE_TEST_SUITE_P(Engines, LockedTable, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const ::testing::TestParamInfo<Engine>& i) {
                           return i.param == Engine::Sqlite ? std::string("Sqlite") : std::string("Postgres");
                         });

}  // namespace
