// Data\Config.cfg as the tool reads it and as the options window writes it.
#include <gtest/gtest.h>

#include "coreerror.h"
#include "files.h"
#include "settings.h"
#include "tempdir.h"
#include "uvar.h"

namespace {

// The settings are loaded into the tool's global values (DbDsn, ResetLevel and the rest), which
// the tests then read directly.
void LoadFrom(const std::string& fileText, testkit::TempDir& dir) {
  std::string path = dir / "Config.cfg";
  testkit::WriteFile(path, fileText);
  LoadSettings(path);
}

TEST(Settings, MissingFileGivesTheDefaults) {
  testkit::TempDir dir;
  // Every value away from its default first, so that a load that leaves one alone is seen.
  DbDsn = "x";
  DbUser = "x";
  DbPassword = "x";
  ResetLevel = 17;
  ResetGold = 5000;
  PkReset = false;
  // The folder exists but the file does not: the load must fall back to the defaults instead of
  // failing.
  LoadSettings(dir / "none.cfg");
  EXPECT_EQ("", DbDsn);
  EXPECT_EQ("", DbUser);
  EXPECT_EQ("", DbPassword);
  // Level 300, gold 0 and the player-kill reset on are the defaults a missing file gives.
  EXPECT_EQ(300, ResetLevel);
  EXPECT_EQ(0, ResetGold);
  EXPECT_TRUE(PkReset);
}

TEST(Settings, ReadsEveryKeyWhateverItsLetterCase) {
  testkit::TempDir dir;
  // Section and key names come in any letter case. The password holds ';' and '='; only the first
  // '=' of the line splits key from value, so the value keeps "p;w=d".
  LoadFrom("[MERIDAL]\r\ndsn=GameDb\r\nUSER=sa\r\nPassword=p;w=d\r\n[autoreset]\r\nlevel=250\r\ngold=1000\r\npk=0\r\n",
           dir);
  EXPECT_EQ("GameDb", DbDsn);
  EXPECT_EQ("sa", DbUser);
  EXPECT_EQ("p;w=d", DbPassword);
  EXPECT_EQ(250, ResetLevel);
  EXPECT_EQ(1000, ResetGold);
  EXPECT_FALSE(PkReset);
}

TEST(Settings, NumbersInEveryWrittenFormAndTheirDefaults) {
  struct Case {
    const char* level;
    int32_t want;
  } cases[] = {{"0x1F", 31},   {"0X1f", 31}, {"$1F", 31}, {"-5", -5},  {"400", 400},         {"abc", 300},
               {"12abc", 300}, {"", 300},    {"$", 300},  {"0x", 300}, {"99999999999", 300}, {" 42", 42}};
  for (const Case& c : cases) {
    // A fresh folder for each case, so no case reads the file left by the one before.
    testkit::TempDir dir;
    LoadFrom(std::string("[AutoReset]\r\nLevel=") + c.level + "\r\n", dir);
    EXPECT_EQ(c.want, ResetLevel) << "Level=" << c.level;
  }
}

TEST(Settings, PlayerKillFlagIsAnIntegerWhoseDefaultIsOn) {
  struct Case {
    const char* pk;
    bool want;
  } cases[] = {{"0", false}, {"1", true}, {"2", true}, {"yes", true}, {"$0", false}, {"-1", true}};
  for (const Case& c : cases) {
    testkit::TempDir dir;
    LoadFrom(std::string("[AutoReset]\r\nPK=") + c.pk + "\r\n", dir);
    EXPECT_EQ(c.want, PkReset) << "PK=" << c.pk;
  }
}

TEST(Options, AcceptsOnlyLevelsOneTo350AndMoneyFromZero) {
  struct Case {
    const char* level;
    const char* gold;
    bool accepted;
  } cases[] = {{"1", "0", true},     {"350", "0", true},  {"$20", "5", true}, {"300", "2147483647", true},
               {"0", "0", false},    {"351", "0", false}, {"-5", "0", false}, {"300", "-1", false},
               {"0x15F", "0", false}};
  for (const Case& c : cases) {
    int32_t level = 0, gold = 0;
    EXPECT_EQ(c.accepted ? OptionsCheck::Accepted : OptionsCheck::Rejected, CheckOptions(c.level, c.gold, level, gold))
        << c.level << " / " << c.gold;
  }
}

TEST(Options, TextThatIsNoIntegerBringsTheConversionMessage) {
  int32_t level = 0, gold = 0;
  try {
    CheckOptions("abc", "0", level, gold);
    FAIL() << "no conversion error";
  } catch (const corekit::Error& e) {
    EXPECT_STREQ("'abc' is not a valid integer value", e.what());
  }
  // A gold text that is no integer also throws, not just a bad level.
  EXPECT_THROW(CheckOptions("300", "lots", level, gold), corekit::Error);
}

TEST(Options, WrittenAsTypedAndReadBackWithTheSameValues) {
  testkit::TempDir dir;
  std::string path = dir / "Config.cfg";
  testkit::WriteFile(path, "[Meridal]\r\nDSN=Meridal\r\n[AutoReset]\r\nLevel=300\r\nGold=0\r\nPK=1\r\n");
  // The values are written as typed, so "$20" stays "$20" in the file and reads back as 32. The
  // [Meridal] section written before is kept, as the DSN check shows.
  WriteAutoResetOptions(path, "$20", "1500", false);
  LoadSettings(path);
  EXPECT_EQ(32, ResetLevel);
  EXPECT_EQ(1500, ResetGold);
  EXPECT_FALSE(PkReset);
  EXPECT_EQ("Meridal", DbDsn);
  std::string file = testkit::ReadFile(path);
  EXPECT_NE(std::string::npos, file.find("=$20")) << file;
  EXPECT_NE(std::string::npos, file.find("=1500")) << file;
  EXPECT_NE(std::string::npos, file.find("PK=0")) << file;
}

TEST(Options, AFileThatCannotBeWrittenIsReported) {
  testkit::TempDir dir;
  // The file would go into a subfolder that does not exist, so the write cannot open it.
  std::string path = dir / "Data\\Config.cfg";  // the folder Data does not exist
  try {
    WriteAutoResetOptions(path, "300", "0", true);
    FAIL() << "no error";
  } catch (const corekit::Error& e) {
    EXPECT_EQ("Unable to write to " + path, e.what());
  }
  // A failed write must leave no file behind at that path.
  EXPECT_FALSE(testkit::FileExists(path));
}

}  // namespace
