// A program whose cases all passed but some of which could not run on this machine says so in one last line, which
// ctest takes as "skipped" (KitTesting.cmake): the summary then shows the program as not run instead of passed.
// A program with a failure never prints it, so a failure is never reported as a skip.
#include <gtest/gtest.h>

#include <cstdio>

namespace {

class SkipReport : public ::testing::EmptyTestEventListener {
  void OnTestProgramEnd(const ::testing::UnitTest& unit) override {
    if (!unit.Passed() || unit.skipped_test_count() == 0) return;
    std::printf("KIT-SKIPPED: %d case(s) could not run here; the lines marked [  SKIPPED ] above say why\n",
                unit.skipped_test_count());
    std::fflush(stdout);
  }
};

// Added before main runs, so that every test program has it, whether it brings its own main or not.
const bool kSkipReportAdded = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new SkipReport);
  return true;
}();

}  // namespace
