// Connects to a server that never answers them (its accept queue is full, as behind a firewall that
// drops packets) fail after the connect time-out set in kv_update.ini, over FTP and HTTP alike, whatever
// the network library makes of that time-out. A connect given up on leaves nothing behind that could
// reach the server later; a login given up on after its connect lives on in the background, but only
// one per module, and ends cleanly once the server lets go of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <thread>

#include "box_watcher.h"
#include "full_accept_queue.h"
#include "library_threads.h"
#include "module_probe.h"
#include "testserver.h"
#include "timed_call.h"
#include "transport_name.h"
#include "update_fixture.h"
#include "windriver.h"

namespace {

const DWORD kConnectMs = 1000;
// Far longer than the connect time-out, so that a connect waited for by any other time shows.
const char kOtherTimeout[] = "5000";
// What one attempt waits through at most: the module's attempt given up on before and reaching the
// server share one connect time-out; the network library's own connect, once the server has taken
// one, gets another.
const ULONGLONG kAttemptWaitsMs = 2 * kConnectMs;
// Room for the rest of an attempt (opening the network library, starting a thread) on a machine
// where every core is busy with other test programs.
const ULONGLONG kBusyMachineMs = 4000;
const ULONGLONG kAttemptLimitMs = kAttemptWaitsMs + kBusyMachineMs;
const int kHttpAttempts = 10;
const DWORD kHttpPauseMs = 100;
// A call that never ends is ended with the test program.
const DWORD kForEverMs = 120000;
// A given-up call ends soon after the server lets go of it (or answers), on a busy machine.
const int kGivenUpEndsWithinMs = 40000;

std::string HttpAnswer(const std::string& body) {
  return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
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

  Installation install;
  BoxWatcher boxes;
  FullAcceptQueue queue;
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
      const ULONGLONG took = Timed(kForEverMs, [&] { connected = Connect(*module); });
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
      const ULONGLONG took =
          Timed(kForEverMs, [&] { result = module->DownloadFile(Text("kv_version.dat"), Text("")); });
      EXPECT_EQ(0, result) << "download " << download;
      EXPECT_GE(took, kHttpAttempts * kConnectMs) << "download " << download << ": ten attempts, each its full time";
      EXPECT_LE(took, kHttpAttempts * (kAttemptLimitMs + kHttpPauseMs)) << "download " << download;
      EXPECT_EQ(ERROR_INTERNET_TIMEOUT, static_cast<DWORD>(module->GetLastErrorCode())) << "download " << download;
      expectedEvents.push_back(UPDATE_EVENT_ERROR);
    }
  }
  EXPECT_EQ(expectedEvents, EventLog::instance().codes());
  EXPECT_LE(LibraryThreadsRunning(), 1u) << "more than one given-up connect lives on";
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
    const ULONGLONG took = Timed(kForEverMs, [&] { connected = Connect(*module); });
    EXPECT_EQ(0, connected);
    EXPECT_GE(took, answerAfterMs);
    EXPECT_NE(ERROR_INTERNET_TIMEOUT, static_cast<DWORD>(module->GetLastErrorCode()));
    EXPECT_NE(std::string::npos, std::string(module->GetLastErrorMsg()).find("421")) << module->GetLastErrorMsg();
  } else {
    ASSERT_EQ(1, Connect(*module));
    int result = -1;
    const ULONGLONG took = Timed(kForEverMs, [&] { result = module->DownloadFile(Text("kv_version.dat"), Text("")); });
    EXPECT_EQ(1, result) << module->GetLastErrorMsg();
    EXPECT_GE(took, answerAfterMs);
    EXPECT_EQ(content, install.local("kv_version.dat"));
  }
  module->Disconnect();
}

// A connect given up on leaves nothing behind its module (here the one of AU_CHECKUPDATE): no call
// of the library runs on and no connect still waits, so nothing can reach the server once it answers.
TEST_P(ConnectTimeoutTest, AGivenUpConnectLeavesNothingBehindItsModule) {
  int offered = -1;
  Timed(kForEverMs, [&] {
    offered = AU_CHECKUPDATE(ftp() ? UPDATE_PROTOCOL_FTP : UPDATE_PROTOCOL_HTTP, Text("127.0.0.1"),
                             static_cast<WORD>(queue.port()), Text("kit"), Text("kit"), nullptr);
  });
  EXPECT_EQ(0, offered);
  if (ftp())
    EXPECT_EQ(std::vector<BoxSeen>({{"error", "can't connect to update server"}}), boxes.boxes());
  else
    EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ(0u, LibraryThreadsRunning()) << "a given-up connect runs on after its module is gone";
  EXPECT_EQ(0, queue.waitingConnects()) << "a given-up connect still waits on the server";
  EXPECT_EQ(std::vector<std::string>({"kv_update.ini"}), install.localNames());
}

// A login given up on after its connect (the server took the connection and never greeted) stays
// with the module that the caller destroys and ends on its own once the server lets go of the
// connection, without touching what is gone.
TEST(GivenUpLoginTest, AGivenUpLoginOutlivesItsModuleAndEndsWhenTheServerGoes) {
  EventLog::instance().reset();
  Installation install;
  BoxWatcher boxes;
  install.setLocalVersion("1.00.00");
  for (const char* key : {"ConnectTimeoutMs", "SendTimeoutMs", "ReceiveTimeoutMs"})
    WritePrivateProfileStringA("UPDATE_DATA", key, "1000", ".\\kv_update.ini");
  auto silent = std::make_unique<testkit::TestServer>(testkit::TestServer::Ftp, install.serverDir(), "kit", "kit",
                                                      std::vector<std::string>{"--silent"});
  int offered = -1;
  Timed(kForEverMs, [&] {
    offered = AU_CHECKUPDATE(UPDATE_PROTOCOL_FTP, Text("127.0.0.1"), static_cast<WORD>(silent->port()), Text("kit"),
                             Text("kit"), nullptr);
  });
  EXPECT_EQ(0, offered);
  EXPECT_EQ(std::vector<BoxSeen>({{"error", "can't connect to update server"}}), boxes.boxes());
  EXPECT_EQ(1u, LibraryThreadsRunning()) << "the given-up login runs on after its module is gone";

  silent.reset();
  EXPECT_TRUE(windriver::WaitUntil([&] { return LibraryThreadsRunning() == 0; }, kGivenUpEndsWithinMs))
      << "the given-up login did not end once the server let go of it";
  EXPECT_EQ(std::vector<std::string>({"kv_update.ini"}), install.localNames());
  EventLog::instance().reset();
}

// A download's attempt given up on is one failed attempt of ten: once the server takes connects again,
// a later attempt fetches the file. The one given up on sends nothing when the server answers late:
// one request reaches the server.
TEST_F(HttpConnectTimeoutTest, ADownloadGoesOnOnceTheServerAnswersAgain) {
  auto* probe = static_cast<HttpProbe*>(NewModule());
  std::unique_ptr<CKVUpdateModule> module(probe);
  ASSERT_EQ(1, Connect(*module));
  const std::string content = "\"1.00.01\"\r\n";
  std::thread answerer([&] {
    // Once the first attempt has been given up on.
    const bool givenUp =
        windriver::WaitUntil([&] { return probe->attemptError() == ERROR_INTERNET_TIMEOUT; }, kForEverMs);
    EXPECT_TRUE(givenUp) << "no attempt was given up on";
    queue.Answer(HttpAnswer(content));
  });
  int result = -1;
  const ULONGLONG took = Timed(kForEverMs, [&] { result = module->DownloadFile(Text("kv_version.dat"), Text("")); });
  answerer.join();
  EXPECT_EQ(1, result) << module->GetLastErrorMsg();
  EXPECT_LT(took, kHttpAttempts * kConnectMs) << "not at the last attempt";
  EXPECT_EQ(content, install.local("kv_version.dat"));
  EXPECT_EQ(std::vector<int>({UPDATE_EVENT_FILE_BEGIN, UPDATE_EVENT_FILE_PROGRESS, UPDATE_EVENT_FILE_DONE}),
            EventLog::instance().codes())
      << "a failed attempt records nothing while another follows";
  // Whatever of the given-up attempt could still talk to the server has ended by then.
  EXPECT_TRUE(windriver::WaitUntil([&] { return LibraryThreadsRunning() == 0; }, kGivenUpEndsWithinMs));
  EXPECT_EQ(0, queue.waitingConnects());
  EXPECT_EQ(1, queue.requests()) << "the attempt given up on sent its request too";
  module->Disconnect();
}

INSTANTIATE_TEST_SUITE_P(Transports, ConnectTimeoutTest,
                         ::testing::Values(testkit::TestServer::Ftp, testkit::TestServer::Http), TransportName);

}  // namespace
