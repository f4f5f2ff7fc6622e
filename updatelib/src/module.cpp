// The base module: construction, the last-error record and the local version in kv_update.ini.
#include <stdio.h>
#include <string.h>

#include "module_side.h"
#include "last_error.h"
#include "local_config.h"
#include "messages.h"
#include "pallix.h"
#include "server_reply.h"
#include "text_copy.h"
#include "version_text.h"

namespace {

const char kSection[] = LOCAL_CONFIG_SECTION;
const char kVersionKey[] = "Version";

const char* IniPathOrDefault(const char* iniPath) { return iniPath && *iniPath ? iniPath : LOCAL_CONFIG_PATH; }

// Text for a system code from the system's message table.
bool SystemText(DWORD code, char* out, DWORD size) {
  return FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, out, size,
                        nullptr) != 0;
}

// For the network library's codes: what the server last answered, else the library's own text for
// the code.
bool NetworkText(DWORD code, char* out, DWORD size) {
  bool handedOver = TakeHandedOverReply(out, size);
  if (handedOver && out[0]) return true;
  if (!handedOver && LastServerReply(out, size)) return true;
  HMODULE wininet = GetModuleHandleA("wininet.dll");
  return wininet && FormatMessageA(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS, wininet, code, 0, out,
                                   size, nullptr) != 0;
}

}  // namespace

CKVUpdateModule::CKVUpdateModule() : CKVUpdateModule(nullptr, 0, nullptr, nullptr) {}

CKVUpdateModule::CKVUpdateModule(char* host, WORD port, char* user, char* password)
    : m_szServerAddress(),
      m_nServerPort(port),
      m_szUserName(),
      m_szPassword(),
      m_szVersionFile(),
      m_nProtocol(0),
      m_LocalVersion(),
      m_bReserved(0),
      m_hWorkerThread(nullptr),
      m_nWorkerThreadId(0),
      m_NewVersions(),
      m_nNewVersionCount(0),
      m_FileInfo(),
      m_pfnCallback(nullptr),
      m_nLastErrorType(LAST_ERROR_NONE),
      m_nLastErrorCode(0),
      m_szLastErrorMsg(),
      m_hInternet(nullptr),
      m_nConnectState(CONNECT_STATE_DISCONNECTED),
      m_bCancelRequest(0),
      m_csLastError() {
  CopyFieldTextCut(m_szServerAddress, sizeof m_szServerAddress, host);
  CopyFieldTextCut(m_szUserName, sizeof m_szUserName, user);
  CopyFieldTextCut(m_szPassword, sizeof m_szPassword, password);
  m_FileInfo.pszErrorMsg = m_szLastErrorMsg;
  CKVUpdateModule::LoadConfig(nullptr);
  InitializeCriticalSection(&m_csLastError);
}

// An attempt given up on runs on without the module; the module only lets go of it.
CKVUpdateModule::~CKVUpdateModule() {
  ForgetModuleSide(this);
  DeleteCriticalSection(&m_csLastError);
}

void CKVUpdateModule::SetLastErrorMsg(int type, int code, char* text) {
  EnterCriticalSection(&m_csLastError);
  int recordedCode = 0;
  if (type == LAST_ERROR_TEXT) {
    CopyFieldTextCut(m_szLastErrorMsg, sizeof m_szLastErrorMsg, text);
    m_nLastErrorType = LAST_ERROR_TEXT;
  } else if (type == LAST_ERROR_CODE) {
    const DWORD systemCode = static_cast<DWORD>(code);
    bool found = code >= 12000 ? NetworkText(systemCode, m_szLastErrorMsg, sizeof m_szLastErrorMsg)
                               : SystemText(systemCode, m_szLastErrorMsg, sizeof m_szLastErrorMsg);
    if (!found) snprintf(m_szLastErrorMsg, sizeof m_szLastErrorMsg, "error %d", code);
    m_nLastErrorType = LAST_ERROR_CODE;
    recordedCode = code;
  } else {
    m_szLastErrorMsg[0] = '\0';
    m_nLastErrorType = LAST_ERROR_NONE;
  }
  m_nLastErrorCode = recordedCode;
  m_FileInfo.dwErrorCode = static_cast<DWORD>(recordedCode);
  // Delivered under the lock: another thread recording an error on this module waits for the callback.
  if (type != LAST_ERROR_NONE && m_pfnCallback) m_pfnCallback(UPDATE_EVENT_ERROR, this, m_FileInfo);
  LeaveCriticalSection(&m_csLastError);
}

const char* CKVUpdateModule::GetLastErrorMsg() { return m_szLastErrorMsg; }

int CKVUpdateModule::GetLastErrorCode() { return m_nLastErrorCode; }

int CKVUpdateModule::LoadConfig(char* iniPath) {
  const char* path = IniPathOrDefault(iniPath);
  if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) {
    ShowErrorBox(TEXT_CONFIG_NOT_FOUND);
    m_LocalVersion = ParseVersionText("0.0.0");
    return 1;
  }
  // Room for every text SaveConfig writes ("255.255.255" and more), so a version reads back as written.
  char value[UPDATE_TEXT_SIZE];
  GetPrivateProfileStringA(kSection, kVersionKey, "0.0.0", value, sizeof value, path);
  m_LocalVersion = ParseVersionText(value);
  return 1;
}

int CKVUpdateModule::SaveConfig(char* iniPath) {
  char value[32];
  FormatVersionText(m_LocalVersion, value, sizeof value);
  WritePrivateProfileStringA(kSection, kVersionKey, value, IniPathOrDefault(iniPath));
  return 1;
}
