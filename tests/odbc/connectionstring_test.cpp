// The driver connection string: no value can end its attribute early or add attributes.
#include <gtest/gtest.h>

#include "connectionstring.h"

namespace {

// One input of attribute pairs and the exact string expected from it; what names the case in a
// failure message.
struct Case {
  const char* what;
  odbc::ConnectionAttributes attributes;
  const char* expected;
};

TEST(DriverConnectionString, QuotesOnlyWhatCouldEscape) {
  // Braces go round a value holding a semicolon, a brace or blanks such as " sa ", and each
  // closing brace inside is doubled: "{}" gives "{" + "{" + "}}" + "}" = "{{}}}".
  const Case cases[] = {
      {"plain values stay bare",
       {{"DRIVER", "SQL Server"}, {"SERVER", "(local)"}, {"DATABASE", "Meridal"}},
       "DRIVER={SQL Server};SERVER=(local);DATABASE=Meridal"},
      {"a semicolon cannot start a new attribute", {{"PWD", "x;UID=sa"}}, "PWD={x;UID=sa}"},
      {"a closing brace is doubled", {{"PWD", "a}b"}}, "PWD={a}}b}"},
      {"an opening brace is quoted", {{"PWD", "{ab"}}, "PWD={{ab}"},
      {"a value that is only a brace pair", {{"PWD", "{}"}}, "PWD={{}}}"},
      {"a blank is kept inside braces", {{"UID", " sa "}}, "UID={ sa }"},
      {"an empty value", {{"UID", ""}, {"PWD", ""}}, "UID=;PWD="},
      {"an equals sign needs nothing", {{"PWD", "a=b"}}, "PWD=a=b"},
  };
  // EXPECT_EQ rather than ASSERT, so every case runs after a mismatch, and each failure names its
  // case.
  for (const Case& c : cases) EXPECT_EQ(c.expected, odbc::DriverConnectionString(c.attributes)) << c.what;
}

}  // namespace
