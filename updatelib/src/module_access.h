#pragma once
#include "pallix.h"

// The way of the library's plain functions into a module's protected members. The public header
// declares the exported classes and nothing of the implementation, so what both transports share lives
// in plain functions (transport.h), not in members. This class is derived for the purpose and never
// made: it names the protected members, and a pointer to a member so formed reaches them in any module.
class ModuleAccess : public CKVUpdateModule {
 public:
  static char* ServerAddress(CKVUpdateModule& module) { return module.*&ModuleAccess::m_szServerAddress; }
  static WORD& ServerPort(CKVUpdateModule& module) { return module.*&ModuleAccess::m_nServerPort; }
  static char* UserName(CKVUpdateModule& module) { return module.*&ModuleAccess::m_szUserName; }
  static char* Password(CKVUpdateModule& module) { return module.*&ModuleAccess::m_szPassword; }
  static char* VersionFile(CKVUpdateModule& module) { return module.*&ModuleAccess::m_szVersionFile; }
  static int NewVersionCount(CKVUpdateModule& module) { return module.*&ModuleAccess::m_nNewVersionCount; }
  static UPDATE_CALLBACK_FUNC& Callback(CKVUpdateModule& module) { return module.*&ModuleAccess::m_pfnCallback; }
  static HANDLE& WorkerThread(CKVUpdateModule& module) { return module.*&ModuleAccess::m_hWorkerThread; }
  static DWORD& WorkerThreadId(CKVUpdateModule& module) { return module.*&ModuleAccess::m_nWorkerThreadId; }
  static HINTERNET& Internet(CKVUpdateModule& module) { return module.*&ModuleAccess::m_hInternet; }
  static int& ConnectState(CKVUpdateModule& module) { return module.*&ModuleAccess::m_nConnectState; }

  // Through the virtual table, as the library's operations call one another.
  static int CheckVersionOf(CKVUpdateModule& module, char* versionFile) {
    return (module.*&ModuleAccess::CheckVersion)(versionFile);
  }
  static unsigned(__stdcall* WorkerEntry())(void*) { return &ModuleAccess::UpdateWorkerThread; }
};
