#pragma once
#include <cstddef>
#include <functional>
#include <vector>

#include "dataaccess.h"

// The single-row updates of one pass, committed together in groups of characters: a commit of its own for
// every update waits for the disk each time. Every update sets absolute values, so one can run again with
// the same result; that is how the updates of a group survive a failure in it.
class GroupedWrites {
 public:
  using Statement = std::function<void(odbc::Command&)>;

  GroupedWrites(DataComponent& command, size_t charactersPerCommit);
  // Commits what still waits (a pass that ends in a failure keeps what it did).
  ~GroupedWrites();
  GroupedWrites(const GroupedWrites&) = delete;
  GroupedWrites& operator=(const GroupedWrites&) = delete;

  // Runs one update. When it fails, the updates of the group before it are committed all the same (some
  // databases give up the whole open transaction after one failed statement, so they run again in a new
  // one); then the failure goes to the caller. A lost connection gets the statement one more try on a new
  // connection, as a statement outside a group does.
  void Run(const Statement& statement);
  // One character's updates are done; a full group is committed.
  void CharacterDone();
  // Commits what waits and returns the component to a commit per statement.
  void Finish();

 private:
  void Commit();
  // Rolls back, runs the waiting updates again and commits them.
  void Recover();

  DataComponent& command_;
  size_t charactersPerCommit_;
  size_t characters_ = 0;
  std::vector<Statement> waiting_;
  bool finished_ = false;
};
