// drevan's start-ups that end without an update, and its load-time binding to pallix.
#include "drevanfixture.h"

using namespace drevantest;

namespace {

// Every start-up that must end without an update: the boxes in order, no target program, status 0.
TEST_F(Drevan, StartUpFailuresShowTheirBoxesAndStartNothing) {
  // The server accepts only the user kit with the password right, so the wrong-password case is
  // refused at login while every other case is stopped by its fields or its missing ini.
  TestServer ftp(TestServer::Ftp, server.path(), "kit", "right");
  // The server's port as text, put into each case's fields, which run
  // <target><protocol><address><port><user><password> as FieldsStarting builds them.
  const std::string port = std::to_string(ftp.port());
  const std::string target = "<" + TargetCommand() + ">";
  const std::wstring wrong = L"parameter is wrong !!";
  const std::wstring iniMissing = L"auto update config file (kv_update.ini) not found";
  struct Case {
    const char* name;
    std::string fields;
    // When false the case's folder gets no kv_update.ini, and the expected boxes then open with
    // the ini message twice.
    bool withIni;
    // The texts of the boxes drevan shows, in the order they show, each captioned "error".
    std::vector<std::wstring> boxes;
  } cases[] = {
      {"empty path", "<><0><127.0.0.1><" + port + "><kit><right>", true, {L"Excutable File Path Not Found.", wrong}},
      {"empty path and address", "<><0><><" + port + "><kit><right>", true, {L"Excutable File Path Not Found.", wrong}},
      {"empty address",
       target + "<0><><" + port + "><kit><right>",
       true,
       {L"Update Server IP Address Not Found.", wrong}},
      {"protocol 2", target + "<2><127.0.0.1><" + port + "><kit><right>", true, {wrong}},
      {"path over 259 characters",
       "<" + std::string(300, 'x') + "><0><127.0.0.1><" + port + "><kit><right>",
       true,
       {wrong}},
      {"address over 63 characters",
       target + "<0><" + std::string(70, '1') + "><" + port + "><kit><right>",
       true,
       {wrong}},
      {"wrong FTP password", target + "<0><127.0.0.1><" + port + "><kit><wrong>", true, {L"connection failed"}},
      {"closed FTP port", target + "<0><127.0.0.1><1><kit><right>", true, {L"connection failed"}},
      {"missing kv_update.ini",
       "<><0><127.0.0.1><" + port + "><kit><right>",
       false,
       {iniMissing, iniMissing, L"Excutable File Path Not Found.", wrong}},
  };
  // Every case runs in its own folder and process; they start together and are answered one by one.
  std::vector<std::unique_ptr<testkit::TempDir>> folders;
  // Declared after folders, so each process object is destroyed before the folder it ran in.
  std::vector<std::unique_ptr<DrevanProcess>> runs;
  for (const Case& c : cases) {
    folders.push_back(std::make_unique<testkit::TempDir>());
    const testkit::TempDir& folder = *folders.back();
    if (c.withIni) testkit::WriteFile(folder / "kv_update.ini", "[UPDATE_DATA]\r\nVersion=1.00.00\r\n");
    runs.push_back(StartIn(folder, c.fields));
  }
  for (size_t i = 0; i < runs.size(); ++i) {
    const Case& c = cases[i];
    DrevanProcess& drevan = *runs[i];
    SCOPED_TRACE(c.name);
    // Presses OK on every box until this drevan ends; a box found twice before it closes is
    // counted once.
    std::vector<Box> boxes = AnswerBoxesUntil(
        drevan.handle(), [&] { return !drevan.running(); }, kExitTimeoutMs);
    ASSERT_TRUE(drevan.wait(5000));
    // A failed start-up still ends with status 0.
    EXPECT_EQ(0u, drevan.exitCode());
    std::vector<std::wstring> texts;
    for (const Box& box : boxes) {
      texts.push_back(box.text);
      EXPECT_EQ(L"error", box.caption);
    }
    EXPECT_EQ(c.boxes, texts);
    // No message drevan gave may carry the FTP password, whether or not it logged in.
    for (const std::string& message : drevan.messages()) EXPECT_EQ(std::string::npos, message.find("right"));
    // TargetStartsIn reads started.txt in this case's own folder; an empty result means the target
    // never ran.
    EXPECT_TRUE(TargetStartsIn(*folders[i], drevan).empty());
  }
}

TEST_F(Drevan, WithoutItsLibraryTheLoaderRefusesToStartIt) {
  testkit::TempDir alone;
  // Only the program is copied, none of the libraries beside it in the binary folder.
  CopyFileA(testkit::BinPath("drevan.exe").c_str(), (alone / "drevan.exe").c_str(), FALSE);
  // The installation has a version to compare, so the missing library is the only thing that can
  // stop drevan.
  WriteLocalVersion("1.00.00");
  // Started through testkit::Run rather than DrevanProcess, whose constructor throws when it
  // cannot hold drevan; the installation is the working folder, where a started target would leave
  // started.txt.
  testkit::RunResult run =
      testkit::Run(testkit::Quote(alone / "drevan.exe") + " <" + TargetCommand() + "><0><127.0.0.1><21><kit><kit>",
                   install.path(), 30000);
  EXPECT_FALSE(run.timedOut);
  // The status is the loader's, not one drevan returns: its own failures end with 0.
  EXPECT_EQ(0xC0000135u, run.exitCode) << "STATUS_DLL_NOT_FOUND";
  // Refused by the loader, none of its code ran: nothing was there to start the target.
  EXPECT_FALSE(testkit::FileExists(install / "started.txt"));
}

}  // namespace
