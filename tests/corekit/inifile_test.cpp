/*
 * Tests corekit::IniFile against files written either by the Windows profile API or by hand. The
 * tests cover integer and boolean parsing, write/read round trips, key order within a section, the
 * cap on value length, the error a refused write raises, and whether a whole-section read matches
 * a key-by-key read. The last test covers StrToInt and StrToIntDef. Each test works inside its own
 * TempDir. Section names are often passed in a letter case other than the stored one, which shows
 * that lookup ignores case.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "files.h"
#include "inifile.h"
#include "convert.h"
#include "coreerror.h"
#include "tempdir.h"

namespace {

// One row of the integer table: the text stored under a key, the default handed to ReadInteger,
// and the value that must come back.
struct IntCase {
  const char* stored;  // nullptr: key missing
  int32_t def;
  int32_t expected;
};

// Hex is accepted after 0x, 0X or $, and "$FFFFFFFF" wraps to -1 in 32 bits. "2147483648" is one
// past INT32_MAX, so the default 5 comes back. Trailing letters, a bare prefix or a decimal point
// also give the default.
TEST(IniFile, IntegersReadAsDecimalOrHexElseTheDefault) {
  testkit::TempDir dir;
  std::string path = dir / "rules.ini";
  const IntCase cases[] = {
      {"20", 7, 20},
      {"-5", 7, -5},
      {"+12", 7, 12},
      {"0x10", 7, 16},
      {"0X1f", 7, 31},
      {"$1F", 7, 31},
      {"$FFFFFFFF", 7, -1},
      {"abc", 300, 300},
      {"", 20, 20},
      {"12abc", 20, 20},
      {"0x", 20, 20},
      {"$", 20, 20},
      {"2147483647", 0, 2147483647},
      {"2147483648", 5, 5},
      {"-2147483648", 0, INT32_MIN},
      {"1.5", 9, 9},
      {nullptr, 20, 20},
  };
  // Key names k0, k1, ... follow the table index, so the read loop below finds each case's key
  // again. The nullptr case writes nothing, which leaves its key missing.
  int n = 0;
  for (const auto& c : cases) {
    std::string key = "k" + std::to_string(n++);
    if (c.stored) WritePrivateProfileStringA("main", key.c_str(), c.stored, path.c_str());
  }
  // A call with all three string arguments null flushes the system's cached copy of the file, so
  // IniFile reads what was just written.
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, path.c_str());
  // The keys were written under "main" and are read under "MAIN", so every case also checks that
  // section lookup ignores case.
  corekit::IniFile ini(path);
  n = 0;
  for (const auto& c : cases) {
    std::string key = "k" + std::to_string(n++);
    EXPECT_EQ(ini.ReadInteger("MAIN", key, c.def), c.expected) << "stored " << (c.stored ? c.stored : "(none)");
  }
}

// ReadBool goes through integer parsing. "$0" is hex zero, so it reads false even with a true
// default, and "yes" is no number, so either default comes back unchanged.
TEST(IniFile, BooleansAreIntegersWhereNonZeroIsTrue) {
  testkit::TempDir dir;
  std::string path = dir / "bool.ini";
  testkit::WriteFile(path, "[AutoReset]\r\nPK0=0\r\nPK2=2\r\nPKyes=yes\r\nPKhex=$0\r\n");
  corekit::IniFile ini(path);
  EXPECT_FALSE(ini.ReadBool("autoreset", "PK0", true));
  EXPECT_TRUE(ini.ReadBool("autoreset", "PK2", false));
  // A word is no number: the default decides.
  EXPECT_TRUE(ini.ReadBool("autoreset", "PKyes", true));
  EXPECT_FALSE(ini.ReadBool("autoreset", "PKyes", false));
  EXPECT_FALSE(ini.ReadBool("autoreset", "PKhex", true));
  EXPECT_TRUE(ini.ReadBool("autoreset", "missing", true));
  EXPECT_FALSE(ini.ReadBool("nosection", "PK", false));
}

// Keys must come back in the order they were written (v0v, v2v, v1v), not sorted. A value that
// holds '=' is kept whole after the first '='.
TEST(IniFile, WritesReadBackAndSectionsKeepFileOrder) {
  testkit::TempDir dir;
  std::string path = dir / "StartUp.ini";
  corekit::IniFile ini(path);
  ini.WriteString("captions", "v0v", "Login");
  ini.WriteString("captions", "v2v", "Game");
  ini.WriteString("captions", "v1v", "nav=1 v=x");
  ini.WriteBool("main", "enableautorestart", true);
  ini.WriteInteger("main", "restartinterval", 20);
  ini.WriteString("main", "ipadd", "");
  ini.UpdateFile();

  corekit::StringList keys, lines;
  ini.ReadSection("Captions", keys);
  ASSERT_EQ(keys.Count(), 3);
  EXPECT_EQ(keys[0], "v0v");
  EXPECT_EQ(keys[1], "v2v");
  EXPECT_EQ(keys[2], "v1v");
  ini.ReadSectionValues("CAPTIONS", lines);
  EXPECT_EQ(lines[2], "v1v=nav=1 v=x");
  // An empty stored value reads back as empty rather than as the default "x".
  EXPECT_EQ(ini.ReadString("main", "ipadd", "x"), "");
  EXPECT_EQ(ini.ReadString("main", "nokey", "dflt"), "dflt");
  // UpdateFile has run, so the text on disk must already show the bool written as 1 and the
  // integer in decimal.
  std::string text = testkit::ReadFile(path);
  EXPECT_NE(text.find("enableautorestart=1"), std::string::npos) << text;
  EXPECT_NE(text.find("restartinterval=20"), std::string::npos) << text;

  // Erasing one section leaves the others in place.
  ini.EraseSection("captions");
  ini.ReadSection("captions", keys);
  EXPECT_EQ(keys.Count(), 0);
  EXPECT_TRUE(ini.SectionExists("main"));
}

TEST(IniFile, ValuesArriveUpTo2047Characters) {
  testkit::TempDir dir;
  std::string path = dir / "long.ini";
  corekit::IniFile ini(path);
  // 3000 characters go in and 2047 come out, so a read truncates rather than failing.
  ini.WriteString("s", "k", std::string(3000, 'a'));
  EXPECT_EQ(ini.ReadString("s", "k", "").size(), 2047u);
}

TEST(IniFile, RefusedWriteRaisesUnableToWriteWithThePath) {
  testkit::TempDir dir;
  // A folder where the file should be: the system refuses the write even to root.
  std::string path = dir / "StartUp.ini";
  // A directory at the file's path makes every write method below fail. Each one must throw
  // corekit::Error with the path as given.
  ASSERT_TRUE(CreateDirectoryA(path.c_str(), nullptr));
  corekit::IniFile ini(path);
  try {
    ini.WriteString("main", "ipadd", "10.0.0.1");
    FAIL() << "the write did not fail";
  } catch (const corekit::Error& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
  }
  EXPECT_THROW(ini.WriteInteger("main", "restartinterval", 5), corekit::Error);
  EXPECT_THROW(ini.WriteBool("main", "enableautorestart", true), corekit::Error);
  try {
    ini.WriteSection("captions", {{"v0v", "a"}});
    FAIL() << "the section write did not fail";
  } catch (const corekit::Error& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
  }

  // A relative path in a folder that does not exist is reported as given.
  char old[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, old);
  // The current directory moves into the temporary folder, where "Data" does not exist. The
  // message must keep the relative path text rather than a resolved one.
  SetCurrentDirectoryA(dir.path().c_str());
  corekit::IniFile cfg(".\\Data\\Config.cfg");
  std::string message;
  try {
    cfg.WriteString("AutoReset", "level", "300");
  } catch (const corekit::Error& e) {
    message = e.what();
  }
  // The old directory is restored before the assertion, so the process is no longer inside the
  // temporary folder when that folder is removed.
  SetCurrentDirectoryA(old);
  EXPECT_EQ(message, "Unable to write to .\\Data\\Config.cfg");
}

// What a read name by name gives: the listed key names, each with the value read by that name.
std::vector<std::string> ReadByName(const std::string& path, const std::string& section) {
  // Builds the expected lines: the names ReadSection lists, each joined to what ReadString returns
  // for that name. For a repeated key, every line carries the value ReadString returns for that
  // name.
  corekit::IniFile ini(path);
  corekit::StringList keys;
  ini.ReadSection(section, keys);
  std::vector<std::string> lines;
  for (const std::string& key : keys) lines.push_back(key + "=" + ini.ReadString(section, key, ""));
  return lines;
}

// The section is read whole where that gives the same lines as a read name by name, and name by name elsewhere:
// whatever a hand-edited file holds, the lines are those.
TEST(IniFile, SectionValuesAreTheLinesOfAReadNameByName) {
  // 3000 keys force the key list to grow beyond its first size.
  std::string manyKeys;  // more key names than their list has room for at first
  for (int i = 0; i < 3000; ++i) manyKeys += "v" + std::to_string(i) + "v=row " + std::to_string(i) + "\r\n";
  struct Case {
    const char* what;
    std::string section;
  } cases[] = {
      {"the launcher's own keys", "v0v=a\r\nv1v=\r\nv2v=nav=1 v=2\r\nv3v=x=y\r\n"},
      {"a repeated key", "v0v=first\r\nv1v=b\r\nv0v=second\r\n"},
      {"a key repeated in other letter case", "v0v=first\r\nV0V=second\r\n"},
      {"a line without a key", "v0v=a\r\nno equals sign\r\nv1v=b\r\n"},
      {"a comment", "v0v=a\r\n; v1v=commented\r\nv1v=b\r\n"},
      {"an empty key name", "v0v=a\r\n=no name\r\nv1v=b\r\n"},
      {"quoted values", "v0v=\"double\"\r\nv1v='single'\r\nv2v=\"open\r\nv3v=close\"\r\n"},
      {"blanks around names and values", "v0v = a \r\n  v1v=\tb\r\n"},
      {"a value longer than a read delivers", "v0v=" + std::string(3000, 'x') + "\r\nv1v=b\r\n"},
      {"key names beyond A to Z", "v0v=a\r\n\xC4=b\r\n\xE4=c\r\n"},
      {"3,000 keys", manyKeys},
      {"an empty section", ""},
  };
  for (const Case& c : cases) {
    testkit::TempDir dir;
    const std::string path = dir / "StartUp.ini";
    // The cases sit between [first] and [last], which both hold v0v=other, so a read that leaks
    // into a neighbouring section would show "other".
    testkit::WriteFile(path, "[first]\r\nv0v=other\r\n[Paths]\r\n" + c.section + "[last]\r\nv0v=other\r\n");
    corekit::StringList whole;
    corekit::IniFile(path).ReadSectionValues("paths", whole);
    // Duplicates, comments, quotes, blanks, over-long values and non-ASCII names must all give
    // exactly the key-by-key lines.
    EXPECT_EQ(ReadByName(path, "paths"), whole.Items()) << c.what;
  }
  testkit::TempDir dir;
  corekit::StringList none;
  // A file that does not exist yields an empty list, not an error.
  corekit::IniFile(dir / "missing.ini").ReadSectionValues("paths", none);
  EXPECT_EQ(0, none.Count());
}

// StrToInt skips a leading blank and reads $ as hex. Bad or empty text throws an error that quotes
// the input, while StrToIntDef returns the default instead.
TEST(Convert, StrToIntRaisesTheConversionMessage) {
  EXPECT_EQ(corekit::StrToInt("$20"), 32);
  EXPECT_EQ(corekit::StrToInt(" 15"), 15);
  try {
    corekit::StrToInt("12x");
    FAIL();
  } catch (const corekit::Error& e) {
    EXPECT_EQ(std::string(e.what()), "'12x' is not a valid integer value");
  }
  EXPECT_THROW(corekit::StrToInt(""), corekit::Error);
  EXPECT_EQ(corekit::StrToIntDef("nope", 500), 500);
}

}  // namespace
