// Every test program ends with one line that gives its result:
//   KIT-END: passed | KIT-END: skipped <n> | KIT-END: failed
// cmake/wine-run.sh reads it. Under Wine a program ended by another process leaves with exit status 0, so the
// status alone cannot tell a whole run from one cut short: a run without this line is a failure, and a run whose
// cases all passed but some could not run here counts as skipped only through it (the wrapper then prints the line
// ctest takes as "skipped"; the program never prints that itself).
// gtest's result is taken when its last report has been printed; the line is written at the very end of the exit,
// after main has returned and every static destructor and exit handler has run, so that a crash in those (after
// which Wine's debugger may end the process with status 0) leaves the run without it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

char lastWord[64] = "";

class ResultKeeper : public ::testing::EmptyTestEventListener {
  void OnTestProgramEnd(const ::testing::UnitTest& unit) override {
    if (!unit.Passed())
      std::snprintf(lastWord, sizeof lastWord, "KIT-END: failed");
    else if (unit.skipped_test_count() > 0)
      std::snprintf(lastWord, sizeof lastWord, "KIT-END: skipped %d", unit.skipped_test_count());
    else
      std::snprintf(lastWord, sizeof lastWord, "KIT-END: passed");
  }
};

// Added before main runs, so that every test program has it, whether it brings its own main or not.
const bool kResultKeeperAdded = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new ResultKeeper);
  return true;
}();

// A program that leaves without gtest's result (exit() in the middle of a case) says nothing.
void SayLastWord() {
  if (!lastWord[0]) return;
  std::printf("%s\n", lastWord);
  std::fflush(stdout);
}

// Exit handlers run in the reverse order of their registration, and static destructors are registered as their
// objects are made: registered before any other static object of the program is made, this one runs last.
__attribute__((constructor(101))) void RegisterLastWord() { std::atexit(SayLastWord); }

}  // namespace
