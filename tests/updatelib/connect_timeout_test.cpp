// Connects to a server that never answers them (its accept queue is full, as behind a firewall that
// drops packets) fail after the connect time-out set in kv_update.ini, over FTP and HTTP alike, whatever
// the network library makes of that time-out. A connect given up on may live on in the background,
// but only one per module, and it ends cleanly once the server answers after all.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <thread>

#include "box_watcher.h"
#include "full_accept_queue.h"
#include "module_probe.h"
#include "processlist.h"
#include "testserver.h"
#include "update_fixture.h"
#include "windriver.h"

namespace {

const DWORD kConnectMs = 1000;
// Far longer than the connect time-out, so that a connect waited for by any other time shows.
const char kOtherTimeout[] = "5000";
// What the user may wait for one attempt: the connect time-out and a second.
const ULONGLONG kAttemptLimitMs = kConnectMs + 1000;
const int kHttpAttempts = 10;
const DWORD kHttpPauseMs = 100;
// A given-up connect that the server answers after all ends within the system's next connect retries.
const int kGivenUpEndsWithinMs = 40000;

// Runs `step` on a thread of its own and returns how long it took. A step still running after
// limitMs cannot be stopped (that is the fault these tests look for): the failure is reported and the
// test program ends there.
ULONGLONG Timed(DWORD limitMs, const std::function<void()>& step) {
  HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  const ULONGLONG start = GetTickCount64();
  std::thread runner([&] {
    BoxWatcher::WatchThisThread();
    step();
    SetEvent(done);
  });
  if (WaitForSingleObject(done, limitMs) != WAIT_OBJECT_0) {
    ADD_FAILURE() << "still waiting on the server after " << limitMs << " ms";
    fflush(stdout);
    TerminateProcess(GetCurrentProcess(), 1);
  }
  const ULONGLONG took = GetTickCount64() - start;
  runner.join();
  CloseHandle(done);
  return took;
}

std::string HttpAnswer(const std::string& body) {
  return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
         body;
}

class NeverAnsweringServer : public ::testing::Test {
 protected:
  void SetUp() override {
    EventLog::instance().reset();
    install.setLocalVersion("1.00.00");
    WritePrivateProfileStringA("UPDATE_DATA", "ConnectTimeoutMs", std::to_string(kConnectMs).c_str(),
                               ".\\kv_update.ini");
    WritePrivateProfileStringA("UPDATE_DATA", "SendTimeoutMs", kOtherTimeout, ".\\kv_update.ini");
    WritePrivateProfileStringA("UPDATE_DATA", "ReceiveTimeoutMs", kOtherTimeout, ".\\kv_update.ini");
    ASSERT_TRUE(queue.full()) << "this system answers connects to a full accept queue: the test would show nothing";
    since = testkit::Now();
  }
  void TearDown() override { EventLog::instance().reset(); }

  virtual bool ftp() const = 0;

  // A module whose events go to the log, not yet connected.
  CKVUpdateModule* NewModule() {
    if (ftp()) {
      auto* probe = new FtpProbe();
      probe->listen();
      return probe;
    }
    auto* probe = new HttpProbe();
    probe->listen();
    return probe;
  }

  int Connect(CKVUpdateModule& module) {
    return module.Connect(Text("127.0.0.1"), static_cast<WORD>(queue.port()), Text("kit"), Text("kit"));
  }

  // Threads of this program started by the library since the test began that still run.
  size_t ThreadsLeft() const {
    std::vector<DWORD> threads = testkit::ThreadsStartedSince(GetCurrentProcessId(), since);
    return threads.size() - std::count(threads.begin(), threads.end(), queue.answeringThread());
  }

  Installation install;
  BoxWatcher boxes;
  FullAcceptQueue queue;
  FILETIME since = {};
};

class ConnectTimeoutTest : public NeverAnsweringServer,
                           public ::testing::WithParamInterface<testkit::TestServer::Kind> {
 protected:
  bool ftp() const override { return GetParam() == testkit::TestServer::Ftp; }
};

// An FTP download connects to nothing of its own: the login did.
class HttpConnectTimeoutTest : public NeverAnsweringServer {
 protected:
  bool ftp() const override { return false; }
};

// Over FTP the connect logs in, so each Connect is an attempt (a caller may try again); over HTTP each
// request's send connects, and a download tries it ten times.
TEST_P(ConnectTimeoutTest, ConnectsThatAreNeverAnsweredFailAfterTheConnectTimeout) {
  std::unique_ptr<CKVUpdateModule> module(NewModule());
  std::vector<int> expectedEvents;
  if (ftp()) {
    for (int call = 1; call <= 3; ++call) {
      int connected = -1;
      const ULONGLONG took = Timed(60000, [&] { connected = Connect(*module); });
      EXPECT_EQ(0, connected) << "call " << call;
      EXPECT_LE(took, kAttemptLimitMs) << "call " << call;
      EXPECT_EQ(ERROR_INTERNET_TIMEOUT, static_cast<DWORD>(module->GetLastErrorCode())) << "call " << call;
      expectedEvents.push_back(UPDATE_EVENT_ERROR);
    }
  } else {
    ASSERT_EQ(1, Connect(*module)) << "an HTTP connect only names the server";
    // The version check, then a retry.
    for (int download = 1; download <= 2; ++download) {
      int result = -1;
      const ULONGLONG took = Timed(60000, [&] { result = module->DownloadFile(Text("kv_version.dat"), Text("")); });
      EXPECT_EQ(0, result) << "download " << download;
      EXPECT_GE(took, kHttpAttempts * kConnectMs) << "download " << download << ": ten attempts, each its full time";
      EXPECT_LE(took, kHttpAttempts * (kAttemptLimitMs + kHttpPauseMs)) << "download " << download;
      EXPECT_EQ(ERROR_INTERNET_TIMEOUT, static_cast<DWORD>(module->GetLastErrorCode())) << "download " << download;
      expectedEvents.push_back(UPDATE_EVENT_ERROR);
    }
  }
  EXPECT_EQ(expectedEvents, EventLog::instance().codes());
  EXPECT_LE(ThreadsLeft(), 1u) << "more than one given-up connect lives on";
  EXPECT_LE(queue.waitingConnects(), 1) << "more than one given-up connect still waits on the server";
  EXPECT_EQ(std::vector<std::string>({"kv_update.ini"}), install.localNames());
  EXPECT_TRUE(boxes.boxes().empty());
  module->Disconnect();
}

// Only reaching the server is bounded by the connect time-out: a server that answers late, within the
// receive time-out, is waited for.
TEST_P(ConnectTimeoutTest, OnceConnectedALateAnswerIsWaitedFor) {
  const DWORD answerAfterMs = 2 * kConnectMs + kConnectMs / 2;
  const std::string content = "\"1.00.01\"\r\n";
  queue.Answer(ftp() ? "421 Service not available.\r\n" : HttpAnswer(content), answerAfterMs);
  std::unique_ptr<CKVUpdateModule> module(NewModule());
  if (ftp()) {
    // The login hears the server's refusal, not a time-out.
    int connected = -1;
    const ULONGLONG took = Timed(60000, [&] { connected = Connect(*module); });
    EXPECT_EQ(0, connected);
    EXPECT_GE(took, answerAfterMs);
    EXPECT_NE(ERROR_INTERNET_TIMEOUT, static_cast<DWORD>(module->GetLastErrorCode()));
    EXPECT_NE(std::string::npos, std::string(module->GetLastErrorMsg()).find("421")) << module->GetLastErrorMsg();
  } else {
    ASSERT_EQ(1, Connect(*module));
    int result = -1;
    const ULONGLONG took = Timed(60000, [&] { result = module->DownloadFile(Text("kv_version.dat"), Text("")); });
    EXPECT_EQ(1, result) << module->GetLastErrorMsg();
    EXPECT_GE(took, answerAfterMs);
    EXPECT_EQ(content, install.local("kv_version.dat"));
  }
  module->Disconnect();
}

// A connect given up on stays with the module that the caller destroys (here the one of
// AU_CHECKUPDATE) and ends on its own once the server answers, without touching what is gone.
TEST_P(ConnectTimeoutTest, AGivenUpConnectOutlivesItsModuleAndEndsWhenTheServerAnswers) {
  int offered = -1;
  Timed(60000, [&] {
    offered = AU_CHECKUPDATE(ftp() ? UPDATE_PROTOCOL_FTP : UPDATE_PROTOCOL_HTTP, Text("127.0.0.1"),
                             static_cast<WORD>(queue.port()), Text("kit"), Text("kit"), nullptr);
  });
  EXPECT_EQ(0, offered);
  if (ftp())
    EXPECT_EQ(std::vector<BoxSeen>({{"error", "can't connect to update server"}}), boxes.boxes());
  else
    EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ(1u, ThreadsLeft()) << "the given-up connect runs on after its module is gone";

  queue.Answer(ftp() ? "421 Service not available.\r\n" : HttpAnswer("\"1.00.01\"\r\n"));
  EXPECT_TRUE(windriver::WaitUntil([&] { return ThreadsLeft() == 0; }, kGivenUpEndsWithinMs))
      << "the given-up connect did not end once the server answered";
  EXPECT_EQ(std::vector<std::string>({"kv_update.ini"}), install.localNames());
}

// A download's attempt given up on is one failed attempt of ten: once the server takes connects again,
// a later attempt fetches the file, and the given-up one ends by itself.
TEST_F(HttpConnectTimeoutTest, ADownloadGoesOnOnceTheServerAnswersAgain) {
  std::unique_ptr<CKVUpdateModule> module(NewModule());
  ASSERT_EQ(1, Connect(*module));
  const std::string content = "\"1.00.01\"\r\n";
  std::thread answerer([&] {
    // After the first attempt has been given up on.
    Sleep(kConnectMs + kConnectMs / 2);
    queue.Answer(HttpAnswer(content));
  });
  int result = -1;
  const ULONGLONG took = Timed(60000, [&] { result = module->DownloadFile(Text("kv_version.dat"), Text("")); });
  answerer.join();
  EXPECT_EQ(1, result) << module->GetLastErrorMsg();
  EXPECT_LT(took, kHttpAttempts * kConnectMs) << "not at the last attempt";
  EXPECT_EQ(content, install.local("kv_version.dat"));
  EXPECT_EQ(std::vector<int>({UPDATE_EVENT_FILE_BEGIN, UPDATE_EVENT_FILE_PROGRESS, UPDATE_EVENT_FILE_DONE}),
            EventLog::instance().codes())
      << "a failed attempt records nothing while another follows";
  EXPECT_TRUE(windriver::WaitUntil([&] { return ThreadsLeft() == 0; }, kGivenUpEndsWithinMs));
  module->Disconnect();
}

INSTANTIATE_TEST_SUITE_P(Transports, ConnectTimeoutTest,
                         ::testing::Values(testkit::TestServer::Ftp, testkit::TestServer::Http),
                         [](const ::testing::TestParamInfo<testkit::TestServer::Kind>& info) {
                           return std::string(info.param == testkit::TestServer::Ftp ? "Ftp" : "Http");
                         });

}  // namespace
