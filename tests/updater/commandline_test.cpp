// The six bracketed fields of drevan's command line, the debugger messages they give, the masking
// of the whole line and the parameter check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commandline.h"

namespace {

// Collect takes only the message text and has no context argument, so the messages it receives are
// gathered in this vector, which Parse empties before each call.
std::vector<std::string> g_messages;
void Collect(const char* message) { g_messages.push_back(message); }

// Pairs the parsed fields with the messages written while parsing them, so a single call gives a
// test both to compare.
struct Parsed {
  CommandLineFields fields;
  std::vector<std::string> messages;
};

// Each call starts from a value-initialised Parsed, so any field the line does not reach compares
// as zero or empty, as the OnlyThreeFieldsLeaveThePortZero row expects for the port.
Parsed Parse(const std::string& line) {
  g_messages.clear();
  Parsed parsed{};
  ParseFields(line.c_str(), parsed.fields, Collect);
  // The messages are copied out because the next Parse clears the shared vector.
  parsed.messages = g_messages;
  return parsed;
}

// One table row: the line to parse, the six values expected from it and the messages in the order
// they are written. Its name becomes the googletest case name, so it may hold only letters, digits
// and underscores.
struct FieldCase {
  const char* name;
  std::string line;
  std::string path;
  int protocol;
  std::string ip;
  int port;
  std::string id;
  std::string pass;
  std::vector<std::string> messages;
};

class CommandLineFieldsTest : public testing::TestWithParam<FieldCase> {};

// Every row keeps each field within its limit, so overlongField is expected false throughout, and
// the message vectors must match in order as well as in content.
TEST_P(CommandLineFieldsTest, StoresFieldsAndWritesTheirMessages) {
  const FieldCase& c = GetParam();
  Parsed p = Parse(c.line);
  EXPECT_EQ(c.path, p.fields.path);
  EXPECT_EQ(c.protocol, p.fields.protocol);
  EXPECT_EQ(c.ip, p.fields.ip);
  EXPECT_EQ(c.port, p.fields.port);
  EXPECT_EQ(c.id, p.fields.id);
  EXPECT_EQ(c.pass, p.fields.pass);
  EXPECT_FALSE(p.fields.overlongField);
  EXPECT_EQ(c.messages, p.messages);
}

// Both reference lines give these six messages; the password appears as asterisks, never as its
// text.
const std::vector<std::string> kAllSix = {
    "PATH : C:\\Game\\main.exe -w 1", "PROTOCOL : 0", "IP : 10.0.0.5", "PORT : 2121", "ID : kit", "PASS : ********"};

// Worked example for StrayCloserShiftsEveryLaterField: the leading '>' closes an empty first
// field, so path is empty and "a.exe" is read as the protocol (0). "1" becomes the IP, and "h" as
// the port reads 0, which protocol 0 turns into 21. "21" and "u" fill ID and PASS, and "p" is
// dropped. In PortKeepsItsLow16Bits, 65557 − 65536 = 21.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineFieldsTest,
    testing::Values(
        FieldCase{"AllSixFields", "<C:\\Game\\main.exe -w 1><0><10.0.0.5><2121><kit><secret>",
                  "C:\\Game\\main.exe -w 1", 0, "10.0.0.5", 2121, "kit", "secret", kAllSix},
        FieldCase{"TextOutsideBracketsIsIgnored",
                  "start \"<C:\\Game\\main.exe -w 1>\" x <0>, <10.0.0.5> 'q' <2121>  <kit> w <secret> tail",
                  "C:\\Game\\main.exe -w 1", 0, "10.0.0.5", 2121, "kit", "secret", kAllSix},
        FieldCase{"InnerOpenerIsDroppedAndDoesNotRestartTheField",
                  "<ga<me.exe><0><h<ost><21><u><p>",
                  "game.exe",
                  0,
                  "host",
                  21,
                  "u",
                  "p",
                  {"PATH : game.exe", "PROTOCOL : 0", "IP : host", "PORT : 21", "ID : u", "PASS : ********"}},
        FieldCase{"StrayCloserShiftsEveryLaterField",
                  "><a.exe><1><h><21><u><p>",
                  "",
                  0,
                  "1",
                  21,
                  "21",
                  "u",
                  {"PATH : ", "PROTOCOL : 0", "IP : 1", "PORT : 21", "ID : 21", "PASS : ********"}},
        FieldCase{"CloserWithoutOpenerClosesAnEmptyField",
                  "<a.exe>><h><80>",
                  "a.exe",
                  0,
                  "h",
                  80,
                  "",
                  "",
                  {"PATH : a.exe", "PROTOCOL : 0", "IP : h", "PORT : 80"}},
        FieldCase{"OnlyThreeFieldsLeaveThePortZero",
                  "<a.exe><1><h>",
                  "a.exe",
                  1,
                  "h",
                  0,
                  "",
                  "",
                  {"PATH : a.exe", "PROTOCOL : 1", "IP : h"}},
        FieldCase{"PortZeroBecomesTheFtpDefault",
                  "<a><0><h><0><u><p>",
                  "a",
                  0,
                  "h",
                  21,
                  "u",
                  "p",
                  {"PATH : a", "PROTOCOL : 0", "IP : h", "PORT : 21", "ID : u", "PASS : ********"}},
        FieldCase{"EmptyPortBecomesTheHttpDefault",
                  "<a><1><h><><u><p>",
                  "a",
                  1,
                  "h",
                  80,
                  "u",
                  "p",
                  {"PATH : a", "PROTOCOL : 1", "IP : h", "PORT : 80", "ID : u", "PASS : ********"}},
        FieldCase{"PortKeepsItsLow16Bits",
                  "<a><0><h><65557><u><p>",
                  "a",
                  0,
                  "h",
                  21,
                  "u",
                  "p",
                  {"PATH : a", "PROTOCOL : 0", "IP : h", "PORT : 21", "ID : u", "PASS : ********"}},
        FieldCase{"PortZeroWithAnUnknownProtocolStaysZero",
                  "<a><7><h><0><u><p>",
                  "a",
                  7,
                  "h",
                  0,
                  "u",
                  "p",
                  {"PATH : a", "PROTOCOL : 7", "IP : h", "PORT : 0", "ID : u", "PASS : ********"}},
        FieldCase{"ProtocolThatIsNoNumberReadsZero",
                  "<a><http><h><><u><p>",
                  "a",
                  0,
                  "h",
                  21,
                  "u",
                  "p",
                  {"PATH : a", "PROTOCOL : 0", "IP : h", "PORT : 21", "ID : u", "PASS : ********"}},
        FieldCase{"NumbersTakeBlanksSignsAndStopAtOtherText",
                  "<a>< -1x><h>< +8080port><u><p>",
                  "a",
                  -1,
                  "h",
                  8080,
                  "u",
                  "p",
                  {"PATH : a", "PROTOCOL : -1", "IP : h", "PORT : 8080", "ID : u", "PASS : ********"}},
        FieldCase{"BlanksInsideAFieldAreKept",
                  "<\"C:\\Program Files\\x.exe\" a  b>< 1 ><h><><user name><p w>",
                  "\"C:\\Program Files\\x.exe\" a  b",
                  1,
                  "h",
                  80,
                  "user name",
                  "p w",
                  {"PATH : \"C:\\Program Files\\x.exe\" a  b", "PROTOCOL : 1", "IP : h", "PORT : 80", "ID : user name",
                   "PASS : ********"}},
        FieldCase{
            "TextAfterTheLastCloserIsDropped", "<a><0><host", "a", 0, "", 0, "", "", {"PATH : a", "PROTOCOL : 0"}},
        FieldCase{"FieldsAfterTheSixthStoreNothing",
                  "<a><0><h><1><u><p><extra><more>",
                  "a",
                  0,
                  "h",
                  1,
                  "u",
                  "p",
                  {"PATH : a", "PROTOCOL : 0", "IP : h", "PORT : 1", "ID : u", "PASS : ********"}},
        FieldCase{"EmptyCommandLine", "", "", 0, "", 0, "", "", {}}),
    [](const testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

// messages[5] is the PASS line. An empty password and one longer than eight characters both come
// out as exactly eight asterisks, while the stored value stays whole.
TEST(CommandLineFields, PasswordOfAnyLengthShowsAsEightAsterisks) {
  for (const char* pass : {"", "x", "a much longer password than eight"}) {
    Parsed p = Parse(std::string("<a><0><h><21><u><") + pass + ">");
    ASSERT_EQ(6u, p.messages.size());
    EXPECT_EQ("PASS : ********", p.messages[5]);
    EXPECT_EQ(pass, std::string(p.fields.pass));
  }
}

// Each length is one character short of what the next test refuses (260 for the path, 64 for the
// others). At these lengths the value is kept whole and the check passes.
TEST(CommandLineFields, FieldsAtTheirLimitAreStoredWhole) {
  std::string path(259, 'p'), host(63, 'h'), user(63, 'u'), pass(63, 's');
  Parsed p = Parse("<" + path + "><0><" + host + "><21><" + user + "><" + pass + ">");
  EXPECT_FALSE(p.fields.overlongField);
  EXPECT_EQ(path, p.fields.path);
  EXPECT_EQ(host, p.fields.ip);
  EXPECT_EQ(user, p.fields.id);
  EXPECT_EQ(pass, p.fields.pass);
  EXPECT_EQ(ParametersUsable, CheckFields(p.fields));
}

// Each case makes one field a single character too long and fills it with a letter that the rest
// of the line does not repeat.
TEST(CommandLineFields, AFieldOverItsLimitIsAParameterErrorNotACutValue) {
  struct Case {
    const char* field;
    char filler;
    std::string line;
  } cases[] = {
      {"path", 'p', "<" + std::string(260, 'p') + "><0><h><21><u><s>"},
      {"address", 'h', "<a><0><" + std::string(64, 'h') + "><21><u><s>"},
      {"user", 'u', "<a><0><h><21><" + std::string(64, 'u') + "><s>"},
      {"password", 's', "<a><0><h><21><u><" + std::string(64, 's') + ">"},
  };
  // SCOPED_TRACE names the field, so a failure shows which of the four cases broke.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    Parsed p = Parse(c.line);
    EXPECT_EQ(ParameterFieldTooLong, CheckFields(p.fields));
    // Nothing of the refused value is kept or echoed.
    const std::string run(60, c.filler);
    // The run of 60 filler characters is shorter than any prefix the field's buffer could hold, so
    // a value cut to the limit would still contain it and be caught here.
    for (const char* stored : {p.fields.path, p.fields.ip, p.fields.id, p.fields.pass})
      EXPECT_EQ(std::string::npos, std::string(stored).find(run));
    for (const std::string& m : p.messages) EXPECT_EQ(std::string::npos, m.find(run)) << m;
  }
  // An over-long path is refused as wrong, not reported as missing.
  EXPECT_EQ(ParameterFieldTooLong, CheckFields(Parse("<" + std::string(300, 'p') + "><0><h>").fields));
}

// Text after the fifth '>' is replaced by eight asterisks, but only if something follows it; a
// single trailing blank is enough. A stray leading '>' counts as a closer, so in that case the
// fifth closer comes right after "21" and "<kit>" is hidden too.
TEST(CommandLineMasking, ShowsTheLineUpToTheFifthCloserOnly) {
  struct Case {
    std::string line, shown;
  } cases[] = {
      {"<a.exe><0><h><21><kit><secret>", "<a.exe><0><h><21><kit>********"},
      {"<a.exe><0><h><21><kit>", "<a.exe><0><h><21><kit>"},
      {"<a.exe><0><h><21><kit> ", "<a.exe><0><h><21><kit>********"},
      {"<a.exe><0><h>", "<a.exe><0><h>"},
      {"><a.exe><0><h><21><kit><secret>", "><a.exe><0><h><21>********"},
      {"", ""},
  };
  // The input line is streamed on failure, so it is clear which case broke.
  for (const Case& c : cases) EXPECT_EQ(c.shown, MaskedCommandLine(c.line.c_str())) << c.line;
}

// Leading blanks and one sign are accepted, but the sign must touch the digits ("- 5" reads 0).
// Reading stops at the first non-digit. 4294967297 is 2^32 + 1 and reads 1, so the value wraps
// modulo 2^32.
TEST(CommandLineNumbers, ReadDecimal) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {{"21", 21}, {"", 0},    {"abc", 0},   {"  \t42x", 42},   {"-1", -1},   {"+7", 7},
               {"+", 0},   {"- 5", 0}, {"0021", 21}, {"4294967297", 1}, {"12 34", 12}};
  for (const Case& c : cases) EXPECT_EQ(c.value, ReadDecimal(c.text)) << '"' << c.text << '"';
}

// Path is checked before the IP, so "<><0><>" reports the path. Only protocols 0 and 1 pass, and
// "x" passes because it reads as 0. Missing port, ID and password fields are not treated as
// problems.
TEST(ParameterCheck, ReportsTheFirstProblemInCheckingOrder) {
  struct Case {
    std::string line;
    ParameterProblem problem;
  } cases[] = {
      {"<a.exe><0><h>", ParametersUsable},
      {"<a.exe><1><h><8080><u><p>", ParametersUsable},
      {"<><0><h>", ParameterPathMissing},
      {"<><0><>", ParameterPathMissing},
      {"<a.exe><0><>", ParameterIpMissing},
      {"<a.exe><2><h>", ParameterBadProtocol},
      {"<a.exe><-1><h>", ParameterBadProtocol},
      {"<a.exe><x><h>", ParametersUsable},
      {"", ParameterPathMissing},
  };
  // Each case parses its line afresh before the check, so an empty line reports the missing path.
  for (const Case& c : cases) EXPECT_EQ(c.problem, CheckFields(Parse(c.line).fields)) << c.line;
}

}  // namespace
