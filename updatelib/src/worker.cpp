// Starting an update: the version check on the caller's thread, then one worker thread for the run.
#include <process.h>

#include <new>

#include "module_side.h"
#include "last_error.h"
#include "local_paths.h"
#include "messages.h"
#include "module_access.h"
#include "pallix.h"
#include "run_files.h"
#include "text_copy.h"
#include "transport.h"

int StartModuleUpdate(CKVUpdateModule& module, UPDATE_CALLBACK_FUNC callback, char* versionFile,
                      const Transport& transport) {
  RemoveRunLeftovers();
  char* name = ModuleAccess::VersionFile(module);
  if (!CopyFieldText(name, UPDATE_TEXT_SIZE, versionFile && *versionFile ? versionFile : "kv_version.dat")) {
    module.SetLastErrorMsg(LAST_ERROR_CODE, ERROR_FILENAME_EXCED_RANGE, nullptr);
    return 0;
  }
  char localPath[UPDATE_TEXT_SIZE];
  const bool localCopyPresent = BuildLocalPath(nullptr, LastPathComponent(name), localPath, sizeof localPath) &&
                                GetFileAttributesA(localPath) != INVALID_FILE_ATTRIBUTES;
  if (!localCopyPresent) {
    if (!module.DoUpdateFiles(name)) return 0;
  } else {
    // Left behind by an interrupted check: fetched again, never trusted.
    char currentFolder[] = "";
    if (!module.DownloadFile(name, currentFolder)) return 0;
    if (!ModuleAccess::CheckVersionOf(module, name)) {
      ShowErrorBox(transport.checkFailedText);
      return 0;
    }
    if (ModuleAccess::NewVersionCount(module) == 0) return 0;
  }

  ModuleAccess::ConnectState(module) = CONNECT_STATE_UPDATING;
  ModuleAccess::Callback(module) = callback;
  unsigned threadId = 0;
  HANDLE thread =
      reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, ModuleAccess::WorkerEntry(), &module, 0, &threadId));
  if (!thread) {
    DWORD error = GetLastError();
    module.SetLastErrorMsg(LAST_ERROR_CODE, static_cast<int>(error), nullptr);
    return 0;
  }
  // Nobody waits for a worker; the handle of the previous one is let go when the next one starts.
  HANDLE& worker = ModuleAccess::WorkerThread(module);
  if (worker) CloseHandle(worker);
  worker = thread;
  ModuleAccess::WorkerThreadId(module) = threadId;
  return 1;
}

unsigned __stdcall CKVUpdateModule::UpdateWorkerThread(void* module) {
  CKVUpdateModule* self = static_cast<CKVUpdateModule*>(module);
  int succeeded = self->UpdateRun(nullptr);
  if (self->m_pfnCallback)
    self->m_pfnCallback(succeeded ? UPDATE_EVENT_SUCCEEDED : UPDATE_EVENT_FAILED, self, self->m_FileInfo);
  return 0;
}

int CKVFtpUpdateModule::StartUpdate(UPDATE_CALLBACK_FUNC callback, char* versionFile) {
  return StartModuleUpdate(*this, callback, versionFile, kFtpTransport);
}

int CKVHttpUpdateModule::StartUpdate(UPDATE_CALLBACK_FUNC callback, char* versionFile) {
  return StartModuleUpdate(*this, callback, versionFile, kHttpTransport);
}

namespace {

// What the module of the last check gave up on and still runs: each check makes a module of its own,
// and one check after another against a server that stops answering keeps at most one such attempt.
ConnectAttempt* volatile checkLeftover = nullptr;

ConnectAttempt* ExchangeCheckLeftover(ConnectAttempt* attempt) {
  return static_cast<ConnectAttempt*>(
      InterlockedExchangePointer(reinterpret_cast<void* volatile*>(&checkLeftover), attempt));
}

}  // namespace

extern "C" int AU_CHECKUPDATE(int protocol, char* host, WORD port, char* user, char* password, char* versionFile) {
  CKVUpdateModule* module = nullptr;
  if (protocol == UPDATE_PROTOCOL_FTP)
    module = new (std::nothrow) CKVFtpUpdateModule();
  else if (protocol == UPDATE_PROTOCOL_HTTP)
    module = new (std::nothrow) CKVHttpUpdateModule();
  else
    return 0;
  if (!module) return 0;
  GiveAbandonedAttempt(module, ExchangeCheckLeftover(nullptr));

  int result = 0;
  if (!module->Connect(host, port, user, password)) {
    ShowErrorBox(TEXT_CANT_CONNECT);
  } else {
    char defaultName[] = "kv_version.dat";
    result = module->DoUpdateFiles(versionFile && *versionFile ? versionFile : defaultName) ? 1 : 0;
  }
  module->Disconnect();
  ConnectAttempt::Release(ExchangeCheckLeftover(TakeAbandonedAttempt(module)));
  delete module;
  return result;
}
