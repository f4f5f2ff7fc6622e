#include "groupedwrites.h"

GroupedWrites::GroupedWrites(DataComponent& command, size_t charactersPerCommit)
    : command_(command), charactersPerCommit_(charactersPerCommit ? charactersPerCommit : 1) {
  command_.BeginGroup();
}

GroupedWrites::~GroupedWrites() {
  if (finished_) return;
  try {
    Finish();
  } catch (const DatabaseError&) {
    command_.Rollback();
    command_.EndGroup();
  }
}

void GroupedWrites::Run(const Statement& statement) {
  try {
    command_.Run(statement);
    waiting_.push_back(statement);
    return;
  } catch (const DatabaseError& failure) {
    Recover();
    if (!failure.connectionLost()) throw;
  }
  try {
    command_.Run(statement);
    waiting_.push_back(statement);
  } catch (const DatabaseError&) {
    Recover();
    throw;
  }
}

void GroupedWrites::CharacterDone() {
  if (++characters_ < charactersPerCommit_) return;
  characters_ = 0;
  Commit();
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
    waiting_.clear();
  } catch (const DatabaseError&) {
    Recover();
  }
}

void GroupedWrites::Recover() {
  std::vector<Statement> again;
  again.swap(waiting_);
  command_.Rollback();
  if (again.empty()) return;
  try {
    for (const Statement& statement : again) command_.Run(statement);
    command_.Commit();
  } catch (const DatabaseError&) {
    // Nothing of the group is kept: its characters still qualify, so the next pass does them.
    command_.Rollback();
    throw;
  }
}
