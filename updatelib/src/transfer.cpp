#include "transfer.h"

#include <string.h>

#include "last_error.h"
#include "local_paths.h"
#include "messages.h"
#include "run_files.h"

int FailDownload(CKVUpdateModule& module, DWORD code, const char* caption, const char* boxText) {
  module.SetLastErrorMsg(LAST_ERROR_CODE, static_cast<int>(code), nullptr);
  if (caption) ShowPlainBox(boxText ? boxText : module.GetLastErrorMsg(), caption);
  return 0;
}

bool PendingFile::Create(const char* finalPath) {
  Discard();
  size_t length = strlen(finalPath);
  if (length >= sizeof finalPath_) {
    error_ = ERROR_FILENAME_EXCED_RANGE;
    return false;
  }
  memcpy(finalPath_, finalPath, length + 1);

  // A target folder that is missing fails now, before anything is fetched.
  const char* name = LastPathComponent(finalPath_);
  size_t folderLength = static_cast<size_t>(name - finalPath_);
  if (folderLength > 0) {
    char folder[UPDATE_TEXT_SIZE];
    memcpy(folder, finalPath_, folderLength);
    folder[folderLength] = '\0';
    DWORD attributes = GetFileAttributesA(folder);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      error_ = ERROR_PATH_NOT_FOUND;
      return false;
    }
  }
  if (!GetTempFileNameA(".", "kv", 0, tempPath_)) {
    error_ = GetLastError();
    tempPath_[0] = '\0';
    return false;
  }
  file_ = CreateFileA(tempPath_, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file_ == INVALID_HANDLE_VALUE) {
    error_ = GetLastError();
    DeleteFileA(tempPath_);
    tempPath_[0] = '\0';
    return false;
  }
  mark_ = MarkRunFile(tempPath_, file_);
  return true;
}

bool PendingFile::Write(const void* data, DWORD size) {
  const BYTE* p = static_cast<const BYTE*>(data);
  while (size > 0) {
    DWORD written = 0;
    if (!WriteFile(file_, p, size, &written, nullptr)) {
      error_ = GetLastError();
      return false;
    }
    if (written == 0) {
      error_ = ERROR_WRITE_FAULT;
      return false;
    }
    p += written;
    size -= written;
  }
  return true;
}

bool PendingFile::Commit() {
  CloseFile();
  // The current folder and the target folder are normally on one volume, where this is a rename.
  if (!MoveFileExA(tempPath_, finalPath_, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) {
    error_ = GetLastError();
    Discard();
    return false;
  }
  tempPath_[0] = '\0';
  ReleaseRunFile(mark_);
  mark_ = -1;
  return true;
}

void PendingFile::Discard() {
  CloseFile();
  if (tempPath_[0]) {
    DeleteFileA(tempPath_);
    tempPath_[0] = '\0';
  }
  ReleaseRunFile(mark_);
  mark_ = -1;
}

void PendingFile::CloseFile() {
  if (file_ == INVALID_HANDLE_VALUE) return;
  ForgetRunFileHandle(mark_);
  CloseHandle(file_);
  file_ = INVALID_HANDLE_VALUE;
}

namespace {
const double kPaceWindowSeconds = 0.1;
}  // namespace

ReadPacer::ReadPacer(HINTERNET handle) : handle_(handle) {
  QueryPerformanceFrequency(&frequency_);
  QueryPerformanceCounter(&lastRead_);
}

bool ReadPacer::NextSize(DWORD* size) {
  if (largeBlocks_) {
    *size = TRANSFER_BLOCK_SIZE;
    return true;
  }
  if (handsOverWhatArrived_) {
    *size = UPDATE_TRANSFER_CHUNK;
    return true;
  }
  DWORD available = 0;
  if (!InternetQueryDataAvailable(handle_, &available, 0, 0)) {
    error_ = GetLastError();
    return false;
  }
  // With nothing reported, a small read waits for the next bytes or finds the end.
  if (available == 0)
    *size = UPDATE_TRANSFER_CHUNK;
  else
    *size = available < TRANSFER_BLOCK_SIZE ? available : TRANSFER_BLOCK_SIZE;
  return true;
}

void ReadPacer::Read(DWORD bytes, DWORD asked) {
  handsOverWhatArrived_ = bytes > 0 && bytes < asked;
  // The pace at which the data arrives: what the reads brought over the time since the read before
  // them, whatever this side did in between (the data gathers meanwhile). A single small read says
  // little (the first bytes come with the answer's head), so the pace is judged on a large block's
  // worth, or on a tenth of a second.
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  windowSeconds_ += static_cast<double>(now.QuadPart - lastRead_.QuadPart) / static_cast<double>(frequency_.QuadPart);
  windowBytes_ += bytes;
  lastRead_ = now;
  if (windowBytes_ >= TRANSFER_BLOCK_SIZE || windowSeconds_ > kPaceWindowSeconds) {
    largeBlocks_ = windowBytes_ >= TRANSFER_BLOCK_SIZE && windowSeconds_ <= kPaceWindowSeconds;
    windowBytes_ = 0;
    windowSeconds_ = 0;
  }
}

bool TransferProgress::Received(DWORD bytes, DWORD expected) {
  while (bytes > 0) {
    DWORD chunk = bytes < UPDATE_TRANSFER_CHUNK ? bytes : UPDATE_TRANSFER_CHUNK;
    bytes -= chunk;
    info_.dwReceivedSize += chunk;
    Send(UPDATE_EVENT_FILE_PROGRESS);
    if (info_.dwReceivedSize < expected && cancelRequest_) {
      cancelRequest_ = 0;
      return false;
    }
  }
  return true;
}

bool LocalTargetFor(const char* remotePath, const char* localDir, UPDATING_FILEINFO_STRUCT& info, char* localPath,
                    size_t localPathSize, DWORD* error) {
  const char* name = LastPathComponent(remotePath);
  size_t nameLength = strlen(name);
  if (nameLength >= sizeof info.szFileName) {
    info.szFileName[0] = '\0';
    *error = ERROR_FILENAME_EXCED_RANGE;
    return false;
  }
  memcpy(info.szFileName, name, nameLength + 1);
  if (!IsSafeLocalName(name)) {
    *error = ERROR_INVALID_NAME;
    return false;
  }
  if (!BuildLocalPath(localDir, name, localPath, localPathSize)) {
    *error = ERROR_FILENAME_EXCED_RANGE;
    return false;
  }
  return true;
}

bool StartLocalFile(const char* remotePath, const char* localDir, UPDATING_FILEINFO_STRUCT& info, PendingFile& local,
                    DWORD* error) {
  char localPath[UPDATE_TEXT_SIZE];
  *error = 0;
  if (!LocalTargetFor(remotePath, localDir, info, localPath, sizeof localPath, error)) return false;
  if (local.Create(localPath)) return true;
  *error = local.error();
  return false;
}
