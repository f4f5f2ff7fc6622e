#pragma once
#include <memory>

#include "connect_attempt.h"
#include "transfer.h"

// The FTP calls of one download, each bounded by this library as the login is. Once logged in, the
// network library waits on an FTP server as long as the server keeps quiet: for the answer to a
// command, for a data connection that the server never opens, for data that stops coming (and Wine's
// FTP client keeps none of the time-outs it is given there). So the calls run one at a time on a helper
// thread (see ConnectAttempt), and the caller waits for each at most stepMs. A call waited for no longer
// gives the session up: the call is left to end by itself, closes the file it opened, and takes over the
// module's session handles, which the module hands over instead of closing (CloseModuleHandle) and
// never uses again. The steps then become the module's abandoned attempt, so that a module never has
// more than one session left waiting on its server: while the call runs, the module's next login fails
// at once. It is not waited for, since it may never end: under Wine the network library waits for a
// data connection, and for data that stops coming, without limit; a server that stops answering a
// command is given up on by the network library itself after about 30 s.
class FtpSteps : public ConnectAttempt {
 public:
  enum Result { kDone, kFailed, kTimedOut };

  // Null when no helper could be had; *error tells why.
  static FtpSteps* Begin(HINTERNET root, HINTERNET connection, DWORD stepMs, DWORD* error);

  // The listing of `path` (its first entry in *found); the search is closed again within the step.
  Result List(const char* path, DWORD flags, WIN32_FIND_DATAA* found);
  // Opens `path` for reading; the steps keep the file.
  Result Open(const char* path, DWORD flags);
  // The next read of the open file, sized as the data comes (see ReadPacer), with `left` bytes still
  // expected: *data stays valid until the next step. No bytes means the end of the file.
  Result Read(const BYTE** data, DWORD* size, DWORD left);
  // Closes the open file; the server's word on the transfer comes within the step.
  Result CloseFile();
  bool fileOpen() const { return file_ != nullptr; }
  using ConnectAttempt::givenUp;

  // The thread's code after the last step (after kFailed, 0 when only the server's reply tells why),
  // and after kFailed the server's last reply (may be empty).
  DWORD error() const { return error_; }
  const char* reply() const { return reply_; }

  // Closes a file still open (as a step) and lets the helper end. kTimedOut when the close was given
  // up on; after that, or after any step given up on, givenUp() tells the caller to hand the session over.
  Result Finish();

 protected:
  void Call() override;
  void CloseOwnHandles() override;
  bool WorthWaitingFor() const override { return false; }

 private:
  enum Step { kListStep, kOpenStep, kReadStep, kCloseStep, kFinishStep };

  FtpSteps(HINTERNET root, HINTERNET connection, DWORD stepMs);
  ~FtpSteps() override;

  Result Do(Step step);
  bool Run(Step step);

  const HINTERNET connection_;
  const DWORD stepMs_;
  HANDLE stepReady_ = nullptr;
  HANDLE stepDone_ = nullptr;
  // Written by the caller before a step, read by the helper during it, and the other way round after.
  Step step_ = kFinishStep;
  char path_[UPDATE_TEXT_SIZE] = "";
  DWORD flags_ = 0;
  WIN32_FIND_DATAA found_ = {};
  HINTERNET file_ = nullptr;
  ReadPacer pacer_;
  std::unique_ptr<BYTE[]> block_;
  DWORD left_ = 0;
  DWORD read_ = 0;
  bool failed_ = false;
  bool finished_ = false;  // the caller's: the helper was told to end
  DWORD error_ = 0;
  char reply_[UPDATE_TEXT_SIZE] = "";
};
