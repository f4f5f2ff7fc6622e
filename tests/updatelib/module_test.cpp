// A module on its own: the local version in kv_update.ini, the last error, connecting, the version check.
#include <gtest/gtest.h>

#include <memory>

#include "box_watcher.h"
#include "files.h"
#include "module_probe.h"
#include "testserver.h"
#include "update_fixture.h"

namespace {

// The box a module shows when kv_update.ini is missing.
const BoxSeen kConfigMissing{"error", "auto update config file (kv_update.ini) not found"};

// Gives the system's message text for a code, or an empty text when the system has none; this is
// what the module's last-error message is compared with.
std::string SystemText(DWORD code) {
  char text[260] = "";
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text, sizeof text,
                 nullptr);
  return text;
}

// A port on which nothing listens.
int ClosedPort() { return 1; }

// Each test gets a fresh installation and box watcher, and the shared event log is emptied before
// and after, so one test's events never show in another's.
class ModuleTest : public ::testing::Test {
 protected:
  void SetUp() override { EventLog::instance().reset(); }
  void TearDown() override { EventLog::instance().reset(); }
  Installation install;
  BoxWatcher boxes;
};

TEST_F(ModuleTest, LocalVersionReadsBackAsWritten) {
  // Each pair is the text written and the text expected back: parts wrap into a byte, so 300
  // becomes 300 - 256 = 44, and an empty text reads as 0.00.00.
  const std::vector<std::pair<std::string, std::string>> cases = {{"1.02.03", "1.02.03"},
                                                                  {"1.2.3", "1.02.03"},
                                                                  {"10.100.100", "10.100.100"},
                                                                  {"255.255.255", "255.255.255"},
                                                                  {"1.300.2", "1.44.02"},
                                                                  {"0.0.0", "0.00.00"},
                                                                  {"", "0.00.00"}};
  for (const auto& c : cases) {
    install.setLocalVersion(c.first);
    auto module = std::make_unique<FtpProbe>();
    UPDATE_VERSION_STRUCT v = module->localVersion();
    EXPECT_EQ(c.second, std::to_string(v.byMajor) + "." + (v.byMinor < 10 ? "0" : "") + std::to_string(v.byMinor) +
                            "." + (v.byPatch < 10 ? "0" : "") + std::to_string(v.byPatch))
        << c.first;
    // The packed form is major*65536 + minor*256 + patch; for 1.02.03 that is 65536 + 512 + 3 =
    // 66051.
    EXPECT_EQ(v.byMajor * 65536u + v.byMinor * 256u + v.byPatch, v.dwPackedVersion) << c.first;
    // Saving writes the version back, so the file then holds the normalised text, not the one
    // written.
    module->saveConfig();
    EXPECT_EQ(c.second, install.localVersion()) << c.first;
  }
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(ModuleTest, MissingConfigFileIsReportedAndCountsAsVersionZero) {
  auto ftp = std::make_unique<FtpProbe>();
  auto http = std::make_unique<HttpProbe>();
  EXPECT_EQ(0u, ftp->localVersion().dwPackedVersion);
  EXPECT_EQ(0u, http->localVersion().dwPackedVersion);
  // Each constructed module reads the file and shows its own box, hence two.
  EXPECT_EQ(std::vector<BoxSeen>({kConfigMissing, kConfigMissing}), boxes.boxes()) << "one box per module";

  boxes.clear();
  install.localFile("kv_update.ini", "[UPDATE_DATA]\r\nSkipUpdate=1\r\n");
  EXPECT_EQ(0u, std::make_unique<FtpProbe>()->localVersion().dwPackedVersion);
  EXPECT_TRUE(boxes.boxes().empty()) << "a file without the key is no error";
}

TEST_F(ModuleTest, LastErrorRecordsAndReportsOnTheCallingThread) {
  install.setLocalVersion("1.00.00");
  auto module = std::make_unique<FtpProbe>();
  // No callback is registered yet, so the error is recorded but no event is sent.
  module->SetLastErrorMsg(2, 5, nullptr);  // before any callback: recorded, not reported
  EXPECT_TRUE(EventLog::instance().events().empty());

  module->listen();
  // Type 2 takes the system's text for the code and keeps the code; the event is sent
  // synchronously on the calling thread.
  module->SetLastErrorMsg(2, ERROR_ACCESS_DENIED, nullptr);
  EXPECT_EQ(SystemText(ERROR_ACCESS_DENIED), module->GetLastErrorMsg());
  EXPECT_EQ(5, module->GetLastErrorCode());
  std::vector<EventSeen> events = EventLog::instance().events();
  ASSERT_EQ(1u, events.size()) << "event 4 arrives before the call returns";
  EXPECT_EQ(UPDATE_EVENT_ERROR, events[0].code);
  EXPECT_EQ(5u, events[0].error);
  EXPECT_EQ(GetCurrentThreadId(), events[0].thread);

  // Type 1 keeps the caller's text and reports code 0, not the code passed.
  module->SetLastErrorMsg(1, 77, Text("a caller's text"));
  EXPECT_STREQ("a caller's text", module->GetLastErrorMsg());
  EXPECT_EQ(0, module->GetLastErrorCode());

  EventLog::instance().reset();
  // Type 0 clears the message silently; type 3 also clears it, yet still sends an error event.
  module->SetLastErrorMsg(0, 5, Text("ignored"));
  EXPECT_STREQ("", module->GetLastErrorMsg());
  EXPECT_TRUE(EventLog::instance().events().empty()) << "type 0 clears without an event";
  module->SetLastErrorMsg(3, 5, Text("ignored"));
  EXPECT_STREQ("", module->GetLastErrorMsg());
  EXPECT_EQ(std::vector<int>({UPDATE_EVENT_ERROR}), EventLog::instance().codes());

  // 400 characters are cut to 259, the room of the message field less its terminator.
  module->SetLastErrorMsg(1, 0, Text(std::string(400, 'e')));
  EXPECT_EQ(std::string(259, 'e'), module->GetLastErrorMsg()) << "an over-long text is cut to its field";
}

TEST_F(ModuleTest, ConnectUsesTheDefaultPortAndReportsRefusals) {
  install.setLocalVersion("1.00.00");
  auto http = std::make_unique<HttpProbe>();
  // An empty host is refused before anything else, with no error code set.
  EXPECT_EQ(0, http->Connect(Text(""), 0, nullptr, nullptr)) << "no host";
  EXPECT_EQ(CONNECT_STATE_DISCONNECTED, http->state());
  EXPECT_EQ(0, http->GetLastErrorCode());

  // Port 0 selects the transport's default: 80 here, 21 for FTP below.
  EXPECT_EQ(1, http->Connect(Text("127.0.0.1"), 0, nullptr, nullptr));
  EXPECT_EQ(80, http->port());
  EXPECT_EQ(CONNECT_STATE_CONNECTED, http->state());
  http->Disconnect();
  EXPECT_EQ(CONNECT_STATE_DISCONNECTED, http->state());

  auto ftp = std::make_unique<FtpProbe>();
  ftp->Connect(Text("127.0.0.1"), 0, Text("kit"), Text("kit"));
  EXPECT_EQ(21, ftp->port());

  // The server accepts only kit/right, so the wrong password gives a login failure whose message
  // carries the server's 530 reply.
  testkit::TestServer server(testkit::TestServer::Ftp, install.serverDir(), "kit", "right");
  EXPECT_EQ(0, ftp->Connect(Text("127.0.0.1"), static_cast<WORD>(server.port()), Text("kit"), Text("wrong")));
  EXPECT_EQ(ERROR_INTERNET_LOGIN_FAILURE, ftp->GetLastErrorCode());
  EXPECT_NE(std::string::npos, std::string(ftp->GetLastErrorMsg()).find("530")) << "the server's reply";
  EXPECT_EQ(CONNECT_STATE_DISCONNECTED, ftp->state());

  EXPECT_EQ(0, ftp->Connect(Text("127.0.0.1"), static_cast<WORD>(ClosedPort()), Text("kit"), Text("right")));
  EXPECT_EQ(ERROR_INTERNET_CANNOT_CONNECT, ftp->GetLastErrorCode());

  EXPECT_EQ(1, ftp->Connect(Text("127.0.0.1"), static_cast<WORD>(server.port()), Text("kit"), Text("right")));
  ftp->Disconnect();

  // A 300-character host is refused and the module stays disconnected.
  EXPECT_EQ(0, ftp->Connect(Text(std::string(300, 'h')), 21, nullptr, nullptr)) << "an over-long host is refused";
  EXPECT_EQ(CONNECT_STATE_DISCONNECTED, ftp->state());
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(ModuleTest, CheckUpdateAnswersWhetherSomethingNewerIsOffered) {
  install.setLocalVersion("1.00.01");
  // Local 1.00.01: the updates folder offers 1.00.02 and so answers 1, while the old folder offers
  // nothing newer and answers 0.
  install.serverFile("updates/kv_version.dat", "\"1.00.01\"\r\n\"1.00.02\"\r\n");
  install.serverFile("old/kv_version.dat", "\"1.00.00\" \"1.00.01\"");
  testkit::TestServer ftp(testkit::TestServer::Ftp, install.serverDir());
  testkit::TestServer http(testkit::TestServer::Http, install.serverDir());
  const WORD ftpPort = static_cast<WORD>(ftp.port());
  const WORD httpPort = static_cast<WORD>(http.port());

  // The check reads the file the download stored, whatever folder the name on the server has.
  EXPECT_EQ(1, AU_CHECKUPDATE(UPDATE_PROTOCOL_FTP, Text("127.0.0.1"), ftpPort, Text("kit"), Text("kit"),
                              Text("updates/kv_version.dat")));
  EXPECT_EQ(1, AU_CHECKUPDATE(UPDATE_PROTOCOL_HTTP, Text("127.0.0.1"), httpPort, nullptr, nullptr,
                              Text("updates/kv_version.dat")));
  EXPECT_EQ(0, AU_CHECKUPDATE(UPDATE_PROTOCOL_HTTP, Text("127.0.0.1"), httpPort, nullptr, nullptr,
                              Text("old/kv_version.dat")));
  // Protocol 2 with no version file name answers 0.
  EXPECT_EQ(0, AU_CHECKUPDATE(2, Text("127.0.0.1"), httpPort, nullptr, nullptr, nullptr));
  // Each check removes the version file it downloaded.
  EXPECT_EQ(std::vector<std::string>({"kv_update.ini"}), install.localNames()) << "no copy of a version file stays";
  EXPECT_TRUE(boxes.boxes().empty());

  // Unlike a direct Connect, a failed connect inside AU_CHECKUPDATE shows a box.
  EXPECT_EQ(0, AU_CHECKUPDATE(UPDATE_PROTOCOL_FTP, Text("127.0.0.1"), static_cast<WORD>(ClosedPort()), Text("kit"),
                              Text("kit"), nullptr));
  EXPECT_EQ(std::vector<BoxSeen>({{"error", "can't connect to update server"}}), boxes.boxes());
}

TEST_F(ModuleTest, StartUpdateStartsNothingWhenNothingNewerIsOffered) {
  // The server offers nothing newer than 1.00.02, so no worker is started and no event is sent.
  install.setLocalVersion("1.00.02");
  install.serverFile("kv_version.dat", "\"1.00.01\" \"1.00.02\"");
  testkit::TestServer server(testkit::TestServer::Http, install.serverDir());
  auto module = std::make_unique<HttpProbe>();
  ASSERT_EQ(1, module->Connect(Text("127.0.0.1"), static_cast<WORD>(server.port()), nullptr, nullptr));

  EXPECT_EQ(0, module->StartUpdate(&EventLog::Callback, nullptr));
  EXPECT_EQ(nullptr, module->worker()) << "no worker started";
  EXPECT_TRUE(EventLog::instance().events().empty()) << "no callback registered, no worker";
  EXPECT_EQ(std::vector<std::string>({"kv_update.ini"}), install.localNames());

  // A copy left behind by an interrupted check is fetched again, never trusted, and removed.
  install.localFile("kv_version.dat", "\"9.99.99\"");
  EXPECT_EQ(0, module->StartUpdate(&EventLog::Callback, nullptr));
  EXPECT_FALSE(install.localExists("kv_version.dat"));
  EXPECT_EQ(std::vector<std::string>({"kv_version.dat", "kv_version.dat"}), Normalised(server.served()));
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(ModuleTest, StartUpdateReportsAMissingOrUnreadableVersionFile) {
  install.setLocalVersion("1.00.00");
  // The FTP root holds no version file, so the error is file-not-found, with no box.
  testkit::TestServer ftp(testkit::TestServer::Ftp, install.serverDir());
  auto module = std::make_unique<FtpProbe>();
  ASSERT_EQ(1, module->Connect(Text("127.0.0.1"), static_cast<WORD>(ftp.port()), Text("kit"), Text("kit")));
  EXPECT_EQ(0, module->StartUpdate(&EventLog::Callback, nullptr));
  EXPECT_EQ(std::vector<std::string>({"kv_update.ini"}), install.localNames());
  EXPECT_TRUE(boxes.boxes().empty()) << "the listing already tells that the file is missing";
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, static_cast<DWORD>(module->GetLastErrorCode()));
  EXPECT_EQ(SystemText(ERROR_FILE_NOT_FOUND), module->GetLastErrorMsg());

  // A version file that fails the check (1,000 newer versions): the box names the check, or, when a
  // stale local copy was there, the version file.
  std::string thousand;
  // Builds 1,000 distinct versions such as i = 305 giving "2.3.5", each newer than 1.00.00; that
  // exceeds the table's 999, so the check fails.
  for (int i = 1; i <= 1000; ++i) thousand += "\"2." + std::to_string(i / 100) + "." + std::to_string(i % 100) + "\"\n";
  install.serverFile("kv_version.dat", thousand);
  EXPECT_EQ(0, module->StartUpdate(&EventLog::Callback, nullptr));
  // With a stale local copy present, the box names the version file instead of the check.
  install.localFile("kv_version.dat", "stale");
  EXPECT_EQ(0, module->StartUpdate(&EventLog::Callback, nullptr));
  EXPECT_EQ(std::vector<BoxSeen>({{"error", "checking version file error"}, {"error", "version file error"}}),
            boxes.boxes());
  EXPECT_EQ(std::vector<std::string>({"kv_update.ini"}), install.localNames()) << "each check removes its copy";
}

}  // namespace
