// Fetching one file from the HTTP update server. Failures are recorded only, never shown.
#include <stdlib.h>

#include <memory>

#include "module_side.h"
#include "bounded_request.h"
#include "network_timeouts.h"
#include "pallix.h"
#include "server_reply.h"
#include "transfer.h"

namespace {

// Always the server's current copy, never one kept by the system's internet cache or a proxy, and
// nothing written to that cache: a stale version file or file list would hide a new version, and
// every download would cost its size again in the cache.
const DWORD kRequestFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE;
const int kSendAttempts = 10;
const DWORD kSendPauseMs = 100;

// The connect time-out that Connect gave the connection.
DWORD ConnectTimeoutOf(HINTERNET connection) {
  DWORD milliseconds = 0;
  DWORD size = sizeof milliseconds;
  if (!InternetQueryOptionA(connection, INTERNET_OPTION_CONNECT_TIMEOUT, &milliseconds, &size) || milliseconds == 0)
    return DEFAULT_CONNECT_TIMEOUT_MS;
  return milliseconds;
}

// An error page is never stored as the file asked for; its status decides the recorded code.
DWORD CodeForStatus(DWORD status) {
  if (status == HTTP_STATUS_NOT_FOUND || status == HTTP_STATUS_GONE) return ERROR_FILE_NOT_FOUND;
  if (status == HTTP_STATUS_DENIED || status == HTTP_STATUS_FORBIDDEN) return ERROR_ACCESS_DENIED;
  return ERROR_BAD_NET_RESP;
}

}  // namespace

CKVHttpUpdateModule::CKVHttpUpdateModule() : CKVUpdateModule(), m_hConnection(nullptr), m_TransferBuffer() {
  m_nProtocol = UPDATE_PROTOCOL_HTTP;
}

CKVHttpUpdateModule::CKVHttpUpdateModule(char* host, WORD port, char* user, char* password)
    : CKVUpdateModule(host, port, user, password), m_hConnection(nullptr), m_TransferBuffer() {
  m_nProtocol = UPDATE_PROTOCOL_HTTP;
}

CKVHttpUpdateModule::~CKVHttpUpdateModule() {}

int CKVHttpUpdateModule::DownloadFile(char* remotePath, char* localDir) {
  DWORD error = 0;
  PendingFile local;
  if (!StartLocalFile(remotePath, localDir, m_FileInfo, local, &error)) return FailDownload(*this, error);

  // An attempt whose connect is given up on counts as a failed attempt like any other.
  const DWORD connectMs = ConnectTimeoutOf(m_hConnection);
  const ConnectAttempt::Server server = ConnectAttempt::ServerOf(m_hInternet, m_szServerAddress, m_nServerPort);
  InternetHandle request;
  bool sent = false;
  char reply[UPDATE_TEXT_SIZE] = "";
  for (int attempt = 0; attempt < kSendAttempts && !sent; ++attempt) {
    sent = SendWithin(m_hInternet, m_hConnection, server, request, remotePath, kRequestFlags, connectMs,
                      AbandonedAttemptOf(this), &error, reply, sizeof reply);
    if (!sent) {
      m_FileInfo.dwErrorCode = error;
      Sleep(kSendPauseMs);
    }
  }
  if (!sent) {
    if (m_FileInfo.dwErrorCode >= 12000) HandOverServerReply(reply);
    return FailDownload(*this, m_FileInfo.dwErrorCode);
  }

  DWORD status = 0;
  DWORD statusSize = sizeof status;
  if (!HttpQueryInfoA(request.get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &statusSize, nullptr))
    return FailDownload(*this, GetLastError());
  if (status < 200 || status > 299) return FailDownload(*this, CodeForStatus(status));

  char lengthText[16];
  DWORD lengthSize = sizeof lengthText;
  DWORD index = 0;
  if (!HttpQueryInfoA(request.get(), HTTP_QUERY_CONTENT_LENGTH, lengthText, &lengthSize, &index))
    return FailDownload(*this, GetLastError());
  const DWORD announced = strtoul(lengthText, nullptr, 10);

  TransferProgress progress(m_pfnCallback, this, m_FileInfo, m_bCancelRequest);
  progress.Begin(announced);
  std::unique_ptr<BYTE[]> block(new BYTE[TRANSFER_BLOCK_SIZE]);
  ReadPacer pacer(request.get());
  do {
    DWORD size = 0;
    if (!pacer.NextSize(&size)) return FailDownload(*this, pacer.error());
    DWORD read = 0;
    if (!InternetReadFile(request.get(), block.get(), size, &read)) return FailDownload(*this, GetLastError());
    pacer.Read(read, size);
    if (read == 0) {
      progress.ReceivedNothing();
      // The server ended the body before its announced length.
      if (progress.received() < announced) return FailDownload(*this, ERROR_HANDLE_EOF);
      break;
    }
    if (read > announced - progress.received()) return FailDownload(*this, ERROR_INVALID_DATA);
    if (!local.Write(block.get(), read)) return FailDownload(*this, local.error());
    if (!progress.Received(read, announced)) return 0;  // cancelled: nothing recorded
  } while (progress.received() < announced);

  if (!local.Commit()) return FailDownload(*this, local.error());
  progress.Send(UPDATE_EVENT_FILE_DONE);
  return 1;
}
