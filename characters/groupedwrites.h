#pragma once
#include <chrono>
#include <cstddef>
#include <functional>
#include <vector>

#include "dataaccess.h"

// How far a group of updates may grow before it is committed: a count of characters, and the time since the
// group began (where the one before it ended). A pass shows what it did only once it is committed, so the time
// bound keeps what the window shows coming on a slow disk or a large table.
struct GroupLimits {
  size_t characters;
  std::chrono::milliseconds time;
};
inline constexpr GroupLimits kWindowGroups{1000, std::chrono::milliseconds(150)};

// Runs between two groups of a pass, when no update waits for its commit. False ends the pass there.
using BetweenGroups = std::function<bool()>;

// The single-row updates of one pass, committed together in groups of characters: a commit of its own for
// every update waits for the disk each time. Every update sets absolute values, so one can run again with
// the same result; that is how the updates of a group survive a failure in it.
class GroupedWrites {
 public:
  using Statement = std::function<void(odbc::Command&)>;
  // Hears once what became of an update: committed (true), or not (false: it failed, or its group was
  // given up). Only then may the pass say that it was done.
  using Settled = std::function<void(bool committed)>;

  GroupedWrites(DataComponent& command, GroupLimits limits);
  // Commits what still waits (a pass that ends in a failure keeps what it did).
  ~GroupedWrites();
  GroupedWrites(const GroupedWrites&) = delete;
  GroupedWrites& operator=(const GroupedWrites&) = delete;

  // Runs one update. When it fails, the updates of the group before it are committed all the same (some
  // databases give up the whole open transaction after one failed statement, so they run again in a new
  // one); then the failure goes to the caller. A lost connection gets the statement one more try on a new
  // connection, as a statement outside a group does.
  void Run(const Statement& statement, const Settled& settled = nullptr);
  // One character's updates are done; a group that reached its limits is committed. True when that ended
  // the group: nothing waits, so the caller may end the pass there. A group given up throws.
  bool CharacterDone();
  // Commits what waits and returns the component to a commit per statement.
  void Finish();

 private:
  struct Waiting {
    Statement statement;
    Settled settled;
  };
  void Commit();
  // Rolls back, runs the waiting updates again and commits them.
  void Recover();
  // Tells every waiting update what became of it, and forgets them.
  void Settle(bool committed);

  DataComponent& command_;
  GroupLimits limits_;
  size_t characters_ = 0;
  std::chrono::steady_clock::time_point opened_;
  std::vector<Waiting> waiting_;
  bool finished_ = false;
};
