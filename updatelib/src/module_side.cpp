#include "module_side.h"

#include <map>

namespace {

struct ModuleSide {
  ConnectAttempt* abandoned = nullptr;
  bool sessionLost = false;
};

class SideTable {
 public:
  SideTable() { InitializeCriticalSection(&lock_); }
  ~SideTable() { DeleteCriticalSection(&lock_); }
  SideTable(const SideTable&) = delete;
  SideTable& operator=(const SideTable&) = delete;

  ModuleSide& Of(const CKVUpdateModule* module) {
    EnterCriticalSection(&lock_);
    // A map's entries stay in place while others come and go.
    ModuleSide& side = sides_[module];
    LeaveCriticalSection(&lock_);
    return side;
  }

  ConnectAttempt* Remove(const CKVUpdateModule* module) {
    ConnectAttempt* attempt = nullptr;
    EnterCriticalSection(&lock_);
    auto found = sides_.find(module);
    if (found != sides_.end()) {
      attempt = found->second.abandoned;
      sides_.erase(found);
    }
    LeaveCriticalSection(&lock_);
    return attempt;
  }

 private:
  CRITICAL_SECTION lock_;
  std::map<const CKVUpdateModule*, ModuleSide> sides_;
};

SideTable sideTable;

}  // namespace

ConnectAttempt*& AbandonedAttemptOf(const CKVUpdateModule* module) { return sideTable.Of(module).abandoned; }

bool& SessionLostOf(const CKVUpdateModule* module) { return sideTable.Of(module).sessionLost; }

void ForgetModuleSide(const CKVUpdateModule* module) { ConnectAttempt::Release(sideTable.Remove(module)); }

ConnectAttempt* TakeAbandonedAttempt(const CKVUpdateModule* module) {
  ConnectAttempt*& slot = AbandonedAttemptOf(module);
  ConnectAttempt* attempt = slot;
  slot = nullptr;
  return attempt;
}

void GiveAbandonedAttempt(const CKVUpdateModule* module, ConnectAttempt* attempt) {
  if (attempt) AbandonedAttemptOf(module) = attempt;
}
