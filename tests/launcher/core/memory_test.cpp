// Memory gauge figures and the memory-pressure run's filling rule.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "files.h"
#include "memorypressure.h"
#include "memorystatus.h"

namespace {

TEST(MemoryFigures, BytesBecomeKibRoundedHalfToEven) {
  const struct {
    std::uint64_t bytes;
    std::int64_t kib;
  } cases[] = {
      {0, 0},
      {511, 0},
      {512, 0},  // half, even neighbour 0
      {513, 1},
      {1536, 2},  // 1.5 -> 2
      {2560, 2},  // 2.5 -> 2
      {2147483648ull, 2097152},
      {1073742336ull, 1048576},    // 1024 * 1,048,576.5
      {1073743360ull, 1048578},    // 1,048,577.5 -> 1,048,578
      {17179869184ull, 16777216},  // 16 GB: beyond what a 32-bit count holds
  };
  for (const auto& c : cases) EXPECT_EQ(BytesToKib(c.bytes), c.kib) << c.bytes;
}

// Wine takes its figures from the Linux kernel, so /proc/meminfo is a second opinion on the gauge.
std::int64_t MemTotalKibFromKernel() {
  std::istringstream lines(testkit::ReadFile("Z:\\proc\\meminfo"));
  std::string key;
  std::int64_t value = 0;
  while (lines >> key >> value) {
    if (key == "MemTotal:") return value;
    lines.ignore(1 << 20, '\n');
  }
  return 0;
}

TEST(MemoryFigures, PhysicalTotalMatchesTheMachineAlsoAboveFourGigabytes) {
  MemoryKib figures;
  ASSERT_TRUE(ReadMemoryKib(figures));
  const std::int64_t kernel = MemTotalKibFromKernel();
  ASSERT_GT(kernel, 0);
  EXPECT_NEAR(static_cast<double>(figures.physicalTotal), static_cast<double>(kernel), kernel * 0.02);
  EXPECT_GT(figures.physicalFree, 0);
  EXPECT_LE(figures.physicalFree, figures.physicalTotal);
  EXPECT_LE(figures.pageFileFree, figures.pageFileTotal);
}

TEST(MemoryPressure, FillsElementKWithKPlusOneAndLeavesTheLastElement) {
  std::vector<std::int64_t> work(1001, 0);
  int checks = 0;
  const std::size_t written = FillWorkArray(work.data(), work.size(), [&] {
    ++checks;
    return false;
  });
  EXPECT_EQ(written, 1000u);
  for (std::size_t k = 0; k < 1000; ++k) ASSERT_EQ(work[k], static_cast<std::int64_t>(k + 1)) << k;
  EXPECT_EQ(work[1000], 0);
  EXPECT_EQ(checks, 10);  // once per hundred: after elements 99, 199, ..., 999
}

TEST(MemoryPressure, StopsAtTheFirstHundredAfterTheDeadline) {
  std::vector<std::int64_t> work(10001, 0);
  int checks = 0;
  const std::size_t written = FillWorkArray(work.data(), work.size(), [&] { return ++checks == 3; });
  EXPECT_EQ(written, 300u);
  EXPECT_EQ(work[299], 300);
  EXPECT_EQ(work[300], 0);
}

TEST(MemoryPressure, RunReportsSuccessOrARefusedClaim) {
  int succeeded = 0;
  EXPECT_TRUE(PressureRun([&] { ++succeeded; }, 100001, 50112000));
  EXPECT_EQ(succeeded, 1);
  // A claim no machine grants: the run fails without a success report.
  EXPECT_FALSE(PressureRun([&] { ++succeeded; }, SIZE_MAX / 16, 50112000));
  EXPECT_EQ(succeeded, 1);
}

TEST(MemoryPressure, FullRunEndsWithinItsDeadline) {
  // The claim itself is not bounded by the deadline: on a loaded machine zeroing 400 MB can take seconds, so the
  // bound is what the same claim takes here, now (twice, since the load comes and goes), plus the filling time.
  ULONGLONG claimMs = GetTickCount64();
  {
    std::unique_ptr<std::int64_t[]> work(new std::int64_t[kFreeAllElements]());
    volatile std::int64_t last = work[kFreeAllElements - 1];
    (void)last;
    claimMs = GetTickCount64() - claimMs;
  }
  const ULONGLONG begin = GetTickCount64();
  bool reported = false;
  EXPECT_TRUE(PressureRun([&] { reported = true; }));
  EXPECT_TRUE(reported);
  // About five seconds of filling (less on a fast machine), never much more.
  EXPECT_LT(GetTickCount64() - begin, kFreeAllTicks / 10000 + 2 * claimMs + 4000u)
      << "the claim took " << claimMs << " ms";
}

}  // namespace
