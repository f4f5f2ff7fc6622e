// Fetching one file from the FTP update server.
#include "module_side.h"
#include "ftp_steps.h"
#include "last_error.h"
#include "local_config.h"
#include "messages.h"
#include "network_timeouts.h"
#include "pallix.h"
#include "server_reply.h"
#include "transfer.h"

namespace {

// A server that answers a listing with an error is asked again at once, this many times more.
const int kListingRetries = 3;
// The listing and the file always come from the server, never from the system's internet cache, and
// nothing is written to that cache.
const DWORD kCacheFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE;
const int kOpenAttempts = 10;
const DWORD kOpenPauseMs = 100;

// Some FTP clients leave the thread's code at 0 when the server refused; the server's reply then holds the reason.
DWORD FtpFailureCode(DWORD error) { return error ? error : ERROR_INTERNET_EXTENDED_ERROR; }

// A listing that finds nothing means the file is not there; a code of 0 would read as success.
DWORD ListingFailureCode(DWORD error) {
  return error == 0 || error == ERROR_NO_MORE_FILES ? ERROR_FILE_NOT_FOUND : error;
}

// A step failed on the helper thread, where the server's reply stayed: it goes with the code.
int FailStep(CKVUpdateModule& module, DWORD code, const char* reply, const char* caption = nullptr,
             const char* boxText = nullptr) {
  if (code >= 12000) HandOverServerReply(reply);
  return FailDownload(module, code, caption, boxText);
}

// A step given up on: the library's own text for the time-out, never a reply the server gave before.
int FailTimedOut(CKVUpdateModule& module, const char* caption = nullptr, const char* boxText = nullptr) {
  HandOverServerReply("");
  return FailDownload(module, ERROR_INTERNET_TIMEOUT, caption, boxText);
}

// The download's steps, ended however the download ends. Steps given up on take the module's session
// with them: the module hands its handles over and keeps none, so that its next download logs in anew
// once they have ended, and keeps the steps as its abandoned attempt until then.
class SessionSteps {
 public:
  SessionSteps(FtpSteps* steps, HINTERNET& connection, HINTERNET& root, const CKVUpdateModule* module)
      : steps_(steps),
        connection_(connection),
        root_(root),
        abandoned_(AbandonedAttemptOf(module)),
        sessionLost_(SessionLostOf(module)) {}
  ~SessionSteps() {
    steps_->Finish();
    if (steps_->givenUp()) {
      ConnectAttempt::CloseModuleHandle(steps_, connection_);
      ConnectAttempt::CloseModuleHandle(steps_, root_);
      ConnectAttempt::KeepAbandoned(steps_, abandoned_);
      sessionLost_ = true;
    }
    ConnectAttempt::Release(steps_);
  }
  SessionSteps(const SessionSteps&) = delete;
  SessionSteps& operator=(const SessionSteps&) = delete;

  FtpSteps* operator->() const { return steps_; }

 private:
  FtpSteps* const steps_;
  HINTERNET& connection_;
  HINTERNET& root_;
  ConnectAttempt*& abandoned_;
  bool& sessionLost_;
};

}  // namespace

CKVFtpUpdateModule::CKVFtpUpdateModule() : CKVUpdateModule(), m_hConnection(nullptr), m_TransferBuffer() {
  m_nProtocol = UPDATE_PROTOCOL_FTP;
}

CKVFtpUpdateModule::CKVFtpUpdateModule(char* host, WORD port, char* user, char* password)
    : CKVUpdateModule(host, port, user, password), m_hConnection(nullptr), m_TransferBuffer() {
  m_nProtocol = UPDATE_PROTOCOL_FTP;
}

CKVFtpUpdateModule::~CKVFtpUpdateModule() {}

int CKVFtpUpdateModule::DownloadFile(char* remotePath, char* localDir) {
  DWORD error = 0;
  PendingFile local;
  if (!StartLocalFile(remotePath, localDir, m_FileInfo, local, &error))
    return FailDownload(*this, error, CAPTION_LOCAL_FILE_CREATE);
  // A session given up on by an earlier download is gone: the module logs in again, as Connect does
  // (and fails at once while that session's step still runs).
  if (!m_hConnection && SessionLostOf(this) && !Connect()) return 0;

  FtpSteps* begun =
      FtpSteps::Begin(m_hInternet, m_hConnection, ReadNetworkTimeouts(LOCAL_CONFIG_PATH).receiveMs, &error);
  if (!begun) return FailDownload(*this, error);
  SessionSteps steps(begun, m_hConnection, m_hInternet, this);

  // The listed size; the data itself decides whether the whole file came (a link, or a file replaced
  // between listing and fetching, lists a size that the data does not have).
  WIN32_FIND_DATAA found;
  for (int attempt = 0;; ++attempt) {
    const FtpSteps::Result listed = steps->List(remotePath, kCacheFlags, &found);
    if (listed == FtpSteps::kDone) break;
    if (listed == FtpSteps::kTimedOut) return FailTimedOut(*this);
    error = ListingFailureCode(steps->error());
    if (error != ERROR_INTERNET_EXTENDED_ERROR || attempt >= kListingRetries)
      return FailStep(*this, error, steps->reply());
  }
  const bool sizeFits = found.nFileSizeHigh == 0;
  const DWORD listedSize = found.nFileSizeLow;

  for (int attempt = 0; attempt < kOpenAttempts && !steps->fileOpen(); ++attempt) {
    const FtpSteps::Result opened = steps->Open(remotePath, kCacheFlags | FTP_TRANSFER_TYPE_BINARY);
    if (opened == FtpSteps::kTimedOut) return FailTimedOut(*this, CAPTION_ERROR);
    if (opened == FtpSteps::kFailed) {
      m_FileInfo.dwErrorCode = FtpFailureCode(steps->error());
      if (m_FileInfo.dwErrorCode >= 12000) HandOverServerReply(steps->reply());
      Sleep(kOpenPauseMs);
    }
  }
  if (!steps->fileOpen()) return FailDownload(*this, m_FileInfo.dwErrorCode, CAPTION_ERROR, TEXT_FILE_NOT_FOUND);

  TransferProgress progress(m_pfnCallback, this, m_FileInfo, m_bCancelRequest);
  if (listedSize > 0) {
    progress.Begin(listedSize);
  } else {
    m_FileInfo.dwFileSize = 0;
    m_FileInfo.dwReceivedSize = 0;
    SetLastErrorMsg(LAST_ERROR_CODE, static_cast<int>(steps->error()), nullptr);
  }

  for (;;) {
    const BYTE* data = nullptr;
    DWORD read = 0;
    const FtpSteps::Result received = steps->Read(&data, &read, listedSize - progress.received());
    if (received == FtpSteps::kTimedOut) return FailTimedOut(*this, CAPTION_ERROR_KOREAN, TEXT_READ_ERROR);
    if (received == FtpSteps::kFailed)
      return FailStep(*this, steps->error(), steps->reply(), CAPTION_ERROR_KOREAN, TEXT_READ_ERROR);
    if (read == 0) break;
    if (!sizeFits || read > listedSize - progress.received())
      return FailDownload(*this, ERROR_INVALID_DATA, CAPTION_ERROR_KOREAN, TEXT_READ_ERROR);
    if (!local.Write(data, read)) return FailDownload(*this, local.error(), CAPTION_ERROR_KOREAN, TEXT_WRITE_ERROR);
    if (!progress.Received(read, listedSize)) return 0;  // cancelled: nothing recorded, no box
  }
  // The data ended before the listed size.
  if (progress.received() != listedSize)
    return FailDownload(*this, ERROR_HANDLE_EOF, CAPTION_ERROR_KOREAN, TEXT_READ_ERROR);
  // All the data is here: a server that then says nothing about the transfer costs the session, not the file.
  steps->Finish();
  if (!local.Commit()) return FailDownload(*this, local.error(), CAPTION_LOCAL_FILE_CREATE);
  progress.Send(UPDATE_EVENT_FILE_DONE);
  return 1;
}
