// What each update event shows in the progress window, worked out without touching the window:
// the callback builds the change here, in storage of its own call, then sends it to the controls.
#pragma once

#include <pallix.h>

#include <string>

struct ProgressChange {
  bool setsVersionLabel = false;  // label 1006
  std::string versionLabel;
  bool setsFileNameLabel = false;  // label 1001
  std::string fileNameLabel;
  bool setsSizeLabel = false;  // label 1003
  std::string sizeLabel;
  bool addsStatusLine = false;  // list 1000
  std::string statusLine;
  bool setsBar = false;  // progress bar 1002, 0 to 100
  int barPosition = 0;
  bool endsWindow = false;  // event 9
  bool opensRetry = false;  // event 10
};

// Texts in code page 949. Codes outside 0 to 10 change nothing.
ProgressChange DescribeUpdateEvent(int event, const UPDATING_FILEINFO_STRUCT& info);

// What a progress event (7) with these two counts shows: the size label and the bar.
ProgressChange DescribeProgress(DWORD receivedSize, DWORD fileSize);

// Received × 100 / size, worked in 64 bits so no 32-bit count overflows; above 100 shows full.
int ProgressPercent(DWORD receivedSize, DWORD fileSize);

std::string ProtocolLabel(int protocol);
std::string ServerLabel(const char* address);
