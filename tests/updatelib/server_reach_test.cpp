// Reaching a server by a name with more than one address, and by a name whose lookup never answers.
// The walk over a name's addresses is plain code called directly; through the modules, this test
// program's own lookups know two names the machine's resolver does not (name_lookup_shim.c, preloaded):
// two-addresses.pallix.test (127.0.0.2, whose connects are never answered, then 127.0.0.1) and
// no-answer.pallix.test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "box_watcher.h"
#include "full_accept_queue.h"
#include "library_threads.h"
#include "module_probe.h"
#include "server_reach.h"
#include "testserver.h"
#include "timed_call.h"
#include "update_fixture.h"

namespace {

const DWORD kConnectMs = 2000;
// Room for the rest of an attempt on a machine where every core is busy with other test programs.
const ULONGLONG kBusyMachineMs = 4000;
// What a wait's end may fall short of the time asked for, by the clock's steps.
const ULONGLONG kClockStepMs = 50;
// A call still running after this waits for ever: the test program is ended.
const DWORD kForEverMs = 60000;

ServerAddress Loopback(u_long host, int port) {
  ServerAddress address = {};
  auto& in = reinterpret_cast<sockaddr_in&>(address.address);
  in.sin_family = AF_INET;
  in.sin_addr.s_addr = htonl(host);
  in.sin_port = htons(static_cast<u_short>(port));
  address.length = sizeof in;
  return address;
}

// A port of 127.0.0.1 that takes connects (into its queue), one that refuses them, for as long as it lives.
class Ports {
 public:
  Ports() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    answering_ = Bound();
    listen(answering_, 8);
    SOCKET closed = Bound();
    refusingPort_ = PortOf(closed);
    closesocket(closed);
  }
  ~Ports() {
    closesocket(answering_);
    WSACleanup();
  }
  Ports(const Ports&) = delete;
  Ports& operator=(const Ports&) = delete;

  int answering() const { return PortOf(answering_); }
  int refusing() const { return refusingPort_; }

 private:
  static SOCKET Bound() {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    ServerAddress any = Loopback(INADDR_LOOPBACK, 0);
    bind(s, reinterpret_cast<const sockaddr*>(&any.address), any.length);
    return s;
  }
  static int PortOf(SOCKET s) {
    sockaddr_in address = {};
    int length = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
  }

  SOCKET answering_ = INVALID_SOCKET;
  int refusingPort_ = 0;
};

TEST(ReachAnyOfTest, EveryAddressIsTriedWithinTheTime) {
  Ports ports;
  FullAcceptQueue silent;
  FullAcceptQueue silentToo;
  ASSERT_TRUE(silent.full() && silentToo.full()) << "this system answers connects to a full accept queue";
  const ServerAddress never = Loopback(INADDR_LOOPBACK, silent.port());
  const ServerAddress neverEither = Loopback(INADDR_LOOPBACK, silentToo.port());
  const ServerAddress answers = Loopback(INADDR_LOOPBACK, ports.answering());
  const ServerAddress refuses = Loopback(INADDR_LOOPBACK, ports.refusing());
  struct Walk {
    const char* what;
    std::vector<ServerAddress> addresses;
    Reach reach;
    size_t which;
    ULONGLONG atLeastMs, belowMs;
  };
  const DWORD ms = kConnectMs;
  const std::vector<Walk> walks = {
      {"the first never answers, the second does", {never, answers}, Reach::kReached, 1, ms / 2, ms},
      {"the first refuses, the second answers", {refuses, answers}, Reach::kReached, 1, 0, ms / 2},
      {"the first answers", {answers, never}, Reach::kReached, 0, 0, ms / 2},
      {"none answers", {never, neverEither}, Reach::kTimedOut, 0, ms, ms + kBusyMachineMs},
      {"every one refuses", {refuses, refuses}, Reach::kRefused, 0, 0, ms / 2},
  };
  for (const Walk& walk : walks) {
    size_t which = 99;
    Reach reach = Reach::kUnknown;
    const ULONGLONG took = Timed(kForEverMs, [&] { reach = ReachAnyOf(walk.addresses, ms, &which); });
    EXPECT_EQ(walk.reach, reach) << walk.what;
    if (walk.reach == Reach::kReached) {
      EXPECT_EQ(walk.which, which) << walk.what;
    }
    EXPECT_GE(took + kClockStepMs, walk.atLeastMs) << walk.what;
    EXPECT_LT(took, walk.belowMs) << walk.what;
  }
}

void SetTimeouts() {
  WritePrivateProfileStringA("UPDATE_DATA", "ConnectTimeoutMs", std::to_string(kConnectMs).c_str(), ".\\kv_update.ini");
  WritePrivateProfileStringA("UPDATE_DATA", "SendTimeoutMs", "5000", ".\\kv_update.ini");
  WritePrivateProfileStringA("UPDATE_DATA", "ReceiveTimeoutMs", "5000", ".\\kv_update.ini");
}

// An FTP update server whose name's first address never answers a connect is reached through the
// second, and the download works.
TEST(ServerReachTest, AServerWhoseFirstAddressNeverAnswersIsReachedThroughTheNext) {
  EventLog::instance().reset();
  Installation install;
  BoxWatcher boxes;
  install.setLocalVersion("1.00.00");
  SetTimeouts();
  install.serverFile("a.dat", "the file");
  testkit::TestServer server(testkit::TestServer::Ftp, install.serverDir());
  FullAcceptQueue first(INADDR_LOOPBACK + 1, server.port());
  ASSERT_TRUE(first.full()) << "this system answers connects to a full accept queue";
  FtpProbe module;
  module.listen();
  int connected = -1;
  const ULONGLONG took = Timed(kForEverMs, [&] {
    connected =
        module.Connect(Text("two-addresses.pallix.test"), static_cast<WORD>(server.port()), Text("kit"), Text("kit"));
  });
  ASSERT_EQ(1, connected) << module.GetLastErrorMsg();
  EXPECT_LT(took, kConnectMs + kBusyMachineMs);
  int result = -1;
  Timed(kForEverMs, [&] { result = module.DownloadFile(Text("a.dat"), Text("")); });
  EXPECT_EQ(1, result) << module.GetLastErrorMsg();
  EXPECT_EQ("the file", install.local("a.dat"));
  EXPECT_TRUE(boxes.boxes().empty());
  module.Disconnect();
  EventLog::instance().reset();
}

// A name whose lookup never answers fails the connect after the connect time-out, over FTP (the login)
// and HTTP (each of a download's ten sends), and however often it is asked, one lookup waits for it.
TEST(ServerReachTest, ANameWhoseLookupNeverAnswersFailsAfterTheConnectTime) {
  EventLog::instance().reset();
  Installation install;
  BoxWatcher boxes;
  install.setLocalVersion("1.00.00");
  SetTimeouts();
  const size_t libraryThreadsBefore = LibraryThreadsRunning();
  for (int call = 1; call <= 2; ++call) {
    FtpProbe module;
    int connected = -1;
    const ULONGLONG took = Timed(
        kForEverMs, [&] { connected = module.Connect(Text("no-answer.pallix.test"), 21, Text("kit"), Text("kit")); });
    EXPECT_EQ(0, connected) << "FTP, call " << call;
    EXPECT_EQ(ERROR_INTERNET_TIMEOUT, static_cast<DWORD>(module.GetLastErrorCode())) << "FTP, call " << call;
    EXPECT_GE(took + kClockStepMs, kConnectMs) << "FTP, call " << call;
    EXPECT_LT(took, kConnectMs + kBusyMachineMs) << "FTP, call " << call;
  }
  HttpProbe http;
  ASSERT_EQ(1, http.Connect(Text("no-answer.pallix.test"), 80, Text("kit"), Text("kit")))
      << "an HTTP connect only names the server";
  int result = -1;
  const ULONGLONG took = Timed(kForEverMs, [&] { result = http.DownloadFile(Text("a.dat"), Text("")); });
  EXPECT_EQ(0, result);
  EXPECT_EQ(ERROR_INTERNET_TIMEOUT, static_cast<DWORD>(http.GetLastErrorCode()));
  EXPECT_GE(took + kClockStepMs, 10 * kConnectMs) << "ten sends, each its connect time";
  EXPECT_LT(took, 10 * (kConnectMs + kBusyMachineMs));
  EXPECT_EQ(libraryThreadsBefore + 1, LibraryThreadsRunning()) << "one lookup of the name waits, and only one";
  EXPECT_EQ(std::vector<std::string>({"kv_update.ini"}), install.localNames());
  EXPECT_TRUE(boxes.boxes().empty());
  http.Disconnect();
}

}  // namespace
