// drevan's one end when the program it is to start cannot start: the box that names it stands until
// the user answers it, nothing behind it starts an update meanwhile, a second request to end leaves
// every window answering, and OK ends the process at once, leaving no partial download behind. The
// same end in the middle of a download is tried in drevan_update_test.
#include "drevanfixture.h"

using namespace drevantest;

namespace {

// What the user does after a failed update, while the retry window is open.
enum class FirstEnd { Cancel, CloseProgressWindow };
enum class Then { Nothing, CloseProgressWindow, ClickRetryAndCancel };

struct EndCase {
  const char* name;
  FirstEnd first;
  Then then;
  bool skipRecorded;  // CANCEL was the end
};

// Longer than the retry window's countdown: a restart would have reached the server by then.
const DWORD kBoxStandsMs = 15000;
// The user answers the box and drevan is gone: nothing may be left to wait for. A wait on the network
// would take the time-outs that drevan was given (30 s, where the test sets none); a busy machine takes
// a second or two to end a program.
const DWORD kEndAfterOkMs = 10000;

class DrevanEnd : public Drevan {
 protected:
  std::unique_ptr<DrevanProcess> StartWithMissingTarget(int protocol, int port) {
    return Start(FieldsStarting(MissingTarget(), protocol, port));
  }

  static std::string HowItEnded(DrevanProcess& drevan) {
    if (!drevan.wait(0)) return "drevan still runs";
    return "drevan ended with status " + std::to_string(drevan.exitCode());
  }

  // OK on the box ends drevan at once, with status 0, having started nothing and left no partial download.
  void AnswerAndExpectTheEnd(const Box& box, DrevanProcess& drevan) {
    windriver::PressButton(box.window, IDOK);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(drevan.handle(), kEndAfterOkMs))
        << "drevan ended late after the box's OK";
    ASSERT_TRUE(drevan.wait(kExitTimeoutMs)) << "drevan never ended after the box's OK";
    EXPECT_EQ(0u, drevan.exitCode());
    EXPECT_TRUE(TargetStarts(drevan).empty());
    EXPECT_EQ(std::vector<std::string>{}, PartialDownloads());
  }
};

TEST_F(DrevanEnd, WhileTheBoxOfATargetThatCannotStartStandsNoUpdateStartsAndOkEndsDrevan) {
  const EndCase cases[] = {
      {"CANCEL, then nothing", FirstEnd::Cancel, Then::Nothing, true},
      {"CANCEL, then RETRY and CANCEL", FirstEnd::Cancel, Then::ClickRetryAndCancel, true},
      {"CANCEL, then a close request to the progress window", FirstEnd::Cancel, Then::CloseProgressWindow, true},
      {"progress window closed, then nothing", FirstEnd::CloseProgressWindow, Then::Nothing, false},
      {"progress window closed, then RETRY and CANCEL", FirstEnd::CloseProgressWindow, Then::ClickRetryAndCancel,
       false},
  };
  ServerFile("kv_version.dat", "\"1.00.01\"\r\n");
  ServerFile("1.00.01\\kv_filelist.dat", "small.dat\r\nbig.dat\r\n");
  ServerFile("1.00.01\\small.dat", RandomBytes(5000, 41));
  ServerFile("1.00.01\\big.dat", RandomBytes(100000, 42));
  // The update stalls part-way through big.dat and gives up after a second.
  TestServer http(TestServer::Http, server.path(), "kit", "kit", {"--stall", "1.00.01/big.dat=30000"});
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteLocalVersion("1.00.00", "ReceiveTimeoutMs=1000\r\n");

    auto drevan = StartWithMissingTarget(1, http.port());
    HWND retry = RetryWindowAfterTheDownloadErrorBox(drevan->handle());
    ASSERT_TRUE(retry);
    HWND progress = WaitForProgressWindow(drevan->handle(), 0);
    ASSERT_TRUE(progress);
    http.clearServed();

    if (c.first == FirstEnd::Cancel)
      Click(retry, IDC_CANCEL_UPDATE);
    else
      RequestClose(progress);
    const DWORD boxWanted = GetTickCount();
    Box box = WaitForMissingTargetBox(drevan->handle());
    ASSERT_TRUE(box.window);

    // The thread that asks second finds the end begun by the first: its window goes, it does not wait
    // on the first for ever.
    if (c.then == Then::CloseProgressWindow) {
      RequestClose(progress);
      EXPECT_TRUE(WaitUntil([&] { return !IsWindow(progress); }, kWindowTimeoutMs))
          << "the progress window's thread fell asleep";
    }
    if (c.then == Then::ClickRetryAndCancel && IsWindow(retry)) {
      Click(retry, IDC_RETRY);
      Click(retry, IDC_CANCEL_UPDATE);
    }
    if (c.first == FirstEnd::CloseProgressWindow) {
      EXPECT_TRUE(WaitUntil([&] { return !IsWindow(retry); }, kWindowTimeoutMs)) << "the retry window outlived the end";
    }

    // Behind the box the countdown would have run out by now.
    Sleep(kBoxStandsMs - std::min<DWORD>(kBoxStandsMs, GetTickCount() - boxWanted));
    EXPECT_TRUE(http.served().empty()) << "an update started after the end began: " << http.served()[0];
    ASSERT_TRUE(IsWindow(box.window)) << "the box went away unanswered; " << HowItEnded(*drevan);
    EXPECT_TRUE(Answers(box.window, 5000));
    EXPECT_TRUE(drevan->running());

    AnswerAndExpectTheEnd(box, *drevan);
    EXPECT_EQ(c.skipRecorded, Ini().find("SkipUpdate=1") != std::string::npos) << Ini();
    EXPECT_NE(std::string::npos, Ini().find("Version=1.00.00"));
  }
}

// The window is closed while a restart's version check runs, the retry window having gone as the
// restart began: the check goes no further, and the box naming the target answers while it stands.
TEST_F(DrevanEnd, ClosedDuringARetrysVersionCheckTheCheckGoesNoFurther) {
  ServerFile("kv_version.dat", "\"1.00.01\"\r\n");
  ServerFile("1.00.01\\kv_filelist.dat", "missing.dat\r\n");
  WriteLocalVersion("1.00.00");
  TestServer http(TestServer::Http, server.path(), "kit", "kit", {"--slow", "kv_version.dat=20"});

  auto drevan = StartWithMissingTarget(1, http.port());
  HWND retry = RetryWindowAfterTheDownloadErrorBox(drevan->handle());
  ASSERT_TRUE(retry);
  HWND progress = WaitForProgressWindow(drevan->handle(), 0);
  ASSERT_TRUE(progress);

  // At 20 bytes a second the restart's version file takes half a minute.
  ServerFile("kv_version.dat", "// " + std::string(600, '=') + "\r\n\"1.00.01\"\r\n");
  Click(retry, IDC_RETRY);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(retry); }, kWindowTimeoutMs)) << "the retry window held the check";
  ASSERT_TRUE(WaitUntil([&] { return ControlText(progress, IDC_FILE_NAME) == Wide(u8"파일이름 : kv_version.dat"); },
                        kWindowTimeoutMs))
      << "the restart's version check did not begin";
  EXPECT_EQ(1u, PartialDownloads().size()) << "no partial download of the version file";
  RequestClose(progress);
  Box box = WaitForMissingTargetBox(drevan->handle());
  ASSERT_TRUE(box.window);

  EXPECT_TRUE(Answers(box.window, 5000)) << "the box's thread fell asleep";
  ASSERT_TRUE(IsWindow(box.window)) << "the box went away unanswered; " << HowItEnded(*drevan);

  AnswerAndExpectTheEnd(box, *drevan);
  EXPECT_EQ(std::string::npos, Ini().find("SkipUpdate"));
  EXPECT_FALSE(testkit::FileExists(install / "kv_version.dat"));
}

}  // namespace
