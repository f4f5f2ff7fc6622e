// pallix: keeps an installation up to date from an FTP or HTTP update server.
// The one public definition of the update modules; the library and every program that uses it
// compile against this header.
#pragma once

#include <stddef.h>
#include <windows.h>
#include <wininet.h>

// Programs import the classes. The library's own build defines PALLIX_API as nothing: it exports the
// names its module-definition file lists, and only those.
#ifndef PALLIX_API
#define PALLIX_API __declspec(dllimport)
#endif

// Protocol codes: a module's protocol, the first argument of AU_CHECKUPDATE.
#define UPDATE_PROTOCOL_FTP 0
#define UPDATE_PROTOCOL_HTTP 1

// Connection states of a module (m_nConnectState).
#define CONNECT_STATE_CONNECTING 0
#define CONNECT_STATE_CONNECTED 1
#define CONNECT_STATE_DISCONNECTED 2
#define CONNECT_STATE_UPDATING 3

// Event codes passed to the update callback.
#define UPDATE_EVENT_CONNECTING 0
#define UPDATE_EVENT_CONNECTED 1
#define UPDATE_EVENT_CONNECT_FAILED 2
#define UPDATE_EVENT_DISCONNECTED 3
#define UPDATE_EVENT_ERROR 4
#define UPDATE_EVENT_VERSION 5
#define UPDATE_EVENT_FILE_BEGIN 6
#define UPDATE_EVENT_FILE_PROGRESS 7
#define UPDATE_EVENT_FILE_DONE 8
#define UPDATE_EVENT_SUCCEEDED 9
#define UPDATE_EVENT_FAILED 10

// Width of every text field of a module (259 characters and the terminator).
#define UPDATE_TEXT_SIZE 260
// Room of the table of newer versions; one entry is always kept free, so at most 999 are used.
#define UPDATE_MAX_NEW_VERSIONS 1000
#define UPDATE_TRANSFER_CHUNK 4096

struct UPDATE_VERSION_STRUCT {
  BYTE byMajor;
  BYTE byMinor;
  BYTE byPatch;
  DWORD dwPackedVersion;  // byMajor * 65536 + byMinor * 256 + byPatch; versions compare by this alone
};

struct UPDATE_VERSION_ENTRY_STRUCT {
  char szVersion[UPDATE_TEXT_SIZE];  // as the version file writes it: also the version's folder on the server
  UPDATE_VERSION_STRUCT UpdateVersion;
};

// Progress record passed with every event. It belongs to the module: read it during the call only.
struct UPDATING_FILEINFO_STRUCT {
  int nReserved;
  UPDATE_VERSION_STRUCT UpdateVersion;  // the local version, for UPDATE_EVENT_VERSION
  int nFileCount;                       // ordinary files fetched so far in this run
  char szFileName[UPDATE_TEXT_SIZE];    // name and extension of the file being fetched
  DWORD dwFileSize;
  DWORD dwReceivedSize;
  DWORD dwErrorCode;
  char* pszErrorMsg;  // the module's last-error text, for the module's whole life

  void Clear() {
    nReserved = 0;
    UpdateVersion.byMajor = UpdateVersion.byMinor = UpdateVersion.byPatch = 0;
    UpdateVersion.dwPackedVersion = 0;
    nFileCount = 0;
    szFileName[0] = '\0';
    dwFileSize = dwReceivedSize = dwErrorCode = 0;
  }
};

// Event code, the module raising the event, that module's progress record.
typedef void (*UPDATE_CALLBACK_FUNC)(int nEvent, void* pModule, UPDATING_FILEINFO_STRUCT& fileInfo);

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(UPDATE_VERSION_STRUCT) == 8, "UPDATE_VERSION_STRUCT layout");
static_assert(offsetof(UPDATE_VERSION_STRUCT, dwPackedVersion) == 4, "UPDATE_VERSION_STRUCT layout");
static_assert(sizeof(UPDATE_VERSION_ENTRY_STRUCT) == 268, "UPDATE_VERSION_ENTRY_STRUCT layout");
static_assert(offsetof(UPDATE_VERSION_ENTRY_STRUCT, UpdateVersion) == 260, "UPDATE_VERSION_ENTRY_STRUCT layout");
static_assert(offsetof(UPDATING_FILEINFO_STRUCT, UpdateVersion) == 4, "UPDATING_FILEINFO_STRUCT layout");
static_assert(offsetof(UPDATING_FILEINFO_STRUCT, nFileCount) == 12, "UPDATING_FILEINFO_STRUCT layout");
static_assert(offsetof(UPDATING_FILEINFO_STRUCT, szFileName) == 16, "UPDATING_FILEINFO_STRUCT layout");
static_assert(offsetof(UPDATING_FILEINFO_STRUCT, dwFileSize) == 276, "UPDATING_FILEINFO_STRUCT layout");
static_assert(offsetof(UPDATING_FILEINFO_STRUCT, dwReceivedSize) == 280, "UPDATING_FILEINFO_STRUCT layout");
static_assert(offsetof(UPDATING_FILEINFO_STRUCT, dwErrorCode) == 284, "UPDATING_FILEINFO_STRUCT layout");
static_assert(offsetof(UPDATING_FILEINFO_STRUCT, pszErrorMsg) == 288, "UPDATING_FILEINFO_STRUCT layout");
static_assert(sizeof(UPDATING_FILEINFO_STRUCT) == 292, "UPDATING_FILEINFO_STRUCT layout");
#endif

// The abstract update module: local version, last error, version check and update run.
// The owner disconnects a module before destroying it, and destroys it only when no worker runs.
class PALLIX_API CKVUpdateModule {
 public:
  CKVUpdateModule();
  CKVUpdateModule(char* host, WORD port, char* user, char* password);
  // The error lock cannot be shared between two modules.
  CKVUpdateModule(const CKVUpdateModule&) = delete;
  CKVUpdateModule& operator=(const CKVUpdateModule&) = delete;

  // Virtual operations in the order of the virtual table.
  virtual ~CKVUpdateModule();
  virtual int Connect(char* host, WORD port, char* user, char* password) = 0;
  virtual int Connect() = 0;
  virtual void Disconnect() = 0;
  virtual int StartUpdate(UPDATE_CALLBACK_FUNC callback, char* versionFile) = 0;
  virtual int DoUpdateFiles(char* versionFile);
  virtual int DownloadFile(char* remotePath, char* localDir) = 0;
  virtual void SetLastErrorMsg(int type, int code, char* text);
  virtual const char* GetLastErrorMsg();
  virtual int GetLastErrorCode();

 protected:
  virtual int LoadConfig(char* iniPath);
  virtual int SaveConfig(char* iniPath);
  virtual int CheckVersion(char* versionFile);
  virtual int UpdateRun(char* fileListName);

  static unsigned __stdcall UpdateWorkerThread(void* module);

  char m_szServerAddress[UPDATE_TEXT_SIZE];
  WORD m_nServerPort;
  char m_szUserName[UPDATE_TEXT_SIZE];
  char m_szPassword[UPDATE_TEXT_SIZE];
  char m_szVersionFile[UPDATE_TEXT_SIZE];
  int m_nProtocol;
  UPDATE_VERSION_STRUCT m_LocalVersion;
  BYTE m_bReserved;
  HANDLE m_hWorkerThread;
  DWORD m_nWorkerThreadId;
  UPDATE_VERSION_ENTRY_STRUCT m_NewVersions[UPDATE_MAX_NEW_VERSIONS];
  int m_nNewVersionCount;
  UPDATING_FILEINFO_STRUCT m_FileInfo;
  UPDATE_CALLBACK_FUNC m_pfnCallback;
  int m_nLastErrorType;
  int m_nLastErrorCode;
  char m_szLastErrorMsg[UPDATE_TEXT_SIZE];
  HINTERNET m_hInternet;
  int m_nConnectState;
  // Another thread may set this while a transfer runs; the transfer looks at it between chunks.
  volatile int m_bCancelRequest;
  CRITICAL_SECTION m_csLastError;
};

class PALLIX_API CKVFtpUpdateModule : public CKVUpdateModule {
 public:
  CKVFtpUpdateModule();
  CKVFtpUpdateModule(char* host, WORD port, char* user, char* password);

  ~CKVFtpUpdateModule() override;
  int Connect(char* host, WORD port, char* user, char* password) override;
  int Connect() override;
  void Disconnect() override;
  int StartUpdate(UPDATE_CALLBACK_FUNC callback, char* versionFile) override;
  int DownloadFile(char* remotePath, char* localDir) override;

 protected:
  HINTERNET m_hConnection;
  BYTE m_TransferBuffer[UPDATE_TRANSFER_CHUNK];
};

class PALLIX_API CKVHttpUpdateModule : public CKVUpdateModule {
 public:
  CKVHttpUpdateModule();
  CKVHttpUpdateModule(char* host, WORD port, char* user, char* password);

  ~CKVHttpUpdateModule() override;
  int Connect(char* host, WORD port, char* user, char* password) override;
  int Connect() override;
  void Disconnect() override;
  int StartUpdate(UPDATE_CALLBACK_FUNC callback, char* versionFile) override;
  int DownloadFile(char* remotePath, char* localDir) override;

 protected:
  HINTERNET m_hConnection;
  BYTE m_TransferBuffer[UPDATE_TRANSFER_CHUNK];
};

// Whether the server offers a version newer than the one in kv_update.ini (1) or not (0).
extern "C" PALLIX_API int AU_CHECKUPDATE(int protocol, char* host, WORD port, char* user, char* password,
                                         char* versionFile);
