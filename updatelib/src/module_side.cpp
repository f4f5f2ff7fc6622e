/*
 * Keeps what the library holds for each module in a map keyed by the module's address. SideOf
 * makes an entry on first lookup and ForgetModuleSide erases it. The accessors return references
 * into the map, and the take and give pair moves a given-up attempt's reference from one module's
 * slot to another's.
 */
#include "module_side.h"

#include <map>

#include "library_thread.h"

namespace {

struct ModuleSide {
  ConnectAttempt* abandoned = nullptr;
  bool sessionLost = false;
};

Lock sidesLock;
// A map's entries stay in place while others come and go.
std::map<const CKVUpdateModule*, ModuleSide> sides;

// The lock covers only the lookup or insertion. The reference is then used without it, which holds
// because map entries do not move when others are added or erased.
ModuleSide& SideOf(const CKVUpdateModule* module) {
  sidesLock.Enter();
  ModuleSide& side = sides[module];
  sidesLock.Leave();
  return side;
}

}  // namespace

ConnectAttempt*& AbandonedAttemptOf(const CKVUpdateModule* module) { return SideOf(module).abandoned; }

bool& SessionLostOf(const CKVUpdateModule* module) { return SideOf(module).sessionLost; }

void ForgetModuleSide(const CKVUpdateModule* module) {
  ConnectAttempt* attempt = nullptr;
  sidesLock.Enter();
  auto found = sides.find(module);
  if (found != sides.end()) {
    attempt = found->second.abandoned;
    sides.erase(found);
  }
  sidesLock.Leave();
  ConnectAttempt::Release(attempt);
}

ConnectAttempt* TakeAbandonedAttempt(const CKVUpdateModule* module) {
  ConnectAttempt*& slot = AbandonedAttemptOf(module);
  ConnectAttempt* attempt = slot;
  slot = nullptr;
  return attempt;
}

void GiveAbandonedAttempt(const CKVUpdateModule* module, ConnectAttempt* attempt) {
  if (attempt) AbandonedAttemptOf(module) = attempt;
}
