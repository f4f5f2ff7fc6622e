#pragma once
#include "pallix.h"

// What both transports do on this side of the wire.

// Owns one handle of the network library and closes it when it goes.
class InternetHandle {
 public:
  explicit InternetHandle(HINTERNET handle = nullptr) : handle_(handle) {}
  ~InternetHandle() { Close(); }
  InternetHandle(const InternetHandle&) = delete;
  InternetHandle& operator=(const InternetHandle&) = delete;

  HINTERNET get() const { return handle_; }
  // Takes over handle, closing the one held before.
  void reset(HINTERNET handle) {
    if (handle == handle_) return;
    Close();
    handle_ = handle;
  }
  // Hands the handle on without closing it.
  HINTERNET release() {
    HINTERNET handle = handle_;
    handle_ = nullptr;
    return handle;
  }

 private:
  void Close() {
    if (handle_) InternetCloseHandle(handle_);
    handle_ = nullptr;
  }

  HINTERNET handle_;
};

// The end of a failed download: the code becomes the module's last error (event 4); with a caption, a box
// then shows boxText, or the last-error text when boxText is null. Returns 0, DownloadFile's failure result.
int FailDownload(CKVUpdateModule& module, DWORD code, const char* caption = nullptr, const char* boxText = nullptr);

// The most that is asked of the network per call: the per-call cost of the network library, not
// the bytes, decides the speed. The callback and the cancel flag still see 4,096-byte chunks.
#define TRANSFER_BLOCK_SIZE (256 * 1024)

// How much each read of a download asks of the network. A read may wait until it has all it asked for:
// on a slow link a large read would hold back progress and cancel for seconds, while on a fast link
// small reads cost their time per call. So a download first reads what has already arrived (the
// connection says how much), goes over to large blocks without asking once a large block's worth
// has come within a tenth of a second, and back as soon as the data slows down.
// A connection whose reads hand over what has arrived (a read brought less than it asked for) is not
// asked: besides its time, the question costs more on some network libraries. One that finds nothing
// there yet waits for the data on a thread of its own, which holds the open FTP file until data or the
// end comes; a file closed meanwhile is ended on that thread, which then reads the server's word on the
// transfer in the middle of the session's next command and leaves that command a reply that is not its own.
class ReadPacer {
 public:
  explicit ReadPacer(HINTERNET handle);
  // The size of the next read. False when the connection cannot say what it holds (error() tells why).
  bool NextSize(DWORD* size);
  // The read asked for `asked` bytes and brought `bytes`.
  void Read(DWORD bytes, DWORD asked);
  DWORD error() const { return error_; }

 private:
  HINTERNET handle_;
  LARGE_INTEGER frequency_;
  LARGE_INTEGER lastRead_;
  double windowSeconds_ = 0;
  DWORD windowBytes_ = 0;
  bool largeBlocks_ = false;
  bool handsOverWhatArrived_ = false;
  DWORD error_ = 0;
};

// The local side of one download. The file grows under a temporary name (kv, hexadecimal digits,
// .tmp) in the current folder and takes its real name only when the whole file has arrived, so a
// failed or cancelled download leaves the installed file as it was, and whatever a cut-off run leaves
// is found in one place.
class PendingFile {
 public:
  PendingFile() = default;
  ~PendingFile() { Discard(); }
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // False when the target folder is missing or the temporary file cannot be made; error() holds the
  // system's code.
  bool Create(const char* finalPath);
  bool Write(const void* data, DWORD size);
  // Closes the file and puts it in place of finalPath.
  bool Commit();
  // Closes and deletes the temporary file, if there is one.
  void Discard();
  DWORD error() const { return error_; }

 private:
  void CloseFile();

  char finalPath_[UPDATE_TEXT_SIZE] = "";
  char tempPath_[MAX_PATH] = "";
  HANDLE file_ = INVALID_HANDLE_VALUE;
  int mark_ = -1;  // while the temporary file exists
  DWORD error_ = 0;
};

// Progress of one download as the callback sees it.
class TransferProgress {
 public:
  TransferProgress(UPDATE_CALLBACK_FUNC callback, void* module, UPDATING_FILEINFO_STRUCT& info,
                   volatile int& cancelRequest)
      : callback_(callback), module_(module), info_(info), cancelRequest_(cancelRequest) {}

  void Send(int event) {
    if (callback_) callback_(event, module_, info_);
  }
  void Begin(DWORD size) {
    info_.dwFileSize = size;
    info_.dwReceivedSize = 0;
    Send(UPDATE_EVENT_FILE_BEGIN);
  }
  // Hands on `bytes` newly written bytes in chunks of at most 4,096: each chunk raises the received
  // count and sends a progress event; after each chunk that leaves the file incomplete the cancel flag
  // is looked at. False when a cancel request took effect (the flag is then cleared).
  bool Received(DWORD bytes, DWORD expected);
  // A read that brought no bytes still reports the count.
  void ReceivedNothing() { Send(UPDATE_EVENT_FILE_PROGRESS); }
  DWORD received() const { return info_.dwReceivedSize; }

 private:
  UPDATE_CALLBACK_FUNC callback_;
  void* module_;
  UPDATING_FILEINFO_STRUCT& info_;
  volatile int& cancelRequest_;
};

// The local file of a download: folder and the last component of remotePath. False (and nothing
// created) when the name is not one the server may give or the path does not fit; error gets the code.
bool LocalTargetFor(const char* remotePath, const char* localDir, UPDATING_FILEINFO_STRUCT& info, char* localPath,
                    size_t localPathSize, DWORD* error);

// Both transports start a download this way: the local target as above, then its temporary file.
// False with the system's code when either step fails.
bool StartLocalFile(const char* remotePath, const char* localDir, UPDATING_FILEINFO_STRUCT& info, PendingFile& local,
                    DWORD* error);
