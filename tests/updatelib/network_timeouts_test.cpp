// The time-outs an operator may set in kv_update.ini: what counts as a value.
#include <gtest/gtest.h>

#include "files.h"
#include "network_timeouts.h"
#include "tempdir.h"

namespace {

const DWORD kDefault = 30000;

TEST(NetworkTimeouts, OnlyAWholeNumberFromOneSecondToTenMinutesCounts) {
  const struct {
    const char* text;
    DWORD milliseconds;
  } cases[] = {
      {"1000", 1000},
      {"600000", 600000},
      {" 2500\t", 2500},
      {"0030000", 30000},
      {"999", kDefault},
      {"600001", kDefault},
      {"1", kDefault},
      {"0", kDefault},
      {"4294967295", kDefault},
      {"4294967296", kDefault},
      {"99999999999999999999", kDefault},
      {"-5000", kDefault},
      {"+5000", kDefault},
      {"", kDefault},
      {"abc", kDefault},
      {"5000ms", kDefault},
      {"1500.5", kDefault},
      {"5000 5", kDefault},
  };
  for (const auto& c : cases) EXPECT_EQ(c.milliseconds, TimeoutFromText(c.text, kDefault)) << "'" << c.text << "'";
}

// A value longer than anything usable is refused whole, not cut into a number that looks right: the
// long blank run leaves "5000" and blanks in the room the value is read into.
TEST(NetworkTimeouts, AnOverlongValueGivesTheDefault) {
  testkit::TempDir dir;
  const std::string ini = dir / "kv_update.ini";
  testkit::WriteFile(ini,
                     "[UPDATE_DATA]\r\n"
                     "ConnectTimeoutMs=" +
                         std::string(27, '0') +
                         "5000x\r\n"
                         "SendTimeoutMs=5000" +
                         std::string(100, ' ') +
                         "x\r\n"
                         "ReceiveTimeoutMs=2500\r\n");
  const NetworkTimeouts timeouts = ReadNetworkTimeouts(ini.c_str());
  EXPECT_EQ(kDefault, timeouts.connectMs);
  EXPECT_EQ(kDefault, timeouts.sendMs);
  EXPECT_EQ(2500u, timeouts.receiveMs);
}

}  // namespace
