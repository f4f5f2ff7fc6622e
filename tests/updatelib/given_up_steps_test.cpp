// A download given up on against a server that stops answering leaves at most one session of its module
// waiting on that server: however often downloads are given up on, the library's threads and the
// process's threads and sockets do not grow. While the session's step still runs, the module's next
// download fails at once; once the server goes, the step ends. (Under Wine the network library waits
// for a data connection that the server never opens for as long as the process lives, so that case
// keeps its one session.)
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "box_watcher.h"
#include "library_threads.h"
#include "module_probe.h"
#include "process_sockets.h"
#include "serverrelay.h"
#include "testserver.h"
#include "timed_call.h"
#include "update_fixture.h"
#include "windriver.h"

namespace {

// The time-outs set in kv_update.ini; a download that fails at once takes far less.
const DWORD kTimeoutMs = 2000;
const int kDownloads = 4;
// A download still running after this waits for ever: the test program is ended.
const DWORD kForEverMs = 120000;
// A session given up on ends soon after its server goes, on a busy machine.
const DWORD kEndsOnceTheServerGoesMs = 40000;

// Threads and sockets on their way out are given this long to go, on a busy machine.
const DWORD kGoneWithinMs = 10000;

// Whether count() comes down to at most `most`, given the time that ending threads and sockets need.
bool AtMost(size_t (*count)(), size_t most) {
  return windriver::WaitUntil([&] { return count() <= most; }, kGoneWithinMs);
}

void SetTimeouts() {
  const std::string ms = std::to_string(kTimeoutMs);
  for (const char* key : {"ConnectTimeoutMs", "SendTimeoutMs", "ReceiveTimeoutMs"})
    WritePrivateProfileStringA("UPDATE_DATA", key, ms.c_str(), ".\\kv_update.ini");
}

struct StoppedServer {
  const char* what;
  testkit::TestServer::Kind kind;
  std::vector<std::string> options;
  bool endsWhenTheServerGoes;
};

// An installation with the time-outs above, and a file of 100,000 bytes on the server.
class GivenUpStepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EventLog::instance().reset();
    install.setLocalVersion("1.00.00");
    SetTimeouts();
    install.serverFile("1/a.dat", Pattern(100000, 5));
  }
  void TearDown() override { EventLog::instance().reset(); }

  Installation install;
  BoxWatcher boxes;
};

TEST_F(GivenUpStepTest, RepeatedGiveUpsLeaveAtMostOneSessionWaiting) {
  const std::vector<StoppedServer> servers = {
      {"FTP, silent after the login", testkit::TestServer::Ftp, {"--mute", "ALL"}, true},
      {"FTP, silent at LIST", testkit::TestServer::Ftp, {"--mute", "LIST"}, true},
      {"FTP, silent at RETR", testkit::TestServer::Ftp, {"--mute", "RETR"}, true},
      {"FTP, silent in the middle of the data", testkit::TestServer::Ftp, {"--stall", "1/a.dat=30000"}, true},
      {"HTTP, silent in the middle of the data", testkit::TestServer::Http, {"--stall", "1/a.dat=30000"}, true},
      {"FTP, never opens the data connection", testkit::TestServer::Ftp, {"--no-data-connection"}, false},
  };
  for (const StoppedServer& s : servers) {
    EventLog::instance().reset();
    auto server = std::make_unique<testkit::TestServer>(s.kind, install.serverDir(), "kit", "kit", s.options);
    const size_t libraryThreadsBefore = LibraryThreadsRunning();
    auto module = ListeningModule(s.kind == testkit::TestServer::Ftp);
    ASSERT_EQ(1, module->Connect(Text("127.0.0.1"), static_cast<WORD>(server->port()), Text("kit"), Text("kit")))
        << s.what;

    size_t socketsAfterTheFirst = 0;
    size_t threadsAfterTheFirst = 0;
    for (int download = 1; download <= kDownloads; ++download) {
      int result = -1;
      const ULONGLONG took = Timed(kForEverMs, [&] { result = module->DownloadFile(Text("1/a.dat"), Text("")); });
      EXPECT_EQ(0, result) << s.what << ", download " << download;
      EXPECT_TRUE(AtMost(LibraryThreadsRunning, libraryThreadsBefore + 1)) << s.what << ", download " << download;
      if (download == 1) {
        EXPECT_GE(took, kTimeoutMs) << s.what << ": given up on before the receive time-out";
        socketsAfterTheFirst = ProcessSockets();
        threadsAfterTheFirst = ProcessThreads();
        continue;
      }
      EXPECT_TRUE(AtMost(ProcessSockets, socketsAfterTheFirst)) << s.what << ", download " << download;
      EXPECT_TRUE(AtMost(ProcessThreads, threadsAfterTheFirst)) << s.what << ", download " << download;
      if (s.kind == testkit::TestServer::Ftp) {
        EXPECT_LT(took, kTimeoutMs) << s.what << ", download " << download << ": did not fail at once";
        EXPECT_EQ(ERROR_INTERNET_TIMEOUT, static_cast<DWORD>(module->GetLastErrorCode())) << s.what;
      }
    }
    EXPECT_TRUE(install.localNames() == std::vector<std::string>({"kv_update.ini"})) << s.what;
    module->Disconnect();
    module.reset();
    server.reset();
    if (s.endsWhenTheServerGoes) {
      EXPECT_TRUE(windriver::WaitUntil([&] { return LibraryThreadsRunning() == libraryThreadsBefore; },
                                       kEndsOnceTheServerGoesMs))
          << s.what << ": the session given up on did not end once its server went";
    }
  }
}

// A session whose step was given up on is not used again. While its step still runs, the next download
// fails at once; once it has ended (its server went), the next download logs in anew, also after a
// login that failed meanwhile. The module keeps its one address; a relay there passes it on to the
// server of the moment.
TEST_F(GivenUpStepTest, TheDownloadAfterTheGivenUpStepHasEndedLogsInAnew) {
  install.serverFile("b.dat", "the next file");
  auto stalling = std::make_unique<testkit::TestServer>(testkit::TestServer::Ftp, install.serverDir(), "kit", "kit",
                                                        std::vector<std::string>{"--stall", "1/a.dat=30000"});
  drevantest::ServerRelay relay(stalling->port());
  const size_t libraryThreadsBefore = LibraryThreadsRunning();
  FtpProbe module;
  module.listen();
  ASSERT_EQ(1, module.Connect(Text("127.0.0.1"), static_cast<WORD>(relay.port()), Text("kit"), Text("kit")));
  int result = -1;
  Timed(kForEverMs, [&] { result = module.DownloadFile(Text("1/a.dat"), Text("")); });
  EXPECT_EQ(0, result);
  EXPECT_EQ(ERROR_INTERNET_TIMEOUT, static_cast<DWORD>(module.GetLastErrorCode()));

  const ULONGLONG took = Timed(kForEverMs, [&] { result = module.DownloadFile(Text("b.dat"), Text("")); });
  EXPECT_EQ(0, result);
  EXPECT_LT(took, kTimeoutMs) << "did not fail at once";
  EXPECT_EQ(ERROR_INTERNET_TIMEOUT, static_cast<DWORD>(module.GetLastErrorCode()));
  EXPECT_FALSE(install.localExists("b.dat"));

  stalling.reset();
  ASSERT_TRUE(
      windriver::WaitUntil([&] { return LibraryThreadsRunning() == libraryThreadsBefore; }, kEndsOnceTheServerGoesMs))
      << "the step given up on did not end once its server went";
  testkit::TestServer working(testkit::TestServer::Ftp, install.serverDir());
  relay.passTo(working.port());
  EventLog::instance().reset();
  Timed(kForEverMs, [&] { result = module.DownloadFile(Text("b.dat"), Text("")); });
  EXPECT_EQ(1, result) << module.GetLastErrorMsg();
  EXPECT_EQ("the next file", install.local("b.dat"));
  EXPECT_EQ(std::vector<int>({UPDATE_EVENT_FILE_BEGIN, UPDATE_EVENT_FILE_PROGRESS, UPDATE_EVENT_FILE_DONE}),
            EventLog::instance().codes());
  module.Disconnect();
}

// The same by another road: each update check makes a module of its own, and what one check gave up on
// still counts for the next, which fails at once ("can't connect to update server") while it runs.
TEST_F(GivenUpStepTest, RepeatedUpdateChecksLeaveAtMostOneSessionWaiting) {
  install.serverFile("kv_version.dat", "\"1.00.01\"\r\n");
  testkit::TestServer server(testkit::TestServer::Ftp, install.serverDir(), "kit", "kit", {"--no-data-connection"});
  const size_t libraryThreadsBefore = LibraryThreadsRunning();
  for (int check = 1; check <= 3; ++check) {
    boxes.clear();
    int offered = -1;
    const ULONGLONG took = Timed(kForEverMs, [&] {
      offered = AU_CHECKUPDATE(UPDATE_PROTOCOL_FTP, Text("127.0.0.1"), static_cast<WORD>(server.port()), Text("kit"),
                               Text("kit"), nullptr);
    });
    EXPECT_EQ(0, offered) << "check " << check;
    EXPECT_TRUE(AtMost(LibraryThreadsRunning, libraryThreadsBefore + 1)) << "check " << check;
    if (check == 1) {
      EXPECT_GE(took, kTimeoutMs) << "given up on before the receive time-out";
      EXPECT_TRUE(boxes.boxes().empty());
    } else {
      EXPECT_LT(took, kTimeoutMs) << "check " << check << " did not fail at once";
      EXPECT_EQ(std::vector<BoxSeen>({{"error", "can't connect to update server"}}), boxes.boxes())
          << "check " << check;
    }
  }
}

}  // namespace
