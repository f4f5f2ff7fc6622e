// drevan end to end under Wine with the Korean code page, against real FTP and HTTP update servers:
// updates that run through, fail and are given up, or find nothing to do.
#include "drevanfixture.h"

using namespace drevantest;

namespace {

TEST_F(Drevan, TwoVersionUpdateOverFtpClosesByItselfAndStartsTheTargetOnce) {
  // Each seed gives its own reproducible bytes, so a byte-for-byte match proves a file came from
  // its own source and was not swapped with another.
  const std::string readme = RandomBytes(10000, 1), map = RandomBytes(50000, 2), dll = RandomBytes(3000, 3),
                    exe = RandomBytes(4000, 4);
  // The leading "//" line stands among the versions; the update must still reach 1.00.02.
  ServerFile("kv_version.dat", "// versions offered\r\n\"1.00.01\"\r\n\"1.00.02\"\r\n");
  ServerFile("1.00.01\\kv_filelist.dat", "readme.txt\r\npallix.dll\r\n");
  ServerFile("1.00.01\\readme.txt", readme);
  ServerFile("1.00.01\\pallix.dll", dll);
  // The form 1 Data "map.dat" places map.dat under the installation's Data folder, as the check on
  // Data\map.dat shows, while a bare name lands in the installation's root.
  ServerFile("1.00.02\\kv_filelist.dat", "1 Data \"map.dat\"\r\ndrevan.exe\r\n");
  ServerFile("1.00.02\\map.dat", map);
  ServerFile("1.00.02\\drevan.exe", exe);
  // Both offered versions are newer than 1.00.00, so both are fetched in order.
  WriteLocalVersion("1.00.00");
  TestServer ftp(TestServer::Ftp, server.path(), "updater", "s3cret-pw");

  // Protocol 0 is FTP, as the window's protocol label shows; the user and password must match the
  // server's.
  auto drevan = Start(Fields(0, ftp.port(), "updater", "s3cret-pw"));
  // The progress window is the dialog whose status list is a ListBox.
  HWND progress = WaitForProgressWindow(drevan->handle(), kWindowTimeoutMs);
  ASSERT_TRUE(progress) << "the progress window did not show";
  EXPECT_EQ(Wide(u8"Korvane 자동 업데이트"), WindowText(progress));
  EXPECT_EQ(Wide(u8"프로토콜 : FTP"), ControlText(progress, IDC_PROTOCOL));
  EXPECT_EQ(Wide(u8"서버주소 : 127.0.0.1"), ControlText(progress, IDC_SERVER));

  std::vector<Box> boxes = AnswerBoxesUntil(
      drevan->handle(), [&] { return !drevan->running(); }, kExitTimeoutMs);
  ASSERT_TRUE(drevan->wait(5000)) << "drevan did not end after the update";
  // The box's text is streamed only when the check fails, that is when boxes holds at least one
  // entry.
  EXPECT_TRUE(boxes.empty()) << Utf8(boxes[0].text);
  EXPECT_EQ(0u, drevan->exitCode());

  // Exactly one start, with the command line's quotes and double space arriving as given.
  EXPECT_EQ(std::vector<std::string>{TargetCommand()}, TargetStarts(*drevan));
  EXPECT_NE(std::string::npos, Ini().find("Version=1.00.02"));
  EXPECT_EQ(readme, testkit::ReadFile(install / "readme.txt"));
  EXPECT_EQ(map, testkit::ReadFile(install / "Data\\map.dat"));
  // Files named like the updater itself and its library are left under Temp; the next two checks
  // show the installation's root gets no copy of them.
  EXPECT_EQ(dll, testkit::ReadFile(install / "Temp\\pallix.dll"));
  EXPECT_EQ(exe, testkit::ReadFile(install / "Temp\\drevan.exe"));
  EXPECT_FALSE(testkit::FileExists(install / "pallix.dll"));
  EXPECT_FALSE(testkit::FileExists(install / "drevan.exe"));

  // The first message echoes the command line with the password field, closing bracket included,
  // replaced by eight asterisks: "...<updater>********".
  const std::string shownLine =
      "<" + TargetCommand() + "><0><127.0.0.1><" + std::to_string(ftp.port()) + "><updater>********";
  // Then each field on its own labelled line, the password masked in the same way.
  std::vector<std::string> expected = {shownLine,
                                       "PATH : " + TargetCommand(),
                                       "PROTOCOL : 0",
                                       "IP : 127.0.0.1",
                                       "PORT : " + std::to_string(ftp.port()),
                                       "ID : updater",
                                       "PASS : ********"};
  EXPECT_EQ(expected, drevan->messages());
  // No message may hold even part of the password.
  for (const std::string& message : drevan->messages()) EXPECT_EQ(std::string::npos, message.find("s3cret"));
}

TEST_F(Drevan, HttpUpdateWithAMissingFileThenCancelKeepsTheLastCompletedVersion) {
  ServerFile("kv_version.dat", "\"1.00.01\"\r\n\"1.00.02\"\r\n");
  ServerFile("1.00.01\\kv_filelist.dat", "first.dat\r\n");
  ServerFile("1.00.01\\first.dat", RandomBytes(7000, 5));
  // missing.dat is not on the server, so 1.00.02 fails after second.dat, once 1.00.01 is complete.
  ServerFile("1.00.02\\kv_filelist.dat", "second.dat\r\nmissing.dat\r\n");
  ServerFile("1.00.02\\second.dat", RandomBytes(100, 6));
  WriteLocalVersion("1.00.00");
  TestServer http(TestServer::Http, server.path());

  // Protocol 1 is HTTP; the HTTP server takes no login, and the default kit fields are passed
  // anyway.
  auto drevan = Start(Fields(1, http.port()));
  // Exactly one download error box is answered before the retry window is returned.
  HWND retry = RetryWindowAfterTheDownloadErrorBox(drevan->handle());
  ASSERT_TRUE(retry);
  // The resource's text stands only until the first tick, a second after the window opened.
  EXPECT_EQ(L"PLEASE CHOOSE WITH IN 0 SECOND(S)", ControlText(retry, IDC_COUNTDOWN));

  // A zero timeout looks once: the progress window must already be there behind the retry window.
  HWND progress = WaitForProgressWindow(drevan->handle(), 0);
  ASSERT_TRUE(progress);
  EXPECT_EQ(Wide(u8"프로토콜 : HTTP"), ControlText(progress, IDC_PROTOCOL));
  // The version label shows the last completed version, 1.00.01, written as 1.0.1.
  EXPECT_EQ(Wide(u8"프로그램 버전 : 1.0.1"), ControlText(progress, IDC_VERSION));
  std::vector<std::wstring> lines = ListLines(progress, IDC_STATUS_LIST);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(kFailedLine, lines.back());
  EXPECT_TRUE(Contains(lines, Wide(u8"파일받음 : first.dat (7000 Bytes)")));
  EXPECT_EQ(100, ProgressPosition(progress, IDC_PROGRESS_BAR)) << "the last whole file left the bar full";
  EXPECT_FALSE(IsWindowEnabled(progress)) << "the progress window waits for the retry window";
  EXPECT_EQ(L"WILL YOU RETRY UPDATE WORK ?", ControlText(retry, IDC_QUESTION));

  // CANCEL gives up the update: the target is still started once and drevan ends with status 0.
  Click(retry, IDC_CANCEL_UPDATE);
  ASSERT_TRUE(drevan->wait(kExitTimeoutMs));
  EXPECT_EQ(0u, drevan->exitCode());
  EXPECT_EQ(std::vector<std::string>{TargetCommand()}, TargetStarts(*drevan));
  std::string ini = Ini();
  // SkipUpdate=1 is recorded, and the version stays at 1.00.01, not the failed 1.00.02.
  EXPECT_NE(std::string::npos, ini.find("SkipUpdate=1")) << ini;
  EXPECT_NE(std::string::npos, ini.find("Version=1.00.01")) << ini;
}

// Closing the window in the middle of a download ends the process: at once, or once the user has
// answered the box of a target that cannot start, with the download stopped meanwhile. The partial
// download and the version's file list go with it, and the installed copy stays as it was.
TEST_F(Drevan, ClosingTheWindowDuringADownloadLeavesNothingBehind) {
  // Written as big.dat before every round; it must be unchanged after the close.
  const std::string installed = "the installed copy";
  ServerFile("kv_version.dat", "\"1.00.01\"\r\n");
  ServerFile("1.00.01\\kv_filelist.dat", "big.dat\r\n");
  // 400000 bytes at the server's slowed 40000 for this file gives the ten seconds noted below.
  ServerFile("1.00.01\\big.dat", RandomBytes(400000, 7));
  // Four rounds: FTP and HTTP, each with a target that starts and one that cannot.
  for (bool targetStarts : {true, false}) {
    for (int protocol : {0, 1}) {
      SCOPED_TRACE(std::string(protocol == 0 ? "FTP" : "HTTP") + (targetStarts ? "" : ", target cannot start"));
      // Each round restores the installed copy and version and removes an earlier round's
      // started.txt, which would otherwise be read as this round's start.
      testkit::WriteFile(install / "big.dat", installed);
      WriteLocalVersion("1.00.00");
      DeleteFileA((install / "started.txt").c_str());
      // The whole file would take ten seconds.
      TestServer updates(protocol == 0 ? TestServer::Ftp : TestServer::Http, server.path(), "kit", "kit",
                         {"--slow", "1.00.01/big.dat=40000"});

      // With a missing target drevan shows a box when it comes to start it, before it can end.
      auto drevan = Start(FieldsStarting(targetStarts ? TargetCommand() : MissingTarget(), protocol, updates.port()));
      HWND progress = WaitForProgressWindow(drevan->handle(), kWindowTimeoutMs);
      ASSERT_TRUE(progress);
      // The download is under way once a partial kv....tmp file exists and the window names
      // big.dat.
      ASSERT_TRUE(WaitUntil(
          [&] {
            return !PartialDownloads().empty() && ControlText(progress, IDC_FILE_NAME) == Wide(u8"파일이름 : big.dat");
          },
          kWindowTimeoutMs))
          << "no download started";
      RequestClose(progress);
      // The box holds drevan; the checks below show the download neither finishes nor gets
      // installed while it waits.
      if (!targetStarts) {
        Box box = WaitForMissingTargetBox(drevan->handle());
        ASSERT_TRUE(box.window);
        // Long enough for the whole file to have come, been put in place and recorded as installed.
        Sleep(15000);
        ASSERT_TRUE(IsWindow(box.window)) << "the box went away unanswered";
        EXPECT_EQ(installed, testkit::ReadFile(install / "big.dat"));
        EXPECT_NE(std::string::npos, Ini().find("Version=1.00.00"));
        // Only the answer lets drevan end.
        AnswerBox(box);
      }

      ASSERT_TRUE(drevan->wait(kExitTimeoutMs));
      EXPECT_EQ(0u, drevan->exitCode());
      // The installation must hold no more than these names: no partial download, no
      // kv_filelist.dat and no Temp folder.
      std::vector<std::string> left = {"big.dat", "kv_update.ini"};
      if (targetStarts) {
        EXPECT_EQ(std::vector<std::string>{TargetCommand()}, TargetStarts(*drevan));
        // A target that ran leaves its record here when it ends.
        left.push_back("started.txt");
      }
      EXPECT_EQ(left, testkit::FolderNames(install.path()));
      EXPECT_EQ(installed, testkit::ReadFile(install / "big.dat"));
      EXPECT_NE(std::string::npos, Ini().find("Version=1.00.00"));
    }
  }
}

// However many progress steps come, and however fast, each file leaves the window as its last event
// said: after a run the window shows the same texts, bar and lines as if it had shown every step.
TEST_F(Drevan, AfterManyProgressStepsTheWindowShowsTheLastOfEach) {
  // missing.dat is not on the server, so the run ends in the retry window with the progress window
  // still open to read; the list is 27 bytes, 7 + 7 + 13 for its three lines.
  const std::string filelist = "a.dat\r\nb.dat\r\nmissing.dat\r\n";
  ServerFile("kv_version.dat", "\"1.00.01\"\r\n");
  ServerFile("1.00.01\\kv_filelist.dat", filelist);
  ServerFile("1.00.01\\a.dat", RandomBytes(2000000, 31));
  // An odd size, so the size text must end on the exact count rather than a rounded step.
  ServerFile("1.00.01\\b.dat", RandomBytes(1000003, 32));
  for (int protocol : {0, 1}) {
    SCOPED_TRACE(protocol == 0 ? "FTP" : "HTTP");
    WriteLocalVersion("1.00.00");
    TestServer updates(protocol == 0 ? TestServer::Ftp : TestServer::Http, server.path());

    auto drevan = Start(Fields(protocol, updates.port()));
    HWND retry = nullptr;
    // Error boxes are answered until the retry window shows.
    AnswerBoxesUntilRetryWindow(drevan->handle(), retry);
    ASSERT_TRUE(retry) << "no retry window";
    HWND progress = WaitForProgressWindow(drevan->handle(), 0);
    ASSERT_TRUE(progress);
    ProgressShown expected;
    // No version completed, so the label still shows the installed 1.00.00 as 1.0.0.
    expected.version = Wide(u8"프로그램 버전 : 1.0.0");
    // Name and size stay those of b.dat, the last file received in full, not missing.dat.
    expected.fileName = Wide(u8"파일이름 : b.dat");
    expected.fileSize = Wide(u8"파일크기 : 1000003 / 1000003 Bytes");
    expected.bar = 100;
    // One line per received file with its byte count, then the error line, whose code
    // ReadProgressWindow masks, then the failure line.
    expected.lines = {Wide(u8"파일받음 : kv_filelist.dat (" + std::to_string(filelist.size()) + " Bytes)"),
                      Wide(u8"파일받음 : a.dat (2000000 Bytes)"), Wide(u8"파일받음 : b.dat (1000003 Bytes)"),
                      Wide(u8"에러 발생 : *"), kFailedLine};
    EXPECT_EQ(expected, ReadProgressWindow(progress));

    Click(retry, IDC_CANCEL_UPDATE);
    ASSERT_TRUE(drevan->wait(kExitTimeoutMs));
    EXPECT_EQ(0u, drevan->exitCode());
  }
}

// A target program that cannot be started is named in a box; drevan still ends with status 0, as its
// callers count on. Both threads that can end drevan: the window's end after a finished update, and
// CANCEL in the retry window after a failed one.
TEST_F(Drevan, ATargetThatCannotBeStartedIsNamedInABox) {
  ServerFile("kv_version.dat", "\"1.00.01\"\r\n");
  ServerFile("1.00.01\\a.dat", "new");
  TestServer http(TestServer::Http, server.path());
  // Both ways drevan can come to start the target: after a finished update and after CANCEL in the
  // retry window.
  for (bool updateFails : {false, true}) {
    SCOPED_TRACE(updateFails ? "CANCEL after a failed update" : "finished update");
    // Rewritten each round; the failing round adds a file the server lacks.
    ServerFile("1.00.01\\kv_filelist.dat", updateFails ? "a.dat\r\nmissing.dat\r\n" : "a.dat\r\n");
    WriteLocalVersion("1.00.00");

    auto drevan = Start(FieldsStarting(MissingTarget(), 1, http.port()));
    if (updateFails) {
      HWND retry = nullptr;
      AnswerBoxesUntilRetryWindow(drevan->handle(), retry);
      ASSERT_TRUE(retry) << "no retry window";
      // The download error box was answered while waiting for the retry window, so it is not among
      // the boxes counted below.
      Click(retry, IDC_CANCEL_UPDATE);
    }
    std::vector<Box> boxes = AnswerBoxesUntil(
        drevan->handle(), [&] { return !drevan->running(); }, kExitTimeoutMs);
    ASSERT_TRUE(drevan->wait(5000));
    EXPECT_EQ(0u, drevan->exitCode());
    // Only the box naming the target remains.
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(L"error", boxes[0].caption);
    EXPECT_EQ(L"can't start program : " + Wide(MissingTarget()), boxes[0].text);
    // SkipUpdate=1 is written only when the update was given up.
    EXPECT_EQ(updateFails, Ini().find("SkipUpdate=1") != std::string::npos);
  }
}

TEST_F(Drevan, AlreadyUpToDateWaitsForTheUserAndIgnoresEnterAndEsc) {
  // Neither offered version is newer than the installed 1.00.00, so there is nothing to fetch.
  ServerFile("kv_version.dat", "\"1.00.00\"\r\n\"0.09.00\"\r\n");
  WriteLocalVersion("1.00.00");
  TestServer http(TestServer::Http, server.path());

  auto drevan = Start(Fields(1, http.port()));
  HWND progress = WaitForProgressWindow(drevan->handle(), kWindowTimeoutMs);
  ASSERT_TRUE(progress);
  EXPECT_EQ(Wide(u8"프로토콜 : HTTP"), ControlText(progress, IDC_PROTOCOL));
  EXPECT_EQ(Wide(u8"서버주소 : 127.0.0.1"), ControlText(progress, IDC_SERVER));
  ASSERT_TRUE(WaitUntil([&] { return !ListLines(progress, IDC_STATUS_LIST).empty(); }, kWindowTimeoutMs));
  // The only status line is the start-failed line, and no version is filled in.
  EXPECT_EQ(std::vector<std::wstring>{kStartFailedLine}, ListLines(progress, IDC_STATUS_LIST));
  EXPECT_EQ(Wide(u8"프로그램 버전 :"), ControlText(progress, IDC_VERSION));

  // Both keys are posted to the focused control of the window's thread.
  PressKey(progress, VK_RETURN);
  PressKey(progress, VK_ESCAPE);
  // A marker posted to the same thread after the keys is read back only once the keys before it
  // have been handled; false if the window has gone meanwhile.
  ASSERT_TRUE(WaitForProgressWindowToCatchUp(progress, kWindowTimeoutMs)) << "Enter or Esc ended the window";
  // The keys neither ended drevan nor started the target.
  EXPECT_TRUE(drevan->running());
  EXPECT_FALSE(testkit::FileExists(install / "started.txt"));
  // Only closing the window ends drevan, which then starts the target once.
  CloseAndExpectTheTargetStarted(progress, *drevan);
}

}  // namespace
