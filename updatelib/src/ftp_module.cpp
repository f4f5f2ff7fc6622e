// Fetching one file from the FTP update server.
#include <memory>

#include "last_error.h"
#include "messages.h"
#include "pallix.h"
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
DWORD FtpFailureCode() {
  DWORD error = GetLastError();
  return error ? error : ERROR_INTERNET_EXTENDED_ERROR;
}

// A listing that finds nothing means the file is not there; a code of 0 would read as success.
DWORD ListingFailureCode() {
  DWORD error = GetLastError();
  return error == 0 || error == ERROR_NO_MORE_FILES ? ERROR_FILE_NOT_FOUND : error;
}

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

  // The listed size; the data itself decides whether the whole file came (a link, or a file replaced
  // between listing and fetching, lists a size that the data does not have).
  WIN32_FIND_DATAA found;
  for (int attempt = 0;; ++attempt) {
    InternetHandle search(FtpFindFirstFileA(m_hConnection, remotePath, &found, kCacheFlags, 0));
    if (search.get()) break;
    error = ListingFailureCode();
    if (error != ERROR_INTERNET_EXTENDED_ERROR || attempt >= kListingRetries) return FailDownload(*this, error);
  }
  const bool sizeFits = found.nFileSizeHigh == 0;
  const DWORD listedSize = found.nFileSizeLow;

  InternetHandle remote;
  for (int attempt = 0; attempt < kOpenAttempts && !remote.get(); ++attempt) {
    remote.reset(FtpOpenFileA(m_hConnection, remotePath, GENERIC_READ, kCacheFlags | FTP_TRANSFER_TYPE_BINARY, 0));
    if (!remote.get()) {
      m_FileInfo.dwErrorCode = FtpFailureCode();
      Sleep(kOpenPauseMs);
    }
  }
  if (!remote.get()) return FailDownload(*this, m_FileInfo.dwErrorCode, CAPTION_ERROR, TEXT_FILE_NOT_FOUND);

  TransferProgress progress(m_pfnCallback, this, m_FileInfo, m_bCancelRequest);
  if (listedSize > 0) {
    progress.Begin(listedSize);
  } else {
    m_FileInfo.dwFileSize = 0;
    m_FileInfo.dwReceivedSize = 0;
    DWORD current = GetLastError();
    SetLastErrorMsg(LAST_ERROR_CODE, static_cast<int>(current), nullptr);
  }

  std::unique_ptr<BYTE[]> block(new BYTE[TRANSFER_BLOCK_SIZE]);
  ReadPacer pacer(remote.get());
  for (;;) {
    // Where the connection cannot say what it holds, a small read keeps the wait short.
    DWORD size = UPDATE_TRANSFER_CHUNK;
    if (!pacer.NextSize(&size)) size = UPDATE_TRANSFER_CHUNK;
    DWORD read = 0;
    if (!InternetReadFile(remote.get(), block.get(), size, &read))
      return FailDownload(*this, GetLastError(), CAPTION_ERROR_KOREAN, TEXT_READ_ERROR);
    pacer.Read(read);
    if (read == 0) break;
    if (!sizeFits || read > listedSize - progress.received())
      return FailDownload(*this, ERROR_INVALID_DATA, CAPTION_ERROR_KOREAN, TEXT_READ_ERROR);
    if (!local.Write(block.get(), read))
      return FailDownload(*this, local.error(), CAPTION_ERROR_KOREAN, TEXT_WRITE_ERROR);
    if (!progress.Received(read, listedSize)) return 0;  // cancelled: nothing recorded, no box
  }
  // The data ended before the listed size.
  if (progress.received() != listedSize)
    return FailDownload(*this, ERROR_HANDLE_EOF, CAPTION_ERROR_KOREAN, TEXT_READ_ERROR);
  if (!local.Commit()) return FailDownload(*this, local.error(), CAPTION_LOCAL_FILE_CREATE);
  progress.Send(UPDATE_EVENT_FILE_DONE);
  return 1;
}
