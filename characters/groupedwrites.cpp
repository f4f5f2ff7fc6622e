/*
 * Opens a group on the data component when it is built, then commits a pass's single-row updates
 * in batches, counting finished characters and elapsed time against the limits. Each update that
 * succeeds waits in a list with its callback until a commit or a give-up settles it, and Recover
 * replays the waiting updates after a rollback. Run and CharacterDone belong between construction
 * and Finish or destruction.
 */
#include "groupedwrites.h"

#include <utility>

GroupedWrites::GroupedWrites(DataComponent& command, GroupLimits limits)
    : command_(command),
      limits_{limits.characters ? limits.characters : 1, limits.time},
      opened_(std::chrono::steady_clock::now()) {
  command_.BeginGroup();
}

GroupedWrites::~GroupedWrites() {
  if (finished_) return;
  try {
    Finish();
  } catch (const DatabaseError&) {
    // If the last commit's recovery throws, the group still ends here and the error stays inside
    // the destructor.
    command_.EndGroup();
  }
}

void GroupedWrites::Run(const Statement& statement, const Settled& settled) {
  try {
    try {
      command_.Run(statement);
    } catch (const DatabaseError& failure) {
      Recover();
      if (!failure.connectionLost()) throw;
      try {
        command_.Run(statement);
      } catch (const DatabaseError&) {
        Recover();
        throw;
      }
    }
  } catch (const DatabaseError&) {
    if (settled) settled(false);
    throw;
  }
  waiting_.push_back({statement, settled});
}

bool GroupedWrites::CharacterDone() {
  ++characters_;
  if (characters_ < limits_.characters && std::chrono::steady_clock::now() - opened_ < limits_.time) return false;
  characters_ = 0;
  Commit();
  // The next group's time counts from the end of this one.
  opened_ = std::chrono::steady_clock::now();
  return true;
}

void GroupedWrites::Finish() {
  Commit();
  finished_ = true;
  command_.EndGroup();
}

void GroupedWrites::Commit() {
  if (waiting_.empty()) return;
  try {
    command_.Commit();
  } catch (const DatabaseError&) {
    Recover();
    return;
  }
  Settle(true);
}

void GroupedWrites::Recover() {
  command_.Rollback();
  if (waiting_.empty()) return;
  try {
    for (const Waiting& update : waiting_) command_.Run(update.statement);
    command_.Commit();
  } catch (const DatabaseError&) {
    // Nothing of the group is kept: its characters still qualify, so the next pass does them.
    command_.Rollback();
    Settle(false);
    throw;
  }
  Settle(true);
}

void GroupedWrites::Settle(bool committed) {
  std::vector<Waiting> settled;
  settled.swap(waiting_);
  for (const Waiting& update : settled)
    if (update.settled) update.settled(committed);
}
