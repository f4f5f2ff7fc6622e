// Dorrow.exe while an operation waits for a lock on table Character: the window shows at once that it waits, and
// the auto-reset cycle asked for meanwhile starts at once, its first check running once that operation has ended,
// not a whole period later.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dorrowrun.h"
#include "fixture.h"
#include "handled.h"
#include "lockedtable.h"
#include "menuids.h"
#include "windriver.h"

using namespace windriver;

namespace {

// Before the timer's first tick, 30 s after the start, with room for a busy machine.
const DWORD kFirstCheckWithinMs = 25000;
const std::string kCheckWaits = " - waits for the running operation";

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class StartDuringAnOperation : public LockHolderTest {
 protected:
  // Readies the operation of that name, locks the table and asks for the operation, which then waits for the lock.
  void AskWhileLocked(DorrowRun& run, const std::string& name, std::optional<HeldLock>& lock) {
    for (const Operation& op : Operations()) {
      if (op.name != name) continue;
      if (op.ready) {
        ASSERT_NO_FATAL_FAILURE(op.ready(run, *db_));
      }
      lock.emplace(*holder_, GameDb::Lock::Everything);
      op.ask(run);
      ASSERT_TRUE(WaitUntil([&] { return ShowsWaiting(run, op.waiting); }, kRoomMs)) << run.Status();
      return;
    }
    FAIL() << "no operation " << name;
  }
};

TEST_P(StartDuringAnOperation, TheFirstCheckRunsOnceTheRunningOperationHasEnded) {
  // START during the batch, and the notification menu's "Run autoreset" during quick info.
  const struct {
    const char* operation;
    std::function<void(DorrowRun&)> start;
  } ways[] = {
      {"batch reset", [](DorrowRun& run) { Click(run.autoreset); }},
      {"quick info", [](DorrowRun& run) { Post(run.main, WM_COMMAND, kMenuRunAutoreset, 0); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.operation);
    FreshTable();
    DorrowRun run(LongWaitConfig());
    LongWaits(run);
    ASSERT_NO_FATAL_FAILURE(run.Start());
    std::optional<HeldLock> lock;
    ASSERT_NO_FATAL_FAILURE(AskWhileLocked(run, way.operation, lock));
    const DWORD started = GetTickCount();
    way.start(run);
    // The cycle runs from the start, and the window says when its first check comes.
    ASSERT_TRUE(WaitUntil(
        [&] {
          return run.AutoresetCaption() == "STOP" && run.Status().rfind("Autoreset start: ", 0) == 0 &&
                 EndsWith(run.Status(), kCheckWaits);
        },
        kRoomMs))
        << run.Status();
    EXPECT_EQ("Running", run.StateLabel());
    EXPECT_TRUE(run.OperationControlsOff()) << "the operation ended while the table was locked";
    lock.reset();
    const DWORD passed = GetTickCount() - started;
    ASSERT_GT(kFirstCheckWithinMs, passed);
    ASSERT_TRUE(
        WaitUntil([&] { return run.OperationControlsOn() && run.Status() == "Time to next check: about 30 sec."; },
                  static_cast<int>(kFirstCheckWithinMs - passed)))
        << "no check after the operation; status: " << run.Status();
    for (const char* name : {"Aldren", "Corvin"}) {
      EXPECT_EQ(3, db_->Row(name)->pkLevel) << name;
      EXPECT_EQ(-100, db_->Row(name)->pkTime) << name;
    }
    for (const char* name : {"Aldren", "Corvin", "Elwin"}) EXPECT_EQ(1, db_->Row(name)->level) << name;
    EXPECT_EQ(299, db_->Row("Faro")->level);
    EXPECT_EQ(0, run.BoxCount());
  }
}

// Stopped again before the operation ends, the cycle has no first check to run.
TEST_P(StartDuringAnOperation, AStopBeforeTheOperationEndsLeavesTheFirstCheckOut) {
  FreshTable();
  DorrowRun run(LongWaitConfig());
  LongWaits(run);
  ASSERT_NO_FATAL_FAILURE(run.Start());
  std::optional<HeldLock> lock;
  ASSERT_NO_FATAL_FAILURE(AskWhileLocked(run, "refresh", lock));
  Click(run.autoreset);
  ASSERT_TRUE(WaitUntil([&] { return run.AutoresetCaption() == "STOP"; }, kRoomMs)) << run.Status();
  Click(run.autoreset);
  ASSERT_TRUE(WaitUntil([&] { return run.AutoresetCaption() == "START"; }, kRoomMs)) << run.Status();
  EXPECT_EQ(0u, run.Status().find("Autoreset stoped: ")) << run.Status();
  lock.reset();
  ASSERT_TRUE(WaitUntil([&] { return run.OperationControlsOn() && run.Status() == "Reading...OK"; }, kRoomMs))
      << run.Status();
  // Handled once everything posted before it was: a first check would have begun by then.
  Post(run.searchEdit, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  Post(run.searchEdit, WM_LBUTTONUP, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return GetText(run.searchEdit).empty(); }, kRoomMs)) << "the window handled no click";
  ASSERT_TRUE(SendAndWait(run.main, WM_NULL, 0, 0, kRoomMs));
  EXPECT_TRUE(run.OperationControlsOn()) << "a check runs after the stop";
  EXPECT_EQ("Reading...OK", run.Status());
  EXPECT_EQ(1, db_->Row("Aldren")->pkLevel) << "a check ran after the stop";
  EXPECT_EQ(350, db_->Row("Aldren")->level) << "a check ran after the stop";
}

// The window switches the other operations' controls off and says what runs as soon as an operation takes a
// while, without waiting for the operator to do or ask anything first.
class AnOperationThatWaits : public LockHolderTest {};

TEST_P(AnOperationThatWaits, SwitchesTheOtherControlsOffUnasked) {
  DorrowRun run(LongWaitConfig());
  LongWaits(run);
  ASSERT_NO_FATAL_FAILURE(run.Start());
  db_->Insert({"Bryn", "acc09", 10});
  HeldLock lock(*holder_, GameDb::Lock::Everything);
  Click(run.refresh);
  // Whether a control is on is read from the window without asking the program anything.
  EXPECT_TRUE(WaitUntil([&] { return run.OperationControlsOff(); }, kRoomMs)) << "the controls stay on";
  EXPECT_EQ("Reading account info...", run.Status());
  lock.Release();
  ASSERT_TRUE(WaitUntil([&] { return run.OperationControlsOn() && ComboCount(run.combo) == 7; }, kRoomMs))
      << run.Status();
}

INSTANTIATE_TEST_SUITE_P(Engines, AnOperationThatWaits, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         EngineName);

INSTANTIATE_TEST_SUITE_P(Engines, StartDuringAnOperation, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         EngineName);

}  // namespace
