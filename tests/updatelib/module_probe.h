#pragma once
#include <memory>
#include <string>

#include "pallix.h"
#include "update_fixture.h"

// A module with a window onto its insides, for looking at what the library keeps.
template <class Module>
class Probe : public Module {
 public:
  using Module::Module;

  const UPDATE_VERSION_STRUCT& localVersion() const { return this->m_LocalVersion; }
  int newVersionCount() const { return this->m_nNewVersionCount; }
  std::string newVersion(int i) const { return this->m_NewVersions[i].szVersion; }
  WORD port() const { return this->m_nServerPort; }
  int state() const { return this->m_nConnectState; }
  int cancelFlag() const { return this->m_bCancelRequest; }
  // The code of the last failed attempt of a download, kept while the download tries again.
  DWORD attemptError() const { return this->m_FileInfo.dwErrorCode; }
  HANDLE worker() const { return this->m_hWorkerThread; }
  void requestCancel() { this->m_bCancelRequest = 1; }
  // Events of direct calls go to the test's log, as after a StartUpdate.
  void listen() { this->m_pfnCallback = &EventLog::Callback; }

  int checkVersion(const std::string& name) { return this->CheckVersion(Text(name)); }
  int saveConfig() { return this->SaveConfig(nullptr); }
  int download(const std::string& remote, const std::string& localDir) {
    return this->DownloadFile(Text(remote), Text(localDir));
  }
};

using FtpProbe = Probe<CKVFtpUpdateModule>;
using HttpProbe = Probe<CKVHttpUpdateModule>;

// A module of either transport whose events go to the test's log, not yet connected.
inline std::unique_ptr<CKVUpdateModule> ListeningModule(bool ftp) {
  if (ftp) {
    auto probe = std::make_unique<FtpProbe>();
    probe->listen();
    return probe;
  }
  auto probe = std::make_unique<HttpProbe>();
  probe->listen();
  return probe;
}
