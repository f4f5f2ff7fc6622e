// drevan against update servers that take the connection and then say nothing: the window keeps
// answering, and every wait ends after the time-outs set in kv_update.ini, on the road that drevan
// takes for any other failure at that point.
#include "benchclock.h"
#include "drevanfixture.h"
#include "responsiveness.h"
#include "serverrelay.h"

using namespace drevantest;

namespace {

// Short enough for a test, as an operator would set them: the shortest allowed.
const std::string kShortTimeouts = "ConnectTimeoutMs=1000\r\nSendTimeoutMs=1000\r\nReceiveTimeoutMs=1000\r\n";

// The longest a window of drevan may leave a message unanswered while a version check waits on a silent
// server: a check holding a window holds it for all its tries of the receive time-out (about 10 s at the
// shortest time-outs); a busy machine leaves a window unanswered for a second at worst.
const double kLongestUnansweredS = 3.0;
// A retry's check waits out the countdown and all its tries, on a busy machine.
const DWORD kRetryCheckTimeoutMs = 120000;

// A failed update (a listed file missing) over a working server, and the retry behind the same address
// going to a silent one.
class DrevanRetryingOnASilentServer : public Drevan {
 protected:
  TestServer http{TestServer::Http, server.path()};
  TestServer silent{TestServer::Http, server.path(), "kit", "kit", {"--silent"}};
  ServerRelay relay{http.port()};
  std::unique_ptr<DrevanProcess> drevan;
  HWND progress = nullptr;
  HWND retry = nullptr;

  void StartAndFail(const std::string& timeouts) {
    relay.passTo(http.port());
    DeleteFileA((install / "started.txt").c_str());
    ServerFile("kv_version.dat", "\"1.00.01\"\r\n");
    ServerFile("1.00.01\\kv_filelist.dat", "missing.dat\r\n");
    WriteLocalVersion("1.00.00", timeouts);
    drevan = Start(Fields(1, relay.port()));
    retry = RetryWindowAfterTheDownloadErrorBox(drevan->handle());
    progress = WaitForProgressWindow(drevan->handle(), 0);
    relay.passTo(silent.port());
    http.clearServed();
    silent.clearServed();
  }

  bool CheckStarted() { return !silent.served().empty(); }
  bool CheckFailed() {
    std::vector<std::wstring> lines = ListLines(progress, IDC_STATUS_LIST);
    return !lines.empty() && lines.back() == kStartFailedLine;
  }
};

// However the retry starts, its version check runs while every window of drevan answers; once it has
// failed, the progress window is the user's again and closing it starts the target.
TEST_F(DrevanRetryingOnASilentServer, EveryWindowAnswersDuringARetrysVersionCheck) {
  for (bool clicked : {true, false}) {
    SCOPED_TRACE(clicked ? "RETRY" : "the countdown's end");
    StartAndFail(kShortTimeouts);
    ASSERT_TRUE(retry && progress);
    benchprobe::Responsiveness progressAnswers(progress), retryAnswers(retry);
    const double from = benchprobe::Now();
    if (clicked) Click(retry, IDC_RETRY);
    ASSERT_TRUE(WaitUntil([&] { return CheckStarted(); }, kRetryCheckTimeoutMs))
        << "the retry never reached the server";
    const double checkStarted = benchprobe::Now();
    ASSERT_TRUE(WaitUntil([&] { return CheckFailed(); }, kRetryCheckTimeoutMs))
        << "the retry's check never gave up; the progress window shows " << ReadProgressWindow(progress);
    const double to = benchprobe::Now();

    // A check that took less could not show a window held by it.
    ASSERT_GT(to - checkStarted, 2 * kLongestUnansweredS) << "the silent server's check was too short to tell";
    EXPECT_LT(progressAnswers.LongestBetween(from, to), kLongestUnansweredS) << "the progress window did not answer";
    EXPECT_LT(retryAnswers.LongestBetween(from, to), kLongestUnansweredS) << "the retry window did not answer";
    EXPECT_FALSE(IsWindow(retry));
    EXPECT_TRUE(IsWindowEnabled(progress));
    const std::vector<std::wstring> lines = ReadProgressWindow(progress).lines;
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(Wide(u8"에러 발생 : *"), lines[lines.size() - 2]) << "the check's error is not shown";
    EXPECT_TRUE(http.served().empty()) << "the retry reached the first server";
    CloseAndExpectTheTargetStarted(progress, *drevan);
    EXPECT_EQ(std::string::npos, Ini().find("SkipUpdate"));
  }
}

// Closed while the retry's check waits on the server, drevan ends at once as from any other wait: the
// target starts, nothing is left half-fetched, and the check tries the server no more. The default
// time-outs (30 s) hold each try far longer than a busy machine takes to end drevan.
TEST_F(DrevanRetryingOnASilentServer, ClosedDuringARetrysVersionCheckDrevanEndsAtOnce) {
  StartAndFail("");
  ASSERT_TRUE(retry && progress);
  Click(retry, IDC_RETRY);
  ASSERT_TRUE(WaitUntil([&] { return CheckStarted(); }, kWindowTimeoutMs)) << "the retry never reached the server";
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(retry) && IsWindowEnabled(progress); }, kWindowTimeoutMs))
      << "the retry window held the progress window during the check";
  EXPECT_FALSE(CheckFailed());

  const size_t triesBeforeTheClose = silent.served().size();
  RequestClose(progress);
  // A check that went on would wait on the server for the rest of a try's 30 s, and try again.
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(drevan->handle(), 10000)) << "drevan did not end at once";
  ASSERT_TRUE(drevan->wait(kExitTimeoutMs));
  EXPECT_EQ(0u, drevan->exitCode());
  EXPECT_EQ(std::vector<std::string>{TargetCommand()}, TargetStarts(*drevan));
  EXPECT_EQ(std::vector<std::string>{}, PartialDownloads());
  EXPECT_FALSE(testkit::FileExists(install / "kv_version.dat"));
  // The try under way as the close came is the last.
  EXPECT_EQ(triesBeforeTheClose, silent.served().size());
  EXPECT_TRUE(http.served().empty());
}

// With the default time-outs (far longer than this test) the version check waits on the server all
// the while; the window must answer and close meanwhile.
TEST_F(Drevan, WhileASilentServerHoldsTheVersionCheckTheWindowAnswersAndCloses) {
  WriteLocalVersion("1.00.00");
  TestServer silent(TestServer::Http, server.path(), "kit", "kit", {"--silent"});

  auto drevan = Start(Fields(1, silent.port()));
  HWND progress = WaitForProgressWindow(drevan->handle(), kWindowTimeoutMs);
  ASSERT_TRUE(progress) << "the progress window did not show";
  ASSERT_TRUE(WaitUntil([&] { return !silent.served().empty(); }, kWindowTimeoutMs))
      << "the version check's request did not reach the server";
  EXPECT_TRUE(Answers(progress, 5000)) << "the window does not answer while the server is silent";
  EXPECT_EQ(Wide(u8"서버주소 : 127.0.0.1"), ControlText(progress, IDC_SERVER));
  EXPECT_TRUE(ListLines(progress, IDC_STATUS_LIST).empty());
  CloseAndExpectTheTargetStarted(progress, *drevan);
}

// Over HTTP the connect only names the server; the first version check is what waits, and its failure
// is the start-failed line: the window stays until the user closes it, then the target starts.
TEST_F(Drevan, ASilentHttpServerEndsInTheStartFailedLine) {
  WriteLocalVersion("1.00.00", kShortTimeouts);
  TestServer silent(TestServer::Http, server.path(), "kit", "kit", {"--silent"});

  auto drevan = Start(Fields(1, silent.port()));
  HWND progress = WaitForProgressWindow(drevan->handle(), kWindowTimeoutMs);
  ASSERT_TRUE(progress) << "the progress window did not show";
  ASSERT_TRUE(WaitUntil([&] { return !ListLines(progress, IDC_STATUS_LIST).empty(); }, kWindowTimeoutMs))
      << "the version check never gave up";
  EXPECT_EQ(std::vector<std::wstring>{kStartFailedLine}, ListLines(progress, IDC_STATUS_LIST));
  EXPECT_TRUE(drevan->running());
  CloseAndExpectTheTargetStarted(progress, *drevan);
}

// Over FTP the connect logs in, before the window opens; its failure is "connection failed", and
// drevan ends without starting the target.
TEST_F(Drevan, ASilentFtpServerEndsInConnectionFailed) {
  WriteLocalVersion("1.00.00", kShortTimeouts);
  TestServer silent(TestServer::Ftp, server.path(), "kit", "kit", {"--silent"});

  auto drevan = Start(Fields(0, silent.port()));
  Box box = WaitForBox(drevan->handle(), kWindowTimeoutMs);
  ASSERT_TRUE(box.window) << "the login never gave up";
  EXPECT_EQ(L"error", box.caption);
  EXPECT_EQ(L"connection failed", box.text);
  EXPECT_FALSE(WaitForProgressWindow(drevan->handle(), 0));
  AnswerBox(box);
  ASSERT_TRUE(drevan->wait(kExitTimeoutMs));
  EXPECT_EQ(0u, drevan->exitCode());
  EXPECT_TRUE(TargetStarts(*drevan).empty());
}

// A file that stops coming part-way fails like any other download: its error line, the run's box,
// then the retry window. The window shows exactly what came of that file, though it came in one go,
// faster than the window shows progress.
TEST_F(Drevan, AFileThatStopsComingEndsInTheRetryWindow) {
  const std::string filelist = "small.dat\r\nbig.dat\r\n";
  ServerFile("kv_version.dat", "\"1.00.01\"\r\n");
  ServerFile("1.00.01\\kv_filelist.dat", filelist);
  ServerFile("1.00.01\\small.dat", RandomBytes(5000, 21));
  ServerFile("1.00.01\\big.dat", RandomBytes(100000, 22));
  WriteLocalVersion("1.00.00", kShortTimeouts);
  testkit::WriteFile(install / "big.dat", "the installed copy");
  TestServer http(TestServer::Http, server.path(), "kit", "kit", {"--stall", "1.00.01/big.dat=54321"});

  auto drevan = Start(Fields(1, http.port()));
  HWND retry = RetryWindowAfterTheDownloadErrorBox(drevan->handle());
  ASSERT_TRUE(retry);

  HWND progress = WaitForProgressWindow(drevan->handle(), 0);
  ASSERT_TRUE(progress);
  ProgressShown expected;
  expected.version = Wide(u8"프로그램 버전 : 1.0.0");
  expected.fileName = Wide(u8"파일이름 : big.dat");
  expected.fileSize = Wide(u8"파일크기 : 54321 / 100000 Bytes");
  expected.bar = 54;
  expected.lines = {Wide(u8"파일받음 : kv_filelist.dat (" + std::to_string(filelist.size()) + " Bytes)"),
                    Wide(u8"파일받음 : small.dat (5000 Bytes)"), Wide(u8"에러 발생 : *"), kFailedLine};
  EXPECT_EQ(expected, ReadProgressWindow(progress));

  Click(retry, IDC_CANCEL_UPDATE);
  ASSERT_TRUE(drevan->wait(kExitTimeoutMs));
  EXPECT_EQ(0u, drevan->exitCode());
  EXPECT_EQ("the installed copy", testkit::ReadFile(install / "big.dat"));
  EXPECT_NE(std::string::npos, Ini().find("Version=1.00.00"));
  EXPECT_EQ(std::vector<std::string>{TargetCommand()}, TargetStarts(*drevan));
}

}  // namespace
