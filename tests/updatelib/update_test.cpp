// Whole updates against real FTP and HTTP servers on loopback, as the auto-updater runs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "box_watcher.h"
#include "module_probe.h"
#include "testserver.h"
#include "transport_name.h"
#include "update_fixture.h"

namespace {

using testkit::TestServer;

// Builds the module for the server's transport and logs in on loopback as kit/kit. It uses EXPECT
// because ASSERT cannot appear in a function that returns a value. On failure it prints the port
// and the library's code and message, and still returns the module.
std::unique_ptr<CKVUpdateModule> Connected(TestServer::Kind kind, int port) {
  std::unique_ptr<CKVUpdateModule> module;
  if (kind == TestServer::Ftp)
    module = std::make_unique<CKVFtpUpdateModule>();
  else
    module = std::make_unique<CKVHttpUpdateModule>();
  EXPECT_EQ(1, module->Connect(Text("127.0.0.1"), static_cast<WORD>(port), Text("kit"), Text("kit")))
      << "port " << port << ": " << module->GetLastErrorCode() << " " << module->GetLastErrorMsg();
  return module;
}

// This is the text an update failure box is expected to carry; with an empty reason it gives just
// the prefix, which callers match with find() == 0.
std::string DownloadErrorBox(const std::string& reason) { return "downloading file error : " + reason; }

// Returns the system's message text for a Windows error code, as the box shows it; it stays empty
// if no message is found.
std::string SystemText(DWORD code) {
  char text[260] = "";
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text, sizeof text,
                 nullptr);
  return text;
}

class UpdateTest : public ::testing::TestWithParam<TestServer::Kind> {
 protected:
  // Reset on both sides because EventLog outlives each test and its hook captures test locals.
  void SetUp() override { EventLog::instance().reset(); }
  void TearDown() override { EventLog::instance().reset(); }

  // Two versions: a folder directive in the first still holds in the second; the library's and the
  // updater's own files go to Temp.
  void LayOutTwoVersions() {
    install.setLocalVersion("1.00.00");
    // The version file has a comment line, then two quoted versions.
    install.serverFile("kv_version.dat", "// offered versions\r\n\"1.00.01\"\r\n\"1.00.02\"\r\n");
    install.serverFile("1.00.01/kv_filelist.dat", firstList);
    install.serverFile("1.00.01/app.exe", appExe);
    install.serverFile("1.00.01/3d.dat", data3d);
    install.serverFile("1.00.01/pallix.dll", library);
    install.serverFile("1.00.02/kv_filelist.dat", secondList);
    install.serverFile("1.00.02/4.dat", data4);
    install.serverFile("1.00.02/Drevan.EXE", updater);
  }

  // app.exe comes before the "1 Data" directive, so it lands in the install folder; 3d.dat comes
  // after it and lands in Data.
  const std::string firstList = "// first\r\napp.exe\r\n1 Data\r\n\"3d.dat\"\r\npallix.dll\r\n";
  // Space-separated on one line and with no directive of its own, so 4.dat lands in Data only if
  // the first list's directive carries over.
  const std::string secondList = "\"4.dat\" Drevan.EXE";
  // 10000 bytes need three chunks of at most 4096 (4096, 4096, 1808); data4 is a single byte.
  const std::string appExe = Pattern(10000, 1);
  const std::string data3d = Pattern(70000, 2);
  const std::string library = Pattern(4096, 3);
  const std::string data4 = Pattern(1, 4);
  const std::string updater = Pattern(150000, 5);
  Installation install;
  BoxWatcher boxes;
};

TEST_P(UpdateTest, TwoVersionsArriveWholeInOrder) {
  LayOutTwoVersions();
  TestServer server(GetParam(), install.serverDir());
  auto module = Connected(GetParam(), server.port());

  // The return is 1 when an update starts; later tests get 0 when nothing newer is offered.
  ASSERT_EQ(1, module->StartUpdate(&EventLog::Callback, nullptr));
  ASSERT_TRUE(EventLog::instance().waitForEnd());

  EXPECT_EQ(appExe, install.local("app.exe"));
  EXPECT_EQ(data3d, install.local("Data\\3d.dat"));
  EXPECT_EQ(data4, install.local("Data\\4.dat")) << "the folder directive holds across versions";
  EXPECT_EQ(library, install.local("Temp\\pallix.dll"));
  EXPECT_EQ(updater, install.local("Temp\\Drevan.EXE"));
  std::vector<std::string> names = install.localNames();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::vector<std::string>({"Data", "Temp", "app.exe", "kv_update.ini"}), names)
      << "no list, version file or temporary file stays";
  EXPECT_EQ("1.00.02", install.localVersion());
  EXPECT_TRUE(boxes.boxes().empty());

  // Progress runs are already folded; 5 comes once for the local version and once after each
  // installed version.
  const std::vector<int> expected = {5,        // local version
                                     6, 7, 8,  // kv_filelist.dat
                                     6, 7, 8,  // app.exe
                                     6, 7, 8,  // 3d.dat
                                     6, 7, 8,  // pallix.dll
                                     5,        // 1.00.01 done
                                     6, 7, 8,  // kv_filelist.dat
                                     6, 7, 8,  // 4.dat
                                     6, 7, 8,  // Drevan.EXE
                                     5, 9};
  EXPECT_EQ(expected, EventLog::instance().codes());

  std::vector<EventSeen> events = EventLog::instance().events();
  std::vector<std::string> versions, iniVersions, begun;
  for (const EventSeen& e : events) {
    // Every event shares the first event's thread, and the check below shows that thread is not
    // the test's.
    EXPECT_EQ(events[0].thread, e.thread) << "every event on the one worker thread";
    if (e.code == UPDATE_EVENT_VERSION) {
      versions.push_back(e.version);
      iniVersions.push_back(e.iniVersion);
    }
    if (e.code == UPDATE_EVENT_FILE_BEGIN) begun.push_back(e.file + ":" + std::to_string(e.size));
  }
  EXPECT_NE(GetCurrentThreadId(), events[0].thread);
  // The record prints without padding, and the ini keeps the server's form; matching lists show
  // each version was written before its event 5.
  EXPECT_EQ(std::vector<std::string>({"1.0.0", "1.0.1", "1.0.2"}), versions);
  EXPECT_EQ(std::vector<std::string>({"1.00.00", "1.00.01", "1.00.02"}), iniVersions)
      << "each version is recorded before it is reported";
  // The list files' sizes come from the strings themselves.
  const std::string firstListBegin = "kv_filelist.dat:" + std::to_string(firstList.size());
  const std::string secondListBegin = "kv_filelist.dat:" + std::to_string(secondList.size());
  EXPECT_EQ(std::vector<std::string>({firstListBegin, "app.exe:10000", "3d.dat:70000", "pallix.dll:4096",
                                      secondListBegin, "4.dat:1", "Drevan.EXE:150000"}),
            begun);

  // app.exe comes in chunks of at most 4,096 bytes; ordinary files are counted, own files are not.
  DWORD appReceived = 0;
  for (const EventSeen& e : events) {
    if (e.code != UPDATE_EVENT_FILE_PROGRESS || e.file != "app.exe") continue;
    EXPECT_GT(e.received, appReceived);
    EXPECT_LE(e.received - appReceived, 4096u);
    appReceived = e.received;
  }
  EXPECT_EQ(10000u, appReceived);
  // Three ordinary files are counted: app.exe, 3d.dat and 4.dat; the lists, pallix.dll and
  // Drevan.EXE are not.
  EXPECT_EQ(3, events.back().fileCount);

  // These are the exact requests in order; Normalised hides each transport's path prefix.
  EXPECT_EQ(std::vector<std::string>({"kv_version.dat", "1.00.01/kv_filelist.dat", "1.00.01/app.exe", "1.00.01/3d.dat",
                                      "1.00.01/pallix.dll", "1.00.02/kv_filelist.dat", "1.00.02/4.dat",
                                      "1.00.02/Drevan.EXE"}),
            Normalised(server.served()));
}

TEST_P(UpdateTest, RetryFromInsideTheFailureEventFetchesOnlyWhatIsMissing) {
  LayOutTwoVersions();
  // Listed highest first: the run still takes 1.00.01 first, and the retry goes on with 1.00.02.
  install.serverFile("kv_version.dat", "\"1.00.02\"\r\n\"1.00.01\"\r\n");
  // A new run starts in the current folder, so the second list names its folder itself.
  install.serverFile("1.00.02/kv_filelist.dat", "1 Data \"4.dat\" Drevan.EXE");
  // The file is moved aside rather than deleted, so the hook can put the same bytes back.
  const std::string keptFile = install.serverDir() + "\\kept-4.dat";
  MoveFileA((install.serverDir() + "\\1.00.02\\4.dat").c_str(), keptFile.c_str());
  // A local copy exists so that the failed download can be seen to leave it in place.
  install.localFile("Data\\4.dat", "the installed copy");
  TestServer server(GetParam(), install.serverDir());
  auto module = Connected(GetParam(), server.port());

  int retryResult = -1;
  std::vector<int> duringRetry;
  DWORD retryThread = 0;
  EventLog::instance().hook = [&](int event, void* raising) {
    // Acts on event 10 only, and only while no retry has yet returned.
    if (event != UPDATE_EVENT_FAILED || retryResult != -1) return;
    // What the user sees after the failure, before anything is fetched again.
    EXPECT_EQ("the installed copy", install.local("Data\\4.dat")) << "a failed download keeps the installed file";
    // 1.00.01 completed before 1.00.02 failed, so the recorded version has advanced by one.
    EXPECT_EQ("1.00.01", install.localVersion());
    MoveFileA(keptFile.c_str(), (install.serverDir() + "\\1.00.02\\4.dat").c_str());
    // Clearing the served list means the check after the run sees only what the retry fetched.
    server.clearServed();
    size_t before = EventLog::instance().events().size();
    retryThread = GetCurrentThreadId();
    // The callback receives the module as its second argument; StartUpdate is called on it from
    // the callback's own thread.
    retryResult = static_cast<CKVUpdateModule*>(raising)->StartUpdate(&EventLog::Callback, nullptr);
    std::vector<EventSeen> events = EventLog::instance().events();
    for (size_t i = before; i < events.size(); ++i) {
      // Events that arrive before the nested StartUpdate returns must come on this thread.
      EXPECT_EQ(retryThread, events[i].thread) << "the version file's events come on the retrying thread";
      duringRetry.push_back(events[i].code);
    }
  };

  ASSERT_EQ(1, module->StartUpdate(&EventLog::Callback, nullptr));
  // Waits for two ends: the first run's failure and the retry's success.
  ASSERT_TRUE(EventLog::instance().waitForEnd(2));

  EXPECT_EQ(1, retryResult);
  // std::unique folds repeats; only the version file's 6, 7, 8 arrive inside the nested call.
  std::vector<int> versionFileEvents(duringRetry.begin(), std::unique(duringRetry.begin(), duringRetry.end()));
  EXPECT_EQ(std::vector<int>({6, 7, 8}), versionFileEvents);
  EXPECT_EQ(data4, install.local("Data\\4.dat"));
  EXPECT_EQ("1.00.02", install.localVersion());
  // Nothing of 1.00.01 is fetched again, only the version file and 1.00.02's files.
  EXPECT_EQ(
      std::vector<std::string>({"kv_version.dat", "1.00.02/kv_filelist.dat", "1.00.02/4.dat", "1.00.02/Drevan.EXE"}),
      Normalised(server.served()));

  std::vector<int> ends;
  for (const EventSeen& e : EventLog::instance().events())
    if (e.code == UPDATE_EVENT_SUCCEEDED || e.code == UPDATE_EVENT_FAILED) ends.push_back(e.code);
  // The failure comes before the retry's success.
  EXPECT_EQ(std::vector<int>({10, 9}), ends);

  // The listing already tells that the file is missing, so the FTP transport shows no box of its own either.
  EXPECT_EQ(std::vector<BoxSeen>({{"error", DownloadErrorBox(SystemText(ERROR_FILE_NOT_FOUND))}}), boxes.boxes());
}

// The version file lists versions out of order and twice: each newer one is installed once, lowest
// first, so none is passed over and the recorded version only goes up.
TEST_P(UpdateTest, VersionsArriveLowestFirstEachOnce) {
  install.setLocalVersion("1.00.01");
  // Unordered, with a duplicate, and including the local 1.00.01; only 1.00.02 and 1.00.03 are
  // newer.
  install.serverFile("kv_version.dat", "\"1.00.03\" \"1.00.02\" \"1.00.03\" \"1.00.01\"");
  install.serverFile("1.00.02/kv_filelist.dat", "two.dat");
  install.serverFile("1.00.02/two.dat", "2");
  install.serverFile("1.00.03/kv_filelist.dat", "three.dat");
  install.serverFile("1.00.03/three.dat", "3");
  TestServer server(GetParam(), install.serverDir());
  auto module = Connected(GetParam(), server.port());

  ASSERT_EQ(1, module->StartUpdate(&EventLog::Callback, nullptr));
  ASSERT_TRUE(EventLog::instance().waitForEnd());

  EXPECT_EQ("1.00.03", install.localVersion());
  EXPECT_EQ("2", install.local("two.dat"));
  EXPECT_EQ("3", install.local("three.dat"));
  EXPECT_EQ(std::vector<std::string>({"kv_version.dat", "1.00.02/kv_filelist.dat", "1.00.02/two.dat",
                                      "1.00.03/kv_filelist.dat", "1.00.03/three.dat"}),
            Normalised(server.served()));
  std::vector<std::string> versions, iniVersions;
  for (const EventSeen& e : EventLog::instance().events()) {
    if (e.code != UPDATE_EVENT_VERSION) continue;
    versions.push_back(e.version);
    iniVersions.push_back(e.iniVersion);
  }
  // The first event 5 reports the local version, and the next two report the installed ones.
  EXPECT_EQ(std::vector<std::string>({"1.0.1", "1.0.2", "1.0.3"}), versions);
  EXPECT_EQ(std::vector<std::string>({"1.00.01", "1.00.02", "1.00.03"}), iniVersions);
  EXPECT_EQ(UPDATE_EVENT_SUCCEEDED, EventLog::instance().codes().back());
  // The same module, run again with 1.00.03 recorded, finds nothing newer and returns 0.
  EXPECT_EQ(0, module->StartUpdate(&EventLog::Callback, nullptr)) << "nothing left to do";
}

// A run cut off harder than the library can clean up after (a killed process) leaves its partial
// download and its file list; the next start removes them, and nothing else.
TEST_P(UpdateTest, LeftoversOfAnEarlierRunGoAtTheNextStart) {
  install.setLocalVersion("1.00.01");
  install.serverFile("kv_version.dat", "\"1.00.01\"");
  // The first list holds names the start must remove, in mixed case; the second holds near misses
  // that must stay.
  const std::vector<std::string> leftovers = {"kv_filelist.dat", "kv1A2B.tmp", "kvbeef.tmp", "KV3.TMP"};
  const std::vector<std::string> kept = {"kv12345.tmp", "kv_notes.tmp", "kvx1.tmp", "xkv1.tmp", "kv1.dat"};
  for (const std::string& name : leftovers) install.localFile(name, "left over");
  for (const std::string& name : kept) install.localFile(name, "the installation's own");
  // A leftover's name inside a subfolder must stay, so only the top level is cleaned.
  install.localFile("Data\\kv1A2B.tmp", "the installation's own");
  TestServer server(GetParam(), install.serverDir());
  auto module = Connected(GetParam(), server.port());

  // Cleanup happens even when the call returns 0 and no update runs.
  EXPECT_EQ(0, module->StartUpdate(&EventLog::Callback, nullptr)) << "nothing newer";

  std::vector<std::string> names = install.localNames();
  std::vector<std::string> expected = kept;
  expected.insert(expected.end(), {"Data", "kv_update.ini"});
  std::sort(names.begin(), names.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, names);
  EXPECT_EQ(std::vector<std::string>({"kv1A2B.tmp"}), install.localNames("Data"));
}

TEST_P(UpdateTest, WithoutACallbackTheUpdateRunsSilently) {
  LayOutTwoVersions();
  TestServer server(GetParam(), install.serverDir());
  // A generic lambda runs the same steps on either probe type, whose worker() exposes the thread
  // handle.
  auto run = [&](auto module) {
    ASSERT_EQ(1, module->Connect(Text("127.0.0.1"), static_cast<WORD>(server.port()), Text("kit"), Text("kit")));
    ASSERT_EQ(1, module->StartUpdate(nullptr, nullptr));
    // Without a callback there is no event to wait for, so the test waits on the worker thread
    // itself.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(module->worker(), 30000));
  };
  if (GetParam() == TestServer::Ftp)
    run(std::make_unique<FtpProbe>());
  else
    run(std::make_unique<HttpProbe>());
  EXPECT_EQ("1.00.02", install.localVersion());
  EXPECT_EQ(updater, install.local("Temp\\Drevan.EXE"));
  EXPECT_TRUE(EventLog::instance().events().empty());
}

TEST_P(UpdateTest, AFolderOutsideTheInstallationIsRefused) {
  // Each list must fail the run: the first climbs above the install folder with "..", the second
  // is an absolute drive path, and the third names the CON device.
  const std::vector<std::string> lists = {
      // Each refusal costs a message box; the plain rules have their own table.
      "1 \"Data\\..\\..\\outside\" a.dat",
      "1 \"C:\\outside\" a.dat",
      "\"x/CON\"",
  };
  install.serverFile("1.00.01/a.dat", "a");
  TestServer server(GetParam(), install.serverDir());
  for (const std::string& list : lists) {
    // One server and one installation serve every list, so the log, the boxes and the version are
    // reset each time.
    EventLog::instance().reset();
    boxes.clear();
    install.setLocalVersion("1.00.00");
    install.serverFile("kv_version.dat", "\"1.00.01\"");
    install.serverFile("1.00.01/kv_filelist.dat", list);
    auto module = Connected(GetParam(), server.port());

    ASSERT_EQ(1, module->StartUpdate(&EventLog::Callback, nullptr)) << list;
    ASSERT_TRUE(EventLog::instance().waitForEnd()) << list;

    EXPECT_EQ(UPDATE_EVENT_FAILED, EventLog::instance().codes().back()) << list;
    EXPECT_EQ("1.00.00", install.localVersion()) << list;
    std::vector<std::string> names = install.localNames();
    // Only the ini remains: a.dat is not written and no folder is made.
    EXPECT_EQ(std::vector<std::string>({"kv_update.ini"}), names) << list;
    const std::string parent = install.parentDir();
    // "Data\..\..\outside" from the install folder reaches parentDir\outside; its parent is
    // checked as well.
    for (const std::string& above : {parent, parent.substr(0, parent.find_last_of('\\'))})
      EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((above + "\\outside").c_str()))
          << list << ": nothing is written outside, checked in " << above;
    std::vector<BoxSeen> seen = boxes.boxes();
    ASSERT_FALSE(seen.empty()) << list;
    // The last box starts with the download error prefix; the reason varies.
    EXPECT_EQ(0u, seen.back().text.find(DownloadErrorBox(""))) << seen.back();
  }
}

// A listed file that stops coming in the middle fails the update once the receive time-out has run
// out: the download's error (event 4), the failure box, then the end of the run (event 10), at which
// the updater offers to try again. Nothing of the version is recorded.
TEST_P(UpdateTest, AFileThatStopsComingFailsTheUpdateAfterTheReceiveTimeout) {
  LayOutTwoVersions();
  // Each of the three time-outs is set to 1000 in the install folder's ini before the run starts.
  for (const char* key : {"ConnectTimeoutMs", "SendTimeoutMs", "ReceiveTimeoutMs"})
    WritePrivateProfileStringA("UPDATE_DATA", key, "1000", ".\\kv_update.ini");
  // The server is told to stall on 1.00.01/3d.dat.
  TestServer server(GetParam(), install.serverDir(), "kit", "kit", {"--stall", "1.00.01/3d.dat=30000"});
  auto module = Connected(GetParam(), server.port());

  ASSERT_EQ(1, module->StartUpdate(&EventLog::Callback, nullptr));
  // Far beyond the one receive time-out waited through and the steps before it on a busy machine.
  ASSERT_TRUE(EventLog::instance().waitForEnd(1, 60000)) << "the update is still waiting on the server";
  std::vector<int> codes = EventLog::instance().codes();
  ASSERT_GE(codes.size(), 2u);
  // The last two folded codes must be the error and then the failure.
  EXPECT_EQ(std::vector<int>({UPDATE_EVENT_ERROR, UPDATE_EVENT_FAILED}),
            std::vector<int>(codes.end() - 2, codes.end()));
  // This library's own time-out over FTP; over HTTP the network library's read gives the system's
  // (WSAETIMEDOUT).
  const DWORD timedOut = GetParam() == TestServer::Ftp ? ERROR_INTERNET_TIMEOUT : 10060;
  EXPECT_EQ(timedOut, static_cast<DWORD>(module->GetLastErrorCode()));
  EXPECT_EQ("1.00.00", install.localVersion());
  // No partial 3d.dat is left in Data.
  EXPECT_FALSE(install.localExists("Data\\3d.dat"));
  std::vector<BoxSeen> seen = boxes.boxes();
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(BoxSeen({"error", DownloadErrorBox(module->GetLastErrorMsg())}), seen.back());
  module->Disconnect();
}

// Every test runs once per transport, named Ftp or Http by TransportName.
INSTANTIATE_TEST_SUITE_P(Transports, UpdateTest, ::testing::Values(TestServer::Ftp, TestServer::Http), TransportName);

}  // namespace
