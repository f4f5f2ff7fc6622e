// What drevan's end-to-end tests share: an installation folder, an update server folder, drevan
// started under the debugger loop in the installation, and the record of the program it starts.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "drevanprocess.h"
#include "drevanwindows.h"
#include "files.h"
#include "paths.h"
#include "process.h"
#include "tempdir.h"
#include "testserver.h"

namespace drevantest {

using testkit::TestServer;

inline const DWORD kWindowTimeoutMs = 20000;
inline const DWORD kExitTimeoutMs = 30000;
inline const std::wstring kStartFailedLine = Wide(u8"업데이트작업 시작에 실패하였습니다.");
inline const std::wstring kFailedLine = Wide(u8"업데이트에 실패하여 작업이 종료되었습니다.");

inline std::string RandomBytes(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

inline bool Contains(const std::vector<std::wstring>& lines, const std::wstring& line) {
  for (const std::wstring& l : lines)
    if (l == line) return true;
  return false;
}

// What the progress window shows, as the user reads it. The code in an error line is left out (its
// line reads "에러 발생 : *"): it depends on the network library.
struct ProgressShown {
  std::wstring version;
  std::wstring fileName;
  std::wstring fileSize;
  int bar = 0;
  std::vector<std::wstring> lines;
  bool operator==(const ProgressShown& o) const {
    return version == o.version && fileName == o.fileName && fileSize == o.fileSize && bar == o.bar && lines == o.lines;
  }
};

inline std::ostream& operator<<(std::ostream& out, const ProgressShown& shown) {
  out << "{" << Utf8(shown.version) << " | " << Utf8(shown.fileName) << " | " << Utf8(shown.fileSize) << " | bar "
      << shown.bar << " |";
  for (const std::wstring& line : shown.lines) out << " [" << Utf8(line) << "]";
  return out << "}";
}

inline ProgressShown ReadProgressWindow(HWND progress) {
  const std::wstring errorLine = Wide(u8"에러 발생 : ");
  ProgressShown shown;
  shown.version = ControlText(progress, IDC_VERSION);
  shown.fileName = ControlText(progress, IDC_FILE_NAME);
  shown.fileSize = ControlText(progress, IDC_FILE_SIZE);
  shown.bar = ProgressPosition(progress, IDC_PROGRESS_BAR);
  for (std::wstring line : ListLines(progress, IDC_STATUS_LIST)) {
    if (line.compare(0, errorLine.size(), errorLine) == 0) line = errorLine + L"*";
    shown.lines.push_back(line);
  }
  return shown;
}

class Drevan : public testing::Test {
 protected:
  testkit::TempDir install;
  testkit::TempDir server;

  // The program drevan starts at the end, with arguments that must arrive exactly as given.
  std::string TargetCommand() const {
    return testkit::Quote(testkit::BinPath("drevan_target.exe")) + " --after \"update done\"  x";
  }

  // kv_update.ini with the installed version and any further lines of its section.
  void WriteLocalVersion(const std::string& version, const std::string& moreLines = "") {
    testkit::WriteFile(install / "kv_update.ini", "[UPDATE_DATA]\r\nVersion=" + version + "\r\n" + moreLines);
  }

  void ServerFile(const std::string& relative, const std::string& bytes) {
    std::string path = server / relative;
    testkit::MakeDirs(path.substr(0, path.find_last_of('\\')));
    testkit::WriteFile(path, bytes);
  }

  std::unique_ptr<DrevanProcess> Start(const std::string& fields) { return StartIn(install, fields); }
  static std::unique_ptr<DrevanProcess> StartIn(const testkit::TempDir& folder, const std::string& fields) {
    std::string commandLine = testkit::Quote(testkit::BinPath("drevan.exe")) + " " + fields;
    return std::make_unique<DrevanProcess>(commandLine, folder.path());
  }

  // A target whose program file does not exist: drevan names it in a box when it is to start it.
  std::string MissingTarget() const { return testkit::Quote(install / "gone\\game.exe") + " -world 1"; }

  std::string Fields(int protocol, int port, const std::string& user = "kit", const std::string& password = "kit") {
    return FieldsStarting(TargetCommand(), protocol, port, user, password);
  }
  static std::string FieldsStarting(const std::string& target, int protocol, int port, const std::string& user = "kit",
                                    const std::string& password = "kit") {
    return "<" + target + "><" + std::to_string(protocol) + "><127.0.0.1><" + std::to_string(port) + "><" + user +
           "><" + password + ">";
  }

  // The box naming the missing target, once it shows.
  Box WaitForMissingTargetBox(HANDLE drevan) {
    Box box = WaitForBox(drevan, kWindowTimeoutMs);
    EXPECT_TRUE(box.window) << "no box for the target that cannot start";
    if (box.window) {
      EXPECT_EQ(L"error", box.caption);
      EXPECT_EQ(L"can't start program : " + Wide(MissingTarget()), box.text);
    }
    return box;
  }

  // The command lines the target program was started with, once drevan has ended (the caller waited
  // for that): no start can come any more, and a target it started has recorded itself once it ends.
  std::vector<std::string> TargetStarts(const DrevanProcess& drevan) { return TargetStartsIn(install, drevan); }
  static std::vector<std::string> TargetStartsIn(const testkit::TempDir& folder, const DrevanProcess& drevan) {
    EXPECT_FALSE(drevan.running()) << "asked for the target's starts while drevan still runs";
    // A target still running may not have recorded itself yet: its record would be read short.
    EXPECT_TRUE(drevan.waitForEndOf("drevan_target.exe", kExitTimeoutMs)) << "the target program did not end";
    std::string record = folder / "started.txt";
    if (!testkit::FileExists(record)) return {};
    return Lines(testkit::ReadFile(record));
  }

  // After a failed HTTP download (its transport shows no box of its own) the run's box is answered,
  // then the retry window shows; it is returned, or null after a failed check.
  HWND RetryWindowAfterTheDownloadErrorBox(HANDLE drevan) {
    HWND retry = nullptr;
    std::vector<Box> boxes = AnswerBoxesUntilRetryWindow(drevan, retry);
    EXPECT_TRUE(retry) << "no retry window";
    EXPECT_EQ(1u, boxes.size());
    if (boxes.size() != 1) return nullptr;
    EXPECT_EQ(L"error", boxes[0].caption);
    EXPECT_EQ(0u, boxes[0].text.find(L"downloading file error : ")) << Utf8(boxes[0].text);
    return retry;
  }

  // Closes the progress window as the user does: drevan then starts the target once and ends with
  // status 0.
  void CloseAndExpectTheTargetStarted(HWND progress, DrevanProcess& drevan) {
    RequestClose(progress);
    ASSERT_TRUE(drevan.wait(kExitTimeoutMs)) << "closing the window did not end drevan";
    EXPECT_EQ(0u, drevan.exitCode());
    EXPECT_EQ(std::vector<std::string>{TargetCommand()}, TargetStarts(drevan));
  }

  std::string Ini() { return testkit::ReadFile(install / "kv_update.ini"); }

  // The partial downloads in the installation folder (kv, hexadecimal digits, .tmp).
  std::vector<std::string> PartialDownloads() {
    std::vector<std::string> partial;
    for (const std::string& name : testkit::FolderNames(install.path()))
      if (name.rfind("kv", 0) == 0 && name.size() > 6 && name.substr(name.size() - 4) == ".tmp")
        partial.push_back(name);
    return partial;
  }

  // Answers every box until the retry window shows; returns the boxes seen.
  std::vector<Box> AnswerBoxesUntilRetryWindow(HANDLE drevan, HWND& retry) {
    std::vector<Box> boxes;
    retry = nullptr;
    WaitUntil(
        [&] {
          retry = WaitForRetryWindow(drevan, 0);
          if (retry) return true;
          Box box = WaitForBox(drevan, 0);
          if (box.window) {
            boxes.push_back(box);
            AnswerBox(box);
          }
          return false;
        },
        kWindowTimeoutMs);
    return boxes;
  }
};

}  // namespace drevantest
