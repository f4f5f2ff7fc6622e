// The time-outs an operator may set in kv_update.ini: what counts as a value.
#include <gtest/gtest.h>

#include "network_timeouts.h"

namespace {

TEST(NetworkTimeouts, OnlyAWholeNumberOfMillisecondsAboveZeroCounts) {
  const DWORD fallback = 30000;
  const struct {
    const char* text;
    DWORD milliseconds;
  } cases[] = {
      {"500", 500},      {" 2500\t", 2500},        {"4294967295", 4294967295u},
      {"", fallback},    {"0", fallback},          {"-5", fallback},
      {"+5", fallback},  {"12ms", fallback},       {"1.5", fallback},
      {"abc", fallback}, {"4294967296", fallback}, {"99999999999999999999", fallback},
      {"5 5", fallback},
  };
  for (const auto& c : cases) EXPECT_EQ(c.milliseconds, TimeoutFromText(c.text, fallback)) << "'" << c.text << "'";
}

TEST(NetworkTimeouts, AnFtpLoginGetsTheConnectAndReceiveTimeoutsTogether) {
  EXPECT_EQ(800u, LoginBoundMs({300, 100, 500}));
  EXPECT_EQ(INFINITE - 1, LoginBoundMs({4000000000u, 1, 4000000000u})) << "never without end";
}

}  // namespace
