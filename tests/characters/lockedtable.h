#pragma once
// Dorrow's operations asked for while another connection holds a lock on table Character, as a game server does,
// on SQLite ("Meridal") and PostgreSQL ("MeridalPg").
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dorrowrun.h"
#include "fixture.h"

// Room for a busy machine in the waits for what the program shows.
constexpr int kRoomMs = 60000;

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
  // The operation shows that it has ended, once the lock is gone.
  std::function<bool(DorrowRun&)> ended;
  // What it left in the window and the table then.
  std::function<void(DorrowRun&, GameDb&)> check;
};
// The window shows that an operation waits: its status line says what waits, and the controls of the other
// operations are off. The status line is read first, which is a message the window handles: this holds whether or
// not the window switches its controls off before it is asked anything (AnOperationThatWaits checks that it does).
bool ShowsWaiting(const DorrowRun& run, const std::string& waiting);

// Every operation of the window on the standard rows: the first load, a refresh, quick info, a search, the single
// reset, the batch and the tick of START.
std::vector<Operation> Operations();

// The standard rows on each engine, and a second connection to lock them with.
class LockHolderTest : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override;
  void FreshTable();
  // The program's settings on the test environment's data source of the engine.
  std::string Config() const;
  // The same where SQLite waits two minutes for a lock (PostgreSQL 30 s for a statement, as always), so that the
  // lock lasts for as long as the test needs it; the run needs the data sources that LongWaits gives it.
  std::string LongWaitConfig() const;
  void LongWaits(DorrowRun& run) const;

  std::optional<GameDb> db_, holder_;
};

std::string EngineName(const ::testing::TestParamInfo<Engine>& info);
