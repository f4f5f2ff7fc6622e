// drevan's retry window end to end under Wine: the countdown's restart, clicks while a restart's
// version check runs, and a close request from outside.
#include "drevanfixture.h"

using namespace drevantest;

namespace {

TEST_F(Drevan, FailedUpdateRetriedByTheCountdownFetchesOnlyWhatIsMissing) {
  const std::string late = RandomBytes(9000, 7);
  ServerFile("kv_version.dat", "\"1.00.01\"\r\n\"1.00.02\"\r\n");
  ServerFile("1.00.01\\kv_filelist.dat", "first.dat\r\n");
  ServerFile("1.00.01\\first.dat", RandomBytes(5000, 8));
  ServerFile("1.00.02\\kv_filelist.dat", "late.dat\r\n");
  WriteLocalVersion("1.00.00");
  TestServer ftp(TestServer::Ftp, server.path());

  auto drevan = Start(Fields(0, ftp.port()));
  HWND retry = nullptr;
  std::vector<Box> boxes = AnswerBoxesUntilRetryWindow(drevan->handle(), retry);
  ASSERT_TRUE(retry) << "no retry window";
  const DWORD opened = GetTickCount();
  // Each number stands for a second only: the label is read first, and then between the other steps.
  std::vector<int> countdown;
  auto readCountdown = [&] {
    std::wstring text = ControlText(retry, IDC_COUNTDOWN);
    const std::wstring prefix = L"PLEASE CHOOSE WITH IN ";
    if (text.compare(0, prefix.size(), prefix) == 0) {
      int seconds = _wtoi(text.c_str() + prefix.size());
      if (countdown.empty() || countdown.back() != seconds) countdown.push_back(seconds);
    }
  };
  readCountdown();
  EXPECT_FALSE(boxes.empty());
  EXPECT_TRUE(ControlEnabled(retry, IDC_RETRY) && ControlEnabled(retry, IDC_CANCEL_UPDATE));

  // The missing file arrives on the server; nobody touches the retry window.
  readCountdown();
  ServerFile("1.00.02\\late.dat", late);
  ftp.clearServed();
  while (IsWindow(retry) && GetTickCount() - opened < 20000) {
    readCountdown();
    Sleep(100);
  }
  const DWORD restartedAfter = GetTickCount() - opened;
  ASSERT_FALSE(IsWindow(retry)) << "the countdown did not end the retry window";
  EXPECT_GE(restartedAfter, 9000u);
  EXPECT_LE(restartedAfter, 19000u);
  // The label counts down from the resource's 0 through 9 ... 1 to 0.
  ASSERT_GE(countdown.size(), 3u);
  EXPECT_EQ(0, countdown.front());
  for (size_t i = 2; i < countdown.size(); ++i) EXPECT_LT(countdown[i], countdown[i - 1]);
  EXPECT_EQ(9, countdown[1]);

  std::vector<Box> later = AnswerBoxesUntil(
      drevan->handle(), [&] { return !drevan->running(); }, kExitTimeoutMs);
  EXPECT_TRUE(later.empty());
  ASSERT_TRUE(drevan->wait(5000));
  EXPECT_EQ(0u, drevan->exitCode());
  EXPECT_EQ((std::vector<std::string>{"kv_version.dat", "1.00.02/kv_filelist.dat", "1.00.02/late.dat"}), ftp.served());
  EXPECT_EQ(late, testkit::ReadFile(install / "late.dat"));
  EXPECT_NE(std::string::npos, Ini().find("Version=1.00.02"));
  EXPECT_EQ(std::string::npos, Ini().find("SkipUpdate"));
  EXPECT_EQ(std::vector<std::string>{TargetCommand()}, TargetStarts(*drevan));
}

// RETRY gives the progress window back at once; a retry's check that fails with the library's box
// leaves that window answering while the box stands, and starts nothing more once it is answered.
TEST_F(Drevan, ARetrysFailedCheckShowsItsBoxBesideAnAnsweringWindowAndStartsNoSecondUpdate) {
  ServerFile("kv_version.dat", "\"1.00.01\"\r\n");
  ServerFile("1.00.01\\kv_filelist.dat", "late.dat\r\n");
  WriteLocalVersion("1.00.00");
  TestServer ftp(TestServer::Ftp, server.path());

  auto drevan = Start(Fields(0, ftp.port()));
  HWND retry = nullptr;
  AnswerBoxesUntilRetryWindow(drevan->handle(), retry);
  ASSERT_TRUE(retry) << "no retry window";
  HWND progress = WaitForProgressWindow(drevan->handle(), 0);
  ASSERT_TRUE(progress);

  // A version file the check refuses (too many versions) makes the library show its box during the
  // retry's version check, on the thread that runs the check.
  std::string tooMany;
  for (int i = 0; i < 1000; ++i) tooMany += "\"2.00.00\"\r\n";
  ServerFile("kv_version.dat", tooMany);
  ftp.clearServed();
  Click(retry, IDC_RETRY);
  Box box = WaitForBox(drevan->handle(), kWindowTimeoutMs);
  ASSERT_TRUE(box.window);
  EXPECT_EQ(L"checking version file error", box.text);
  EXPECT_FALSE(IsWindow(retry)) << "the retry window stood through the retry's check";
  EXPECT_TRUE(IsWindowEnabled(progress));
  EXPECT_TRUE(Answers(progress, 5000)) << "the progress window does not answer beside the box";

  AnswerBox(box);
  ASSERT_FALSE(IsWindow(box.window));
  EXPECT_TRUE(drevan->running());

  // The start-failed line comes last, once the box has gone.
  ASSERT_TRUE(
      WaitUntil([&] { return Contains(ListLines(progress, IDC_STATUS_LIST), kStartFailedLine); }, kWindowTimeoutMs));
  EXPECT_FALSE(WaitForBox(drevan->handle(), 0).window) << "a second box appeared";
  std::vector<std::wstring> lines = ListLines(progress, IDC_STATUS_LIST);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(kStartFailedLine, lines.back());
  EXPECT_EQ(1, std::count(lines.begin(), lines.end(), kStartFailedLine));
  EXPECT_EQ(std::vector<std::string>{"kv_version.dat"}, ftp.served()) << "a second version check started";

  CloseAndExpectTheTargetStarted(progress, *drevan);
  EXPECT_EQ(std::string::npos, Ini().find("SkipUpdate"));
}

TEST_F(Drevan, RetryWindowClosedFromOutsideLeavesTheProgressWindowToTheUser) {
  ServerFile("kv_version.dat", "\"1.00.01\"\r\n");
  ServerFile("1.00.01\\kv_filelist.dat", "missing.dat\r\n");
  WriteLocalVersion("1.00.00");
  TestServer http(TestServer::Http, server.path());

  auto drevan = Start(Fields(1, http.port()));
  HWND retry = nullptr;
  AnswerBoxesUntilRetryWindow(drevan->handle(), retry);
  ASSERT_TRUE(retry);
  http.clearServed();
  PressKey(retry, VK_ESCAPE);
  ASSERT_TRUE(WaitForRetryWindowToCatchUp(retry, kWindowTimeoutMs)) << "Esc must not end the retry window";
  RequestClose(retry);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(retry); }, kWindowTimeoutMs));

  // A restart would have run before the retry window went away.
  HWND progress = WaitForProgressWindow(drevan->handle(), 0);
  ASSERT_TRUE(progress);
  ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(progress) != FALSE; }, kWindowTimeoutMs));
  std::vector<std::wstring> lines = ListLines(progress, IDC_STATUS_LIST);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(kFailedLine, lines.back());
  EXPECT_TRUE(http.served().empty()) << "closing the retry window restarted the update";

  CloseAndExpectTheTargetStarted(progress, *drevan);
  EXPECT_EQ(std::string::npos, Ini().find("SkipUpdate"));
  // A restart begins as the retry window goes: by the end of drevan it would have reached the server.
  EXPECT_TRUE(http.served().empty()) << "closing the retry window restarted the update";
}

}  // namespace
