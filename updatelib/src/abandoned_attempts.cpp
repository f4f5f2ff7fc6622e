/*
 * Keeps each module's slot for its abandoned ConnectAttempt in one map, guarded by a critical
 * section and held outside the modules. AbandonedAttemptOf makes a slot on first use;
 * ForgetAbandonedAttempt removes it and releases the attempt it held.
 */
#include "abandoned_attempts.h"

#include <map>

namespace {

class SlotTable {
 public:
  SlotTable() { InitializeCriticalSection(&lock_); }
  ~SlotTable() { DeleteCriticalSection(&lock_); }
  SlotTable(const SlotTable&) = delete;
  SlotTable& operator=(const SlotTable&) = delete;

  ConnectAttempt*& SlotOf(const CKVUpdateModule* module) {
    EnterCriticalSection(&lock_);
    // A map's entries stay in place while others come and go.
    ConnectAttempt*& slot = slots_[module];
    // The lock guards only the map's shape; reading and writing the slot through the returned
    // reference is left to the module's own calls.
    LeaveCriticalSection(&lock_);
    return slot;
  }

  ConnectAttempt* Remove(const CKVUpdateModule* module) {
    ConnectAttempt* attempt = nullptr;
    EnterCriticalSection(&lock_);
    auto found = slots_.find(module);
    if (found != slots_.end()) {
      attempt = found->second;
      slots_.erase(found);
    }
    LeaveCriticalSection(&lock_);
    return attempt;
  }

 private:
  CRITICAL_SECTION lock_;
  std::map<const CKVUpdateModule*, ConnectAttempt*> slots_;
};

SlotTable slotTable;

}  // namespace

ConnectAttempt*& AbandonedAttemptOf(const CKVUpdateModule* module) { return slotTable.SlotOf(module); }

// For a module whose slot was never made, Remove returns null, which Release ignores.
void ForgetAbandonedAttempt(const CKVUpdateModule* module) { ConnectAttempt::Release(slotTable.Remove(module)); }
