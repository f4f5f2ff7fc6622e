#include "ftp_steps.h"

#include <new>

#include "server_reply.h"
#include "text_copy.h"

FtpSteps::FtpSteps(HINTERNET root, HINTERNET connection, DWORD stepMs)
    : ConnectAttempt(connection, root), connection_(connection), stepMs_(stepMs), pacer_(nullptr) {}

FtpSteps::~FtpSteps() {
  if (stepReady_) CloseHandle(stepReady_);
  if (stepDone_) CloseHandle(stepDone_);
}

FtpSteps* FtpSteps::Begin(HINTERNET root, HINTERNET connection, DWORD stepMs, DWORD* error) {
  FtpSteps* steps = new (std::nothrow) FtpSteps(root, connection, stepMs);
  if (!steps) {
    *error = ERROR_NOT_ENOUGH_MEMORY;
    return nullptr;
  }
  steps->block_.reset(new (std::nothrow) BYTE[TRANSFER_BLOCK_SIZE]);
  steps->stepReady_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  steps->stepDone_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  if (!steps->block_ || !steps->stepReady_ || !steps->stepDone_) {
    *error = steps->block_ ? GetLastError() : ERROR_NOT_ENOUGH_MEMORY;
    Release(steps);
    return nullptr;
  }
  if (!steps->Start(error)) {
    Release(steps);
    return nullptr;
  }
  return steps;
}

FtpSteps::Result FtpSteps::List(const char* path, DWORD flags, WIN32_FIND_DATAA* found) {
  CopyFieldTextCut(path_, sizeof path_, path);
  flags_ = flags;
  const Result result = Do(kListStep);
  if (result == kDone) *found = found_;
  return result;
}

FtpSteps::Result FtpSteps::Open(const char* path, DWORD flags) {
  CopyFieldTextCut(path_, sizeof path_, path);
  flags_ = flags;
  return Do(kOpenStep);
}

FtpSteps::Result FtpSteps::Read(const BYTE** data, DWORD* size, DWORD left) {
  left_ = left;
  const Result result = Do(kReadStep);
  *data = block_.get();
  *size = result == kDone ? read_ : 0;
  return result;
}

FtpSteps::Result FtpSteps::CloseFile() { return Do(kCloseStep); }

FtpSteps::Result FtpSteps::Finish() {
  if (givenUp()) return kTimedOut;
  if (finished_) return kDone;
  const Result result = fileOpen() ? CloseFile() : kDone;
  if (result != kTimedOut) {
    finished_ = true;
    step_ = kFinishStep;
    SetEvent(stepReady_);
  }
  return result;
}

FtpSteps::Result FtpSteps::Do(Step step) {
  step_ = step;
  SetEvent(stepReady_);
  if (WaitForSingleObject(stepDone_, stepMs_) == WAIT_OBJECT_0) return failed_ ? kFailed : kDone;
  GiveUp();
  // Should the step end now, the helper finds no further step but the end.
  SetEvent(stepReady_);
  return kTimedOut;
}

void FtpSteps::Call() {
  for (;;) {
    WaitForSingleObject(stepReady_, INFINITE);
    if (givenUp() || step_ == kFinishStep) return;
    error_ = 0;
    reply_[0] = '\0';
    failed_ = !Run(step_);
    error_ = GetLastError();
    // The reply stays with this thread; the caller records the failure.
    if (failed_) LastServerReply(reply_, sizeof reply_);
    SetEvent(stepDone_);
  }
}

bool FtpSteps::Run(Step step) {
  switch (step) {
    case kListStep: {
      HINTERNET search = FtpFindFirstFileA(connection_, path_, &found_, flags_, 0);
      if (!search) return false;
      InternetCloseHandle(search);
      return true;
    }
    case kOpenStep:
      file_ = FtpOpenFileA(connection_, path_, GENERIC_READ, flags_, 0);
      if (!file_) return false;
      pacer_ = ReadPacer(file_);
      return true;
    case kReadStep: {
      // Where the connection cannot say what it holds, a small read keeps the wait short. Once every
      // listed byte is in, the read only looks for the end, and the connection is not asked what it
      // holds: the question would start a wait for data that does not come (see ReadPacer).
      DWORD size = UPDATE_TRANSFER_CHUNK;
      if (left_ > 0 && !pacer_.NextSize(&size)) size = UPDATE_TRANSFER_CHUNK;
      read_ = 0;
      if (!InternetReadFile(file_, block_.get(), size, &read_)) return false;
      pacer_.Read(read_, size);
      return true;
    }
    case kCloseStep: {
      HINTERNET file = file_;
      file_ = nullptr;
      return InternetCloseHandle(file) != FALSE;
    }
    case kFinishStep:
      break;
  }
  return true;
}

void FtpSteps::CloseOwnHandles() {
  if (file_) InternetCloseHandle(file_);
}
