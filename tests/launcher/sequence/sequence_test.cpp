// The launch sequence end to end: the launcher under Wine starts fake server programs, finds and hides
// their windows, and logs what it did.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "files.h"
#include "handled.h"
#include "launcherrun.h"
#include "paths.h"
#include "process.h"
#include "windriver.h"

using launcherharness::LauncherRun;

namespace {

std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// One line the fake server recorded: its kind ("start", "window", "hidden") and its fields.
struct Record {
  std::string kind;
  std::map<std::string, std::string> field;
  unsigned long long tick() const { return std::stoull(field.at("tick")); }
  HWND hwnd() const { return reinterpret_cast<HWND>(static_cast<ULONG_PTR>(std::stoull(field.at("hwnd")))); }
};

// Fields are "name=value" separated by blanks; cmd= and title= take the rest of the line.
std::vector<Record> Records(const std::string& text) {
  std::vector<Record> out;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    Record r;
    size_t at = line.find(' ');
    r.kind = line.substr(0, at);
    while (at != std::string::npos) {
      size_t start = at + 1;
      size_t eq = line.find('=', start);
      if (eq == std::string::npos) break;
      std::string name = line.substr(start, eq - start);
      if (name == "cmd" || name == "title") {
        r.field[name] = line.substr(eq + 1);
        break;
      }
      at = line.find(' ', eq);
      r.field[name] = line.substr(eq + 1, at == std::string::npos ? std::string::npos : at - eq - 1);
    }
    out.push_back(r);
  }
  return out;
}

std::vector<Record> OfKind(const std::vector<Record>& records, const std::string& kind) {
  std::vector<Record> out;
  for (const Record& r : records) {
    if (r.kind == kind) out.push_back(r);
  }
  return out;
}

std::vector<std::string> From(const std::vector<std::string>& lines, const std::string& first) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == first) return std::vector<std::string>(lines.begin() + static_cast<long>(i), lines.end());
  }
  return {};
}

std::vector<std::string> UpTo(const std::vector<std::string>& lines, const std::string& last) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == last) return std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(i) + 1);
  }
  return lines;
}

const std::vector<std::string> kStartUpWithFile = {
    "Start",
    "SkinLoad OK",
    "SplashTimer Enabled OK",
    "REad inifile",
    "REad inifile DONE",
    "inifile updatefile",
    "Set tag",
    "Create lists..",
    "BTN2 click..",
    "Tray ico add..",
    "Hide button from Taskbar..",
    "do timer4..",
    "Set Pririoty class..",
    "SplashTimer: OnTimer",
    "SplashTimer ControlControl OK",
    "SplashTimer Image FreeStart",
    "SplashTimer Image FreeEND",
    "SplashTimer Form - > center\r",
};

}  // namespace

TEST(LaunchSequence, AutostartRunsEachProgramInItsFolderThenWaitsAndHidesItsWindow) {
  LauncherRun run("stavrun_seq1.exe");
  run.addFakeServer("a", "GameA.exe", "title=Alpha Main\r\n");
  run.addFakeServer("b", "GameB.exe", "title=Beta Main\r\nerrorfirst=1\r\ndelay=300\r\n");
  run.writeConfig(
      "[captions]\r\nv0v=Alpha Server\r\nv1v=Beta\r\n"
      "[paths]\r\nv0v=a\\\r\nv1v=B\\\r\n"
      "[exenames]\r\nv0v=GameA.exe\r\nv1v=GameB.EXE\r\n"
      "[parametrs]\r\nv0v=-ip :IP: -Port 1\r\nv1v=:ip:\r\n"
      "[waitintervals]\r\nv0v=1500\r\nv1v=500\r\n"
      "[needrestart]\r\nv0v=NO\r\nv1v=NO\r\n"
      "[main]\r\nipadd=10.0.0.7\r\n");
  // Present before START: a window of a program that is not configured, and a window titled "error".
  auto bystander = launcherharness::StartFakeServer(run.dir(), "c", "Other.exe", "title=Bystander\r\n");
  auto errant = launcherharness::StartFakeServer(run.dir(), "d", "Errant.exe", "title=error\r\n");
  ASSERT_TRUE(windriver::WaitForVisibleWindow(bystander->pid(), "Bystander", "", 30000));
  ASSERT_TRUE(windriver::WaitForVisibleWindow(errant->pid(), "error", "", 30000));

  run.start();
  ASSERT_TRUE(run.waitForLog("Running ....", 60000)) << run.log();
  // Comes up while the search runs: not configured, so left alone.
  auto latecomer = launcherharness::StartFakeServer(run.dir(), "e", "Later.exe", "title=Latecomer\r\n");
  ASSERT_TRUE(run.waitForLog("Free memory ... all ok!", 60000)) << run.log();

  const std::string folder = Lower(run.folder());
  const std::string cmdA = "\"" + folder + "\\a\\gamea.exe\" -ip 10.0.0.7 -port 1";
  const std::string cmdB = "\"" + folder + "\\b\\gameb.exe\" 10.0.0.7";
  std::vector<std::string> expected = kStartUpWithFile;
  for (int tick = 0; tick < 5; ++tick) {
    expected.push_back("START COUNTER");
    expected.push_back("START COUNTER OK");
  }
  for (const char* line : {"START COUNTER", "Start Button PUSH!", "Virtual controls cleared", "Main List Fill OK",
                           "Already Runned Process fill start!", "Already Runned Process fill END!", "Running ...."}) {
    expected.push_back(line);
  }
  expected.push_back("Start" + cmdA);
  expected.push_back("START COUNTER OK");
  expected.push_back("Main Window finded!, hiding (gamea.exe)");
  expected.push_back("Start" + cmdB);
  expected.push_back("Main Window finded!, hiding (gameb.exe)");
  expected.push_back("Free memory ... all ok!");
  EXPECT_EQ(expected, UpTo(run.logLines(), "Free memory ... all ok!"));

  // Each program ran once, with its command line, in its own folder.
  std::vector<Record> a = Records(run.records("a")), b = Records(run.records("b"));
  ASSERT_EQ(1u, OfKind(a, "start").size()) << run.records("a");
  ASSERT_EQ(1u, OfKind(b, "start").size()) << run.records("b");
  EXPECT_EQ(cmdA, OfKind(a, "start")[0].field["cmd"]);
  EXPECT_EQ(cmdB, OfKind(b, "start")[0].field["cmd"]);
  EXPECT_EQ(folder + "\\a", Lower(OfKind(a, "start")[0].field["cwd"]));
  EXPECT_EQ(folder + "\\b", Lower(OfKind(b, "start")[0].field["cwd"]));

  // The first program's window was retitled and hidden, and the second started only after its wait.
  ASSERT_EQ(1u, OfKind(a, "hidden").size()) << run.records("a");
  EXPECT_EQ("gamea.exe", OfKind(a, "hidden")[0].field["title"]);
  EXPECT_GE(OfKind(b, "start")[0].tick(), OfKind(a, "hidden")[0].tick() + 1500);
  ASSERT_EQ(1u, OfKind(b, "hidden").size()) << run.records("b");
  EXPECT_EQ("gameb.exe", OfKind(b, "hidden")[0].field["title"]);

  // The second program's "error" window was closed, never taken; its main window came after it.
  ASSERT_EQ(1u, OfKind(b, "window").size());
  HWND windowA = OfKind(a, "window")[0].hwnd(), windowB = OfKind(b, "window")[0].hwnd();
  for (HWND w : {windowA, windowB}) EXPECT_FALSE(windriver::IsVisible(w));
  EXPECT_EQ("gamea.exe", windriver::GetText(windowA));
  EXPECT_EQ("gameb.exe", windriver::GetText(windowB));
  const std::vector<testkit::HeldProcess> programB = run.startedPrograms("b");
  ASSERT_EQ(1u, programB.size());
  ASSERT_TRUE(programB[0].running());
  EXPECT_EQ(nullptr, windriver::FindWindowOf(programB[0].pid(), "error"));

  HWND lv = windriver::ChildByClass(run.mainWindow(), "SysListView32");
  ASSERT_TRUE(lv);
  std::vector<std::vector<std::string>> rows = {
      {"alpha server", "ready", std::to_string(reinterpret_cast<ULONG_PTR>(windowA))},
      {"beta", "ready", std::to_string(reinterpret_cast<ULONG_PTR>(windowB))}};
  EXPECT_EQ(rows, windriver::ListViewRows(lv, 3));

  // Windows of other programs: left as they were; the "error" window present at START got WM_CLOSE.
  HWND bystanderWindow = windriver::FindWindowOf(bystander->pid(), "Bystander");
  ASSERT_TRUE(bystanderWindow);
  EXPECT_TRUE(windriver::IsVisible(bystanderWindow));
  HWND latecomerWindow = windriver::WaitForVisibleWindow(latecomer->pid(), "Latecomer", "", 20000);
  EXPECT_TRUE(latecomerWindow);
  EXPECT_TRUE(errant->wait(20000)) << "the window titled error was not closed";
}

TEST(LaunchSequence, RowsWithABadWaitStartWithoutTheWaitAndAMissingProgramIsPassedOver) {
  LauncherRun run("stavrun_seq2.exe");
  run.addFakeServer("a", "GameA.exe", "");
  run.addFakeServer("b", "GameD.exe", "hidden=1\r\nshowafter=2500\r\n");
  run.addFakeServer("c", "GameC.exe", "");
  // Row 0 has a wait that is no number, row 1 a program that does not exist, row 2 a wait of 0; the
  // parameter section misses row 3, whose wait must still be its own. Row 3's program shows its window late,
  // so a window of row 0 or 2 credited to the wrong row would show.
  run.writeConfig(
      "[captions]\r\nv0v=First\r\nv1v=Ghost\r\nv2v=Zero\r\nv3v=Late\r\n"
      "[paths]\r\nv0v=a\\\r\nv1v=b\\\r\nv2v=c\\\r\nv3v=b\\\r\n"
      "[exenames]\r\nv0v=GameA.exe\r\nv1v=Missing.exe\r\nv2v=GameC.exe\r\nv3v=GameD.exe\r\n"
      "[parametrs]\r\nv0v=\r\nv1v=x\r\nv2v=\r\n"
      "[waitintervals]\r\nv0v=abc\r\nv1v=500\r\nv2v=0\r\nv3v=300\r\n"
      "[needrestart]\r\nv0v=NO\r\nv1v=NO\r\nv2v=NO\r\nv3v=NO\r\n");
  run.start();
  ASSERT_TRUE(run.waitForLog("SplashTimer Form - > center\r", 60000)) << run.log();
  std::vector<std::string> lines = run.logLines();
  EXPECT_EQ((std::vector<std::string>{"REad inifile", "StartUp.ini: no parametrs value for row 3, taken as empty",
                                      "REad inifile DONE"}),
            std::vector<std::string>(lines.begin() + 3, lines.begin() + 6));

  // Manual mode: the IP typed into the box is stored at once.
  HWND main = run.mainWindow();
  HWND edit = windriver::ChildByClass(main, "Edit");
  ASSERT_TRUE(edit);
  ASSERT_TRUE(windriver::IsVisible(edit));
  windriver::SetEditText(edit, "Host.Example");
  const std::string ini = run.dir() / "StartUp.ini";
  EXPECT_NE(std::string::npos, testkit::ReadFile(ini).find("ipadd=Host.Example"));

  // A keystroke whose store is refused shows the error and changes nothing on disk.
  const std::string before = testkit::ReadFile(ini);
  HANDLE holder = CreateFileA(ini.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, holder);
  windriver::Post(edit, WM_CHAR, 'x', 0);
  HWND box = windriver::FindMessageBox(run.pid(), "Stavrun", 30000);
  CloseHandle(holder);
  ASSERT_TRUE(box);
  EXPECT_EQ("Unable to write to " + ini, windriver::MessageBoxText(box));
  windriver::PressButton(box, IDOK);
  // The keystroke is handled to its end once the box has gone and the launcher answers again.
  ASSERT_TRUE(windriver::WaitUntil([&] { return windriver::MessageBoxes(run.pid()).empty(); }, 20000));
  ASSERT_TRUE(windriver::SendAndWait(main, WM_NULL, 0, 0, 30000));
  EXPECT_EQ(before, testkit::ReadFile(ini));

  windriver::Click(windriver::ChildByText(main, "START", "Button"));
  ASSERT_TRUE(run.waitForLog("Free memory ... all ok!", 60000)) << run.log();

  const std::string folder = Lower(run.folder());
  const std::string cmdFirst = "\"" + folder + "\\a\\gamea.exe\" ";
  const std::string cmdGhost = "\"" + folder + "\\b\\missing.exe\" x";
  const std::string cmdZero = "\"" + folder + "\\c\\gamec.exe\" ";
  const std::string cmdLate = "\"" + folder + "\\b\\gamed.exe\" ";
  std::vector<std::string> tail = UpTo(From(run.logLines(), "Running ...."), "Free memory ... all ok!");
  ASSERT_EQ(12u, tail.size()) << run.log();
  // A bad wait is logged once its program has been started; the program's window is still taken for its row.
  EXPECT_EQ("Start" + cmdFirst, tail[1]);
  EXPECT_EQ("Timer2.error step:0", tail[2]);
  EXPECT_EQ("Main Window finded!, hiding (gamea.exe)", tail[3]);
  EXPECT_EQ("Start" + cmdGhost, tail[4]);
  EXPECT_EQ(0u, tail[5].rfind("Start failed (", 0)) << tail[5];
  EXPECT_EQ("): " + cmdGhost, tail[5].substr(tail[5].find(')'))) << tail[5];
  EXPECT_EQ("Start" + cmdZero, tail[6]);
  EXPECT_EQ("Timer2.error step:2", tail[7]);
  EXPECT_EQ("Main Window finded!, hiding (gamec.exe)", tail[8]);
  EXPECT_EQ("Start" + cmdLate, tail[9]);
  EXPECT_EQ("Main Window finded!, hiding (gamed.exe)", tail[10]);

  // The programs of the rows with a bad wait run, each started once, their windows hidden.
  std::vector<HWND> windows;
  for (const char* sub : {"a", "c", "b"}) {
    std::vector<Record> r = Records(run.records(sub));
    ASSERT_EQ(1u, OfKind(r, "start").size()) << sub << ": " << run.records(sub);
    ASSERT_EQ(1u, OfKind(r, "hidden").size()) << sub << ": " << run.records(sub);
    EXPECT_TRUE(run.startedPrograms(sub).at(0).running()) << sub;
    windows.push_back(OfKind(r, "window")[0].hwnd());
  }
  std::vector<Record> b = Records(run.records("b"));
  EXPECT_GE(OfKind(b, "hidden")[0].tick(), OfKind(b, "window")[0].tick());

  // Each window went to its own row; the rows with a bad wait show the text to mend.
  HWND lv = windriver::ChildByClass(main, "SysListView32");
  auto handle = [](HWND w) { return std::to_string(reinterpret_cast<ULONG_PTR>(w)); };
  EXPECT_EQ((std::vector<std::vector<std::string>>{{"first", "bad wait \"abc\"", handle(windows[0])},
                                                   {"ghost", "failed", "0"},
                                                   {"zero", "bad wait \"0\"", handle(windows[1])},
                                                   {"late", "ready", handle(windows[2])}}),
            windriver::ListViewRows(lv, 3));
}
