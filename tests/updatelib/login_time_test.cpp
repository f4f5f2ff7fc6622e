// An FTP login waits for each of the server's answers (the greeting, the replies to the user name and
// to the password) as long as the receive time-out set in kv_update.ini: the login as a whole gets the
// connect time-out and one receive time-out for each answer. A login that takes longer is refused.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "box_watcher.h"
#include "module_probe.h"
#include "slow_login_server.h"
#include "timed_call.h"
#include "update_fixture.h"

namespace {

// A login still running after this waits for ever: the test program is ended.
const DWORD kForEverMs = 120000;
// Room for the rest of a login (opening the network library, the connects, starting a thread) on a
// machine where every core is busy with other test programs.
const ULONGLONG kBusyMachineMs = 4000;
// What a wait's end may fall short of the time asked for, by the clock's steps.
const ULONGLONG kClockStepMs = 50;

struct Login {
  const char* what;
  DWORD connectMs, receiveMs;  // as set in kv_update.ini; the send time-out as the receive one
  DWORD greetingMs, userMs, passMs;
  bool loggedIn;
};

void SetTimeouts(const Login& login) {
  const std::string connect = std::to_string(login.connectMs);
  const std::string receive = std::to_string(login.receiveMs);
  WritePrivateProfileStringA("UPDATE_DATA", "ConnectTimeoutMs", connect.c_str(), ".\\kv_update.ini");
  WritePrivateProfileStringA("UPDATE_DATA", "SendTimeoutMs", receive.c_str(), ".\\kv_update.ini");
  WritePrivateProfileStringA("UPDATE_DATA", "ReceiveTimeoutMs", receive.c_str(), ".\\kv_update.ini");
}

TEST(LoginTimeTest, EachAnswerGetsTheReceiveTimeAndTheLoginAsAWholeIsBounded) {
  const std::vector<Login> logins = {
      {"each answer within the receive time", 2000, 2000, 1200, 1200, 1200, true},
      {"answers that use the connect time left over", 4000, 1000, 1500, 1500, 1500, true},
      {"answers beyond the connect time and three receive times", 1000, 1000, 2000, 2000, 2000, false},
      {"a password never answered", 1000, 1000, 0, 0, INFINITE, false},
  };
  for (const Login& login : logins) {
    EventLog::instance().reset();
    Installation install;
    BoxWatcher boxes;
    install.setLocalVersion("1.00.00");
    SetTimeouts(login);
    SlowLoginServer server(login.greetingMs, login.userMs, login.passMs);
    auto module = std::make_unique<FtpProbe>();
    module->listen();

    int connected = -1;
    const ULONGLONG took = Timed(kForEverMs, [&] {
      connected = module->Connect(Text("127.0.0.1"), static_cast<WORD>(server.port()), Text("kit"), Text("kit"));
    });
    if (login.loggedIn) {
      EXPECT_EQ(1, connected) << login.what << ": " << module->GetLastErrorMsg();
      EXPECT_EQ(1, server.loggedIn()) << login.what;
      EXPECT_GE(took + kClockStepMs, login.greetingMs + login.userMs + login.passMs) << login.what;
      EXPECT_TRUE(EventLog::instance().codes().empty()) << login.what;
    } else {
      const ULONGLONG bound = login.connectMs + 3ull * login.receiveMs;
      EXPECT_EQ(0, connected) << login.what;
      EXPECT_EQ(0, server.loggedIn()) << login.what;
      EXPECT_EQ(ERROR_INTERNET_TIMEOUT, static_cast<DWORD>(module->GetLastErrorCode())) << login.what;
      EXPECT_GE(took + kClockStepMs, bound) << login.what << ": refused before the bound";
      EXPECT_LE(took, bound + kBusyMachineMs) << login.what;
      EXPECT_EQ(std::vector<int>({UPDATE_EVENT_ERROR}), EventLog::instance().codes()) << login.what;
    }
    EXPECT_TRUE(boxes.boxes().empty()) << login.what;
    module->Disconnect();
  }
  EventLog::instance().reset();
}

// The same login by another road: AU_CHECKUPDATE's own module connects, then asks for the version file,
// which this server refuses; the user sees no "can't connect" box.
TEST(LoginTimeTest, AnUpdateCheckWaitsForEachAnswerOfTheLoginToo) {
  Installation install;
  BoxWatcher boxes;
  install.setLocalVersion("1.00.00");
  const Login login = {"update check", 2000, 2000, 1200, 1200, 1200, true};
  SetTimeouts(login);
  SlowLoginServer server(login.greetingMs, login.userMs, login.passMs);
  int offered = -1;
  Timed(kForEverMs, [&] {
    offered = AU_CHECKUPDATE(UPDATE_PROTOCOL_FTP, Text("127.0.0.1"), static_cast<WORD>(server.port()), Text("kit"),
                             Text("kit"), nullptr);
  });
  EXPECT_EQ(0, offered);
  EXPECT_EQ(1, server.loggedIn());
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes().front();
}

}  // namespace
