// drevan against update servers that take the connection and then say nothing: the window keeps
// answering, and every wait ends after the time-outs set in kv_update.ini, on the road that drevan
// takes for any other failure at that point.
#include "drevanfixture.h"

using namespace drevantest;

namespace {

// Short enough for a test, as an operator would set them: the shortest allowed.
const std::string kShortTimeouts = "ConnectTimeoutMs=1000\r\nSendTimeoutMs=1000\r\nReceiveTimeoutMs=1000\r\n";

// With the default time-outs (far longer than this test) the version check waits on the server all
// the while; the window must answer and close meanwhile.
TEST_F(Drevan, WhileASilentServerHoldsTheVersionCheckTheWindowAnswersAndCloses) {
  WriteLocalVersion("1.00.00");
  TestServer silent(TestServer::Http, server.path(), "kit", "kit", {"--silent"});

  auto drevan = Start(Fields(1, silent.port()));
  HWND progress = WaitForProgressWindow(drevan->pid(), kWindowTimeoutMs);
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
  HWND progress = WaitForProgressWindow(drevan->pid(), kWindowTimeoutMs);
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
  Box box = WaitForBox(drevan->pid(), kWindowTimeoutMs);
  ASSERT_TRUE(box.window) << "the login never gave up";
  EXPECT_EQ(L"error", box.caption);
  EXPECT_EQ(L"connection failed", box.text);
  EXPECT_FALSE(WaitForProgressWindow(drevan->pid(), 0));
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
  HWND retry = RetryWindowAfterTheDownloadErrorBox(drevan->pid());
  ASSERT_TRUE(retry);

  HWND progress = WaitForProgressWindow(drevan->pid(), 0);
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
