// Single downloads: chunks and events, and every way a transfer can go wrong without harm to the
// installed file.
#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <memory>
#include <thread>

#include "box_watcher.h"
#include "module_probe.h"
#include "testserver.h"
#include "timed_call.h"
#include "transport_name.h"
#include "update_fixture.h"

namespace {

const char kKoreanError[] = "\xBF\xA1\xB7\xAF\xBF\xA1\xB7\xAF";
const std::string kInstalled = "the installed copy";

std::string Describe(const EventSeen& e) {
  return std::to_string(e.code) + " " + e.file + " " + std::to_string(e.size) + "/" + std::to_string(e.received);
}

class TransferTest : public ::testing::TestWithParam<testkit::TestServer::Kind> {
 protected:
  void SetUp() override {
    EventLog::instance().reset();
    install.setLocalVersion("1.00.00");
  }
  void TearDown() override { EventLog::instance().reset(); }

  bool ftp() const { return GetParam() == testkit::TestServer::Ftp; }

  // A connected module of the transport under test whose events go to the log.
  std::unique_ptr<CKVUpdateModule> Module(const testkit::TestServer& server) {
    std::unique_ptr<CKVUpdateModule> module;
    if (ftp()) {
      auto probe = std::make_unique<FtpProbe>();
      probe->listen();
      module = std::move(probe);
    } else {
      auto probe = std::make_unique<HttpProbe>();
      probe->listen();
      module = std::move(probe);
    }
    EXPECT_EQ(1, module->Connect(Text("127.0.0.1"), static_cast<WORD>(server.port()), Text("kit"), Text("kit")));
    return module;
  }

  int Download(CKVUpdateModule& module, const std::string& remote, const std::string& localDir = "") {
    return module.DownloadFile(Text(remote), Text(localDir));
  }

  // Only the files the test put there: no temporary file stays behind.
  void ExpectOnlyTheInstalledFile(const std::string& what) {
    EXPECT_EQ(kInstalled, install.local("a.dat")) << what;
    std::vector<std::string> names = install.localNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::vector<std::string>({"a.dat", "kv_update.ini"}), names) << what;
  }

  Installation install;
  BoxWatcher boxes;
};

TEST_P(TransferTest, AFileComesInChunksOf4096Bytes) {
  const std::string content = Pattern(10000, 7);
  install.serverFile("1.02.03/Data/a.dat", content);
  install.localFile("a.dat", kInstalled);
  testkit::TestServer server(GetParam(), install.serverDir());
  auto module = Module(server);

  ASSERT_EQ(1, Download(*module, "./1.02.03/Data/a.dat"));
  EXPECT_EQ(content, install.local("a.dat")) << "the installed file is replaced once the new one is whole";

  // Begin, progress in steps of at most 4,096 bytes (as the bytes arrive), done.
  std::vector<EventSeen> events = EventLog::instance().events();
  ASSERT_GE(events.size(), 5u);
  EXPECT_EQ("6 a.dat 10000/0", Describe(events.front()));
  EXPECT_EQ("8 a.dat 10000/10000", Describe(events.back()));
  DWORD previous = 0;
  for (size_t i = 1; i + 1 < events.size(); ++i) {
    EXPECT_EQ(UPDATE_EVENT_FILE_PROGRESS, events[i].code) << Describe(events[i]);
    EXPECT_GT(events[i].received, previous) << Describe(events[i]);
    EXPECT_LE(events[i].received - previous, 4096u) << Describe(events[i]);
    previous = events[i].received;
  }
  EXPECT_EQ(10000u, previous);

  // Into a folder, with or without its final backslash.
  CreateDirectoryA("Temp", nullptr);
  ASSERT_EQ(1, Download(*module, "./1.02.03/Data/a.dat", ".\\Temp"));
  ASSERT_EQ(1, Download(*module, "./1.02.03/Data/a.dat", ".\\Temp\\"));
  EXPECT_EQ(content, install.local("Temp\\a.dat"));
  EXPECT_EQ(std::vector<std::string>({"a.dat"}), install.localNames("Temp"));
  EXPECT_TRUE(boxes.boxes().empty());
}

// The system's internet cache entries whose address names the server on this port.
std::vector<std::string> CacheEntriesOf(int port) {
  const std::string server = "127.0.0.1:" + std::to_string(port) + "/";
  std::vector<std::string> urls;
  std::vector<BYTE> buffer(4096);
  DWORD size = static_cast<DWORD>(buffer.size());
  auto entry = [&] { return reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA*>(buffer.data()); };
  HANDLE search = FindFirstUrlCacheEntryA(nullptr, entry(), &size);
  if (!search && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
    buffer.resize(size);
    search = FindFirstUrlCacheEntryA(nullptr, entry(), &size);
  }
  if (!search) return urls;
  for (;;) {
    if (entry()->lpszSourceUrlName && strstr(entry()->lpszSourceUrlName, server.c_str()))
      urls.push_back(entry()->lpszSourceUrlName);
    size = static_cast<DWORD>(buffer.size());
    if (FindNextUrlCacheEntryA(search, entry(), &size)) continue;
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
    buffer.resize(size);
    size = static_cast<DWORD>(buffer.size());
    if (!FindNextUrlCacheEntryA(search, entry(), &size)) break;
    if (entry()->lpszSourceUrlName && strstr(entry()->lpszSourceUrlName, server.c_str()))
      urls.push_back(entry()->lpszSourceUrlName);
  }
  FindCloseUrlCache(search);
  return urls;
}

// Even when the server allows caching, every download asks the server again (a cached version file
// would hide a new version) and leaves nothing in the system's internet cache.
TEST_P(TransferTest, AFileChangedOnTheServerIsFetchedAnewAndNeverCached) {
  install.serverFile("kv_version.dat", "\"1.00.01\"");
  testkit::TestServer server(GetParam(), install.serverDir(), "kit", "kit", {"--cacheable"});
  auto module = Module(server);
  ASSERT_EQ(1, Download(*module, "kv_version.dat"));
  EXPECT_EQ("\"1.00.01\"", install.local("kv_version.dat"));
  install.serverFile("kv_version.dat", "\"1.00.02\"");
  ASSERT_EQ(1, Download(*module, "kv_version.dat"));
  EXPECT_EQ("\"1.00.02\"", install.local("kv_version.dat"));
  EXPECT_EQ(std::vector<std::string>({"kv_version.dat", "kv_version.dat"}), Normalised(server.served()));
  // Wine's FTP client writes its downloads into the cache whatever the request says.
  if (!ftp()) {
    EXPECT_EQ(std::vector<std::string>(), CacheEntriesOf(server.port()));
  }
}

TEST_P(TransferTest, AnEmptyFileIsComplete) {
  install.serverFile("empty.dat", "");
  install.localFile("a.dat", kInstalled);
  testkit::TestServer server(GetParam(), install.serverDir());
  auto module = Module(server);

  ASSERT_EQ(1, Download(*module, "empty.dat"));
  EXPECT_EQ("", install.local("empty.dat"));
  std::vector<int> codes = EventLog::instance().codes();
  if (ftp())
    EXPECT_EQ(std::vector<int>({4, 8}), codes) << "a listed size of 0 records the thread's code";
  else
    EXPECT_EQ(std::vector<int>({6, 7, 8}), codes);
  EXPECT_TRUE(boxes.boxes().empty());
}

struct Failure {
  const char* what;
  std::vector<std::string> serverOptions;
  std::string remote;
  bool ftpOnly;
  DWORD httpCode;                 // the code an HTTP module records (0: not checked)
  std::vector<BoxSeen> ftpBoxes;  // the FTP transport's own boxes
};

TEST_P(TransferTest, AFailedTransferLeavesTheInstalledFileAsItWas) {
  const std::vector<Failure> failures = {
      {"missing on the server", {}, "gone/a.dat", false, ERROR_FILE_NOT_FOUND, {}},
      {"connection ends early",
       {"--cut", "1/a.dat=5000"},
       "1/a.dat",
       false,
       ERROR_HANDLE_EOF,
       {{kKoreanError, "InternetReadFile() error"}}},
      {"nothing but the announcement",
       {"--cut", "1/a.dat=0"},
       "1/a.dat",
       false,
       ERROR_HANDLE_EOF,
       {{kKoreanError, "InternetReadFile() error"}}},
      {"more data than listed",
       {"--extra", "1/a.dat=10"},
       "1/a.dat",
       true,
       0,
       {{kKoreanError, "InternetReadFile() error"}}},
  };
  install.serverFile("1/a.dat", Pattern(20000, 9));
  for (const Failure& f : failures) {
    if (f.ftpOnly && !ftp()) continue;
    EventLog::instance().reset();
    boxes.clear();
    install.localFile("a.dat", kInstalled);
    testkit::TestServer server(GetParam(), install.serverDir(), "kit", "kit", f.serverOptions);
    auto module = Module(server);

    EXPECT_EQ(0, Download(*module, f.remote)) << f.what;
    ExpectOnlyTheInstalledFile(f.what);
    std::vector<int> codes = EventLog::instance().codes();
    EXPECT_TRUE(std::find(codes.begin(), codes.end(), UPDATE_EVENT_FILE_DONE) == codes.end()) << f.what;
    ASSERT_FALSE(codes.empty()) << f.what;
    EXPECT_EQ(UPDATE_EVENT_ERROR, codes.back()) << f.what;
    if (ftp()) {
      EXPECT_EQ(f.ftpBoxes, boxes.boxes()) << f.what;
    } else {
      EXPECT_EQ(f.httpCode, static_cast<DWORD>(module->GetLastErrorCode())) << f.what;
      EXPECT_TRUE(boxes.boxes().empty()) << f.what;
    }
  }
}

// Cases that only one transport has: an error page comes with an HTTP status.
class HttpTransferTest : public TransferTest {};

TEST_P(HttpTransferTest, AnErrorPageIsNeverStored) {
  install.localFile("a.dat", kInstalled);
  testkit::TestServer server(GetParam(), install.serverDir());
  auto module = Module(server);
  EXPECT_EQ(0, Download(*module, "a.dat"));
  ExpectOnlyTheInstalledFile("404");
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, static_cast<DWORD>(module->GetLastErrorCode()));
  EXPECT_EQ(std::vector<int>({UPDATE_EVENT_ERROR}), EventLog::instance().codes()) << "no begin for an error page";
}

TEST_P(TransferTest, ACancelStopsBetweenChunksAndLeavesNoTrace) {
  install.serverFile("big.dat", Pattern(300000, 11));
  install.serverFile("a.dat", "new");
  install.localFile("a.dat", kInstalled);
  testkit::TestServer server(GetParam(), install.serverDir());
  auto module = Module(server);
  auto probe = [&]() -> int {
    return ftp() ? static_cast<FtpProbe&>(*module).cancelFlag() : static_cast<HttpProbe&>(*module).cancelFlag();
  };
  module->SetLastErrorMsg(1, 0, Text("before the cancel"));
  EventLog::instance().reset();
  EventLog::instance().hook = [&](int event, void*) {
    if (event == UPDATE_EVENT_FILE_PROGRESS && EventLog::instance().events().size() == 2) {
      if (ftp())
        static_cast<FtpProbe&>(*module).requestCancel();
      else
        static_cast<HttpProbe&>(*module).requestCancel();
    }
  };

  EXPECT_EQ(0, Download(*module, "big.dat"));
  EventLog::instance().hook = nullptr;
  EXPECT_EQ(0, probe()) << "the cancel that took effect is cleared";
  EXPECT_STREQ("before the cancel", module->GetLastErrorMsg()) << "a cancel records nothing";
  EXPECT_EQ(std::vector<int>({6, 7}), EventLog::instance().codes());
  EXPECT_EQ(2u, EventLog::instance().events().size()) << "it stops after the chunk that saw the flag";
  EXPECT_FALSE(install.localExists("big.dat"));
  ExpectOnlyTheInstalledFile("cancel");
  EXPECT_TRUE(boxes.boxes().empty());
}

// On a slow link a read waits only for what has arrived: progress comes several times a second in
// chunks of at most 4,096 bytes, and a cancel takes effect at the next chunk. The file takes six
// seconds at its pace: a read that waited for a large block would hold the events back for all of it.
TEST_P(TransferTest, OnASlowLinkProgressAndCancelStayLive) {
  const std::string content = Pattern(48 * 1024, 13);
  // The most a read waits through at this pace is one chunk (half a second); the rest is room for a
  // machine where every core is busy with other test programs.
  const ULONGLONG kLongestReadMs = 2500;
  install.serverFile("slow.dat", content);
  testkit::TestServer server(GetParam(), install.serverDir(), "kit", "kit", {"--slow", "slow.dat=8192"});
  auto module = Module(server);

  std::vector<ULONGLONG> times;
  EventLog::instance().hook = [&](int event, void*) {
    if (event == UPDATE_EVENT_FILE_BEGIN || event == UPDATE_EVENT_FILE_PROGRESS) times.push_back(GetTickCount64());
  };
  ASSERT_EQ(1, Download(*module, "slow.dat"));
  EventLog::instance().hook = nullptr;
  EXPECT_EQ(content, install.local("slow.dat"));
  ASSERT_GE(times.size(), 2u);
  ULONGLONG longestWait = 0;
  for (size_t i = 1; i < times.size(); ++i) longestWait = std::max(longestWait, times[i] - times[i - 1]);
  EXPECT_LT(longestWait, kLongestReadMs) << "the longest time between two events, of a download taking "
                                         << times.back() - times.front() << " ms";
  DWORD previous = 0;
  for (const EventSeen& e : EventLog::instance().events()) {
    if (e.code != UPDATE_EVENT_FILE_PROGRESS) continue;
    EXPECT_LE(e.received - previous, 4096u) << Describe(e);
    previous = e.received;
  }

  // A cancel half a second into the download.
  EventLog::instance().reset();
  ULONGLONG cancelledAt = 0;
  std::thread canceller;
  EventLog::instance().hook = [&](int event, void*) {
    if (event != UPDATE_EVENT_FILE_BEGIN) return;
    canceller = std::thread([&] {
      Sleep(500);
      cancelledAt = GetTickCount64();
      if (ftp())
        static_cast<FtpProbe&>(*module).requestCancel();
      else
        static_cast<HttpProbe&>(*module).requestCancel();
    });
  };
  EXPECT_EQ(0, Download(*module, "slow.dat"));
  const ULONGLONG returnedAt = GetTickCount64();
  EventLog::instance().hook = nullptr;
  ASSERT_TRUE(canceller.joinable()) << "the download ended before its first event: " << module->GetLastErrorMsg();
  canceller.join();
  EXPECT_LT(returnedAt - cancelledAt, kLongestReadMs) << "the download went on after the cancel";
  EXPECT_EQ(content, install.local("slow.dat")) << "the copy already there stays";
  std::vector<std::string> names = install.localNames();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::vector<std::string>({"kv_update.ini", "slow.dat"}), names);
  EXPECT_TRUE(boxes.boxes().empty());
}

void SetTimeouts(const char* milliseconds) {
  for (const char* key : {"ConnectTimeoutMs", "SendTimeoutMs", "ReceiveTimeoutMs"})
    WritePrivateProfileStringA("UPDATE_DATA", key, milliseconds, ".\\kv_update.ini");
}

// Time-outs short enough for a test, as an operator would set them: the shortest allowed.
void SetShortTimeouts() { SetTimeouts("1000"); }

// A server that takes the connection and then says nothing fails the step once the time-outs set in
// kv_update.ini have run out (without them the module waits as long as the network library cares to,
// for ever with some); the installed copy stays.
TEST_P(TransferTest, ASilentServerFailsAfterTheSetTimeouts) {
  SetShortTimeouts();
  install.localFile("a.dat", kInstalled);
  testkit::TestServer silent(GetParam(), install.serverDir(), "kit", "kit", {"--silent"});
  auto module = ListeningModule(ftp());
  const int connected = module->Connect(Text("127.0.0.1"), static_cast<WORD>(silent.port()), Text("kit"), Text("kit"));
  if (ftp()) {
    // An FTP connect logs in at once, so it is the connect that waits for the server.
    EXPECT_EQ(0, connected);
    EXPECT_EQ(ERROR_INTERNET_TIMEOUT, static_cast<DWORD>(module->GetLastErrorCode()));
  } else {
    ASSERT_EQ(1, connected);
    EXPECT_EQ(0, Download(*module, "a.dat"));
    EXPECT_NE(0, module->GetLastErrorCode());
  }
  EXPECT_EQ(std::vector<int>({UPDATE_EVENT_ERROR}), EventLog::instance().codes());
  ExpectOnlyTheInstalledFile("silent server");
  EXPECT_TRUE(boxes.boxes().empty());
}

// The receive time-out that SetShortTimeouts sets.
const ULONGLONG kReceiveMs = 1000;
// What a failing download may take besides the receive time-out it waits through: the steps that went
// well before, on a machine busy with other test programs.
const ULONGLONG kOtherStepsMs = 15000;
// A download still running after this waits for ever: the test program is ended.
const DWORD kForEverMs = 120000;

TEST_P(HttpTransferTest, AFileThatStopsComingFailsAfterTheReceiveTimeout) {
  SetShortTimeouts();
  install.localFile("a.dat", kInstalled);
  install.serverFile("1/a.dat", Pattern(100000, 5));
  testkit::TestServer stalling(GetParam(), install.serverDir(), "kit", "kit", {"--stall", "1/a.dat=30000"});
  auto module = Module(stalling);
  int result = -1;
  const ULONGLONG took = Timed(kForEverMs, [&] { result = Download(*module, "1/a.dat"); });
  EXPECT_EQ(0, result);
  EXPECT_LE(took, kReceiveMs + kOtherStepsMs) << "the receive time-out bounds each read";
  std::vector<EventSeen> events = EventLog::instance().events();
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ("6 a.dat 100000/0", Describe(events.front()));
  EXPECT_EQ("7 a.dat 100000/30000", Describe(events[events.size() - 2])) << "all that came is reported";
  EXPECT_EQ(UPDATE_EVENT_ERROR, events.back().code);
  ExpectOnlyTheInstalledFile("stalled download");
  EXPECT_TRUE(boxes.boxes().empty());
}

// Once logged in, an FTP server may stop answering anywhere: at a command, by never opening the data
// connection it announced, or in the middle of the data. The step fails once the receive time-out has
// run out, as a network failure of that step does; the installed copy stays.
class FtpTransferTest : public TransferTest {};

TEST_P(FtpTransferTest, AServerThatStopsAnsweringFailsTheStepAfterTheReceiveTimeout) {
  SetShortTimeouts();
  install.serverFile("1/a.dat", Pattern(100000, 5));
  struct Stall {
    const char* what;
    std::vector<std::string> serverOptions;
    const char* sign;               // the start of a line the server logs when the download got that far
    std::vector<BoxSeen> ftpBoxes;  // "" as a box's text: the last-error text
  };
  const std::vector<Stall> stalls = {
      {"silent after the login", {"--mute", "ALL"}, "(", {}},
      {"silent at LIST", {"--mute", "LIST"}, "(LIST)", {}},
      {"never opens the data connection", {"--no-data-connection"}, "(PORT)", {}},
      {"silent at RETR", {"--mute", "RETR"}, "(RETR)", {{"error", ""}}},
      {"silent in the middle of the data",
       {"--stall", "1/a.dat=30000"},
       nullptr,
       {{kKoreanError, "InternetReadFile() error"}}},
  };
  for (const Stall& s : stalls) {
    EventLog::instance().reset();
    boxes.clear();
    install.localFile("a.dat", kInstalled);
    testkit::TestServer server(GetParam(), install.serverDir(), "kit", "kit", s.serverOptions);
    auto module = Module(server);

    int result = -1;
    const ULONGLONG took = Timed(kForEverMs, [&] { result = Download(*module, "1/a.dat"); });
    EXPECT_EQ(0, result) << s.what;
    EXPECT_GE(took, kReceiveMs) << s.what;
    EXPECT_LE(took, kReceiveMs + kOtherStepsMs) << s.what;
    EXPECT_EQ(ERROR_INTERNET_TIMEOUT, static_cast<DWORD>(module->GetLastErrorCode())) << s.what;
    if (s.sign) {
      const std::vector<std::string> served = server.served();
      EXPECT_TRUE(std::any_of(served.begin(), served.end(),
                              [&](const std::string& line) { return line.rfind(s.sign, 0) == 0; }))
          << s.what << ": the server never saw the download get that far";
    } else {
      std::vector<EventSeen> events = EventLog::instance().events();
      EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const EventSeen& e) { return e.received == 30000; }))
          << s.what << ": all that came is reported";
    }
    std::vector<int> codes = EventLog::instance().codes();
    ASSERT_FALSE(codes.empty()) << s.what;
    EXPECT_EQ(UPDATE_EVENT_ERROR, codes.back()) << s.what;
    EXPECT_TRUE(std::find(codes.begin(), codes.end(), UPDATE_EVENT_FILE_DONE) == codes.end()) << s.what;
    ExpectOnlyTheInstalledFile(s.what);
    std::vector<BoxSeen> expectedBoxes = s.ftpBoxes;
    for (BoxSeen& box : expectedBoxes)
      if (box.text.empty()) box.text = module->GetLastErrorMsg();
    EXPECT_EQ(expectedBoxes, boxes.boxes()) << s.what;
  }
}

// A time-out below the allowed range counts as none set: taken as it stands, a millisecond would fail
// every step against a sound server.
TEST_P(TransferTest, ATimeoutOutOfRangeGivesTheDefault) {
  SetTimeouts("1");
  const std::string content = Pattern(10000, 9);
  install.serverFile("a.dat", content);
  testkit::TestServer server(GetParam(), install.serverDir());
  auto module = Module(server);
  ASSERT_EQ(1, Download(*module, "a.dat")) << module->GetLastErrorMsg();
  EXPECT_EQ(content, install.local("a.dat"));
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_P(TransferTest, AnOverlongLocalPathIsRefused) {
  install.serverFile("a.dat", "new");
  install.localFile("a.dat", kInstalled);
  testkit::TestServer server(GetParam(), install.serverDir());
  auto module = Module(server);
  EXPECT_EQ(0, Download(*module, "a.dat", std::string(255, 'd')));
  EXPECT_EQ(ERROR_FILENAME_EXCED_RANGE, static_cast<DWORD>(module->GetLastErrorCode()));
  ExpectOnlyTheInstalledFile("long path");
  if (ftp())
    EXPECT_EQ(std::vector<BoxSeen>({{"Local File Create Error", module->GetLastErrorMsg()}}), boxes.boxes());
  else
    EXPECT_TRUE(boxes.boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Transports, TransferTest,
                         ::testing::Values(testkit::TestServer::Ftp, testkit::TestServer::Http), TransportName);
INSTANTIATE_TEST_SUITE_P(Transports, HttpTransferTest, ::testing::Values(testkit::TestServer::Http), TransportName);
INSTANTIATE_TEST_SUITE_P(Transports, FtpTransferTest, ::testing::Values(testkit::TestServer::Ftp), TransportName);

}  // namespace
