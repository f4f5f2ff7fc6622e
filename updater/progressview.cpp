/*
 * Builds each ProgressChange from an event and the library's file record as plain data. Format
 * sizes and fills printf-style texts, while AddLine and SetBar set each part's flag together with
 * its value. DescribeProgress serves both a live progress event and a held one shown later.
 */
#include "progressview.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <vector>

#include "texts.h"

namespace {

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  // This first pass only measures the text. The copy `again` is needed because this pass uses up
  // args. A negative or zero length leaves the text empty.
  int length = vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text;
  if (length > 0) {
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    vsnprintf(buffer.data(), buffer.size(), format, again);
    text.assign(buffer.data(), static_cast<size_t>(length));
  }
  va_end(again);
  return text;
}

// The record belongs to the library; never read past its field even if it lacks a terminator.
std::string FileName(const UPDATING_FILEINFO_STRUCT& info) {
  return std::string(info.szFileName, strnlen(info.szFileName, sizeof info.szFileName));
}

void AddLine(ProgressChange& change, const std::string& line) {
  change.addsStatusLine = true;
  change.statusLine = line;
}

void SetBar(ProgressChange& change, DWORD receivedSize, DWORD fileSize) {
  // A zero size leaves the bar where it is instead of moving it to 0.
  if (fileSize == 0) return;
  change.setsBar = true;
  change.barPosition = ProgressPercent(receivedSize, fileSize);
}

}  // namespace

int ProgressPercent(DWORD receivedSize, DWORD fileSize) {
  if (fileSize == 0) return 0;
  unsigned long long percent = static_cast<unsigned long long>(receivedSize) * 100u / fileSize;
  // For example, 50,000,000 of 200,000,000 gives 5,000,000,000 before the division and 25 after
  // it. A count above the size, such as 300 of 200, is capped at 100.
  return percent > 100u ? 100 : static_cast<int>(percent);
}

ProgressChange DescribeUpdateEvent(int event, const UPDATING_FILEINFO_STRUCT& info) {
  ProgressChange change;
  switch (event) {
    case UPDATE_EVENT_CONNECTING:
      AddLine(change, kConnectingLine);
      break;
    case UPDATE_EVENT_CONNECTED:
      AddLine(change, kConnectedLine);
      break;
    case UPDATE_EVENT_CONNECT_FAILED:
      AddLine(change, kConnectFailedLine);
      break;
    case UPDATE_EVENT_DISCONNECTED:
      AddLine(change, kDisconnectedLine);
      break;
    case UPDATE_EVENT_ERROR:
      AddLine(change, Format(kErrorLineFormat, static_cast<int>(info.dwErrorCode)));
      break;
    case UPDATE_EVENT_VERSION:
      change.setsVersionLabel = true;
      change.versionLabel = Format(kVersionLabelFormat, info.UpdateVersion.byMajor, info.UpdateVersion.byMinor,
                                   info.UpdateVersion.byPatch);
      break;
    case UPDATE_EVENT_FILE_BEGIN:
      change.setsFileNameLabel = true;
      change.fileNameLabel = Format(kFileNameLabelFormat, FileName(info).c_str());
      change.setsSizeLabel = true;
      change.sizeLabel = Format(kFileBeginSizeFormat, static_cast<unsigned>(info.dwFileSize),
                                static_cast<unsigned>(info.dwReceivedSize));
      break;
    case UPDATE_EVENT_FILE_PROGRESS:
      // Assigning replaces the whole change, so a progress event sets only the size label and the
      // bar.
      change = DescribeProgress(info.dwReceivedSize, info.dwFileSize);
      break;
    case UPDATE_EVENT_FILE_DONE:
      AddLine(change, Format(kFileDoneLineFormat, FileName(info).c_str(), static_cast<unsigned>(info.dwFileSize)));
      // The done event sets the bar from its own counts, so the file's final percentage shows even
      // when its last progress event was held.
      SetBar(change, info.dwReceivedSize, info.dwFileSize);
      break;
    case UPDATE_EVENT_SUCCEEDED:
      AddLine(change, kSucceededLine);
      // Success closes the window. Failure instead asks ShowChange to open the retry window.
      change.endsWindow = true;
      break;
    case UPDATE_EVENT_FAILED:
      AddLine(change, kFailedLine);
      change.opensRetry = true;
      break;
    default:
      break;
  }
  return change;
}

ProgressChange DescribeProgress(DWORD receivedSize, DWORD fileSize) {
  ProgressChange change;
  change.setsSizeLabel = true;
  change.sizeLabel =
      Format(kFileProgressSizeFormat, static_cast<unsigned>(receivedSize), static_cast<unsigned>(fileSize));
  SetBar(change, receivedSize, fileSize);
  return change;
}

std::string ProtocolLabel(int protocol) {
  // Any protocol other than HTTP is labelled FTP.
  return Format(kProtocolLabelFormat, protocol == UPDATE_PROTOCOL_HTTP ? "HTTP" : "FTP");
}

std::string ServerLabel(const char* address) { return Format(kServerLabelFormat, address); }
