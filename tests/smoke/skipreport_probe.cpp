// A test program for the skip report itself: KIT_PROBE_MODE chooses what its cases do.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string Mode() {
  const char* mode = std::getenv("KIT_PROBE_MODE");
  return mode ? mode : "";
}

TEST(Probe, Runs) { SUCCEED(); }

TEST(Probe, CannotRunHere) {
  if (Mode() == "skip" || Mode() == "skip-and-fail") GTEST_SKIP() << "asked to skip";
}

TEST(Probe, Fails) {
  if (Mode() == "skip-and-fail") ADD_FAILURE() << "asked to fail";
}

}  // namespace
