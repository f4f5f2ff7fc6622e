// Other programs keep writing to the game database while tarnby reads it: no transaction, and so no lock,
// is held across the loads.
#include <windows.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tarnbyrun.h"

namespace {

// Runs tarnby in the folder like RunTarnby, and runs the step on this thread as soon as tarnby's output
// holds the text; the step's run is reported as the text it returns.
struct Meanwhile {
  testkit::RunResult run;
  std::string step;
};
Meanwhile RunTarnbyAndMeanwhile(const std::string& command, const std::string& folder, const std::string& text,
                                const std::function<std::string()>& step) {
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  Meanwhile result;
  if (!CreatePipe(&readEnd, &writeEnd, &sa, 0)) {
    ADD_FAILURE() << "CreatePipe failed";
    return result;
  }
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = writeEnd;
  si.hStdError = writeEnd;
  std::string line = command;
  PROCESS_INFORMATION pi{};
  const bool started =
      CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, folder.c_str(), &si, &pi) != 0;
  CloseHandle(writeEnd);
  if (!started) {
    CloseHandle(readEnd);
    ADD_FAILURE() << "cannot start " << command;
    return result;
  }
  std::mutex mutex;
  std::condition_variable changed;
  bool ended = false;
  std::thread reader([&] {
    char buf[4096];
    DWORD got = 0;
    while (ReadFile(readEnd, buf, sizeof buf, &got, nullptr) && got > 0) {
      std::lock_guard<std::mutex> lock(mutex);
      result.run.output.append(buf, got);
      changed.notify_all();
    }
    std::lock_guard<std::mutex> lock(mutex);
    ended = true;
    changed.notify_all();
  });
  bool seen;
  {
    std::unique_lock<std::mutex> lock(mutex);
    seen = changed.wait_for(lock, std::chrono::seconds(60), [&] {
      return ended || result.run.output.find(text) != std::string::npos;
    }) && !ended;
  }
  if (seen) {
    result.step = step();
  } else {
    ADD_FAILURE() << "tarnby ended without showing \"" << text << "\"";
  }
  if (WaitForSingleObject(pi.hProcess, 120000) == WAIT_TIMEOUT) {
    result.run.timedOut = true;
    TerminateProcess(pi.hProcess, 259);
    WaitForSingleObject(pi.hProcess, 5000);
  }
  reader.join();
  GetExitCodeProcess(pi.hProcess, &result.run.exitCode);
  CloseHandle(readEnd);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return result;
}

TEST_P(TarnbyRun, AnotherProgramWritesWhileTarnbyLoads) {
  const Item x{0, 1, 0x00000102}, y{1, 1, 0x00000102};
  const std::string bob = Image(kInventory, {x}), eve = Image(kInventory, {y});
  db_->AddCharacter("Bob", "acc1", bob);
  db_->AddCharacter("Eve", "acc2", eve);
  // Enough rows that loading them takes a while: the other program's write comes while tarnby loads.
  db_->AddFillerCharacters(50000);
  db_->AddCharacter("Busy", "acc3", Image(kInventory, {}));
  WriteIni(db_->databaseSetting());

  // The game saves a character: one update on a connection of its own, committed at once.
  const Meanwhile result = RunTarnbyAndMeanwhile(TarnbyCommand(), dir_.path(), "getting inventories...", [&] {
    try {
      db_->Exec("UPDATE character SET AccountID = 'acc4' WHERE Name = 'Busy'");
      return std::string("written");
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
  });
  EXPECT_EQ("written", result.step);
  ASSERT_FALSE(result.run.timedOut);
  EXPECT_EQ(0u, result.run.exitCode) << result.run.output;
  // The game's write came first; tarnby's two wipes followed.
  std::vector<std::string> written;
  for (const GameDb::Write& w : db_->Audit()) written.push_back(w.key);
  EXPECT_EQ((std::vector<std::string>{"Busy", "Bob", "Eve"}), written);
  EXPECT_TRUE(Wiped(bob, 0) == db_->Inventory("Bob"));
  EXPECT_TRUE(Wiped(eve, 1) == db_->Inventory("Eve"));
}

}  // namespace
