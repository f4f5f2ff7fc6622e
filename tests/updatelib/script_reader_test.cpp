// The script reader, version texts, the table of newer versions and the local path rules: plain code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files.h"
#include "local_paths.h"
#include "script_reader.h"
#include "tempdir.h"
#include "version_table.h"
#include "version_text.h"

namespace {

// Pairs a token kind with its text; == and << let gtest compare token lists and print any
// mismatch.
struct Token {
  int kind;
  std::string text;
  bool operator==(const Token& o) const { return kind == o.kind && text == o.text; }
};

std::ostream& operator<<(std::ostream& out, const Token& t) { return out << t.kind << ":'" << t.text << "'"; }

// Every token of a script, the end included once.
std::vector<Token> Tokens(const std::string& script) {
  testkit::TempDir dir;
  testkit::WriteFile(dir / "s.dat", script);
  // The reader keeps its state in globals (g_szScriptToken, g_fScriptNumber), so only one script
  // is open at a time and each OpenScript is paired with CloseScript.
  EXPECT_TRUE(OpenScript((dir / "s.dat").c_str()));
  std::vector<Token> out;
  // The 1000-token cap ends the loop even if the end token never comes.
  for (int i = 0; i < 1000; ++i) {
    int kind = ReadScriptToken();
    out.push_back({kind, g_szScriptToken});
    if (kind == TOKEN_END) break;
  }
  EXPECT_EQ(TOKEN_END, ReadScriptToken()) << "the end stays the end";
  CloseScript();
  return out;
}

// End, number and invalid tokens are expected with empty text, so the reader leaves the text empty
// for them.
const Token End{TOKEN_END, ""};
Token Text(const std::string& t) { return {TOKEN_TEXT, t}; }
const Token Number{TOKEN_NUMBER, ""};
const Token Invalid{TOKEN_INVALID, ""};

struct ReaderCase {
  const char* name;
  std::string script;
  std::vector<Token> tokens;
};

TEST(ScriptReader, ReadsTheTokenSyntax) {
  // As the cases show, a number token runs up to the next blank, swallowing a following "-x" or
  // "//", whereas a word stops at the first character that is not a letter, digit, dot or
  // underscore.
  const std::vector<ReaderCase> cases = {
      {"empty", "", {End}},
      {"comments only", "// one\r\n  // two", {End}},
      {"quoted texts keep blanks and line breaks",
       "\"1.00.01\" \"a b\r\nc\"",
       {Text("1.00.01"), Text("a b\r\nc"), End}},
      {"hash text", "#x y# z", {{TOKEN_HASH, "x y"}, Text("z"), End}},
      {"bare word takes letters digits dot underscore", "app_2.exe-x", {Text("app_2.exe"), Number, End}},
      {"unquoted version is a number", "1.00.02 abc", {Number, Text("abc"), End}},
      {"comment right after a word", "abc//x\r\nd", {Text("abc"), Text("d"), End}},
      {"a number eats the slash of a comment", "12//x", {Number, Text("x"), End}},
      {"lone slash is dropped", "/ a /b", {Text("a"), Text("b"), End}},
      {"lone slash at the end", "a /", {Text("a"), Invalid, End}},
      {"punctuation",
       ", ; { } ?",
       {{TOKEN_COMMA, ""}, {TOKEN_SEMICOLON, ""}, {TOKEN_LBRACE, ""}, {TOKEN_RBRACE, ""}, Invalid, End}},
      {"unclosed quote runs to the end", "\"abc def", {Text("abc def"), End}},
      {"high bytes cannot start a word",
       "\xB0\xA1z \"\xB0\xA1\"",
       {Invalid, Invalid, Text("z"), Text("\xB0\xA1"), End}},
      {"a control-Z byte does not end the file", "a \x1A b", {Text("a"), Invalid, Text("b"), End}},
      {"comment without a line break ends the file", "a // tail", {Text("a"), End}},
  };
  for (const ReaderCase& c : cases) EXPECT_EQ(c.tokens, Tokens(c.script)) << c.name;
}

TEST(ScriptReader, NumbersReadTheLongestLeadingNumber) {
  const std::vector<std::pair<std::string, float>> cases = {
      {"12 ", 12.0f}, {"1.2.3 ", 1.2f}, {"- ", 0.0f}, {"-3.5-1 ", -3.5f}, {".5", 0.5f}};
  for (const auto& c : cases) {
    EXPECT_EQ(std::vector<Token>({Number, End}), Tokens(c.first)) << c.first;
    testkit::TempDir dir;
    testkit::WriteFile(dir / "n.dat", c.first);
    ASSERT_TRUE(OpenScript((dir / "n.dat").c_str()));
    ReadScriptToken();
    EXPECT_FLOAT_EQ(c.second, g_fScriptNumber) << c.first;
    CloseScript();
  }
}

TEST(ScriptReader, OverlongTokensKeepTheirBeginning) {
  std::string word(150, 'w');
  std::string quoted = "\"" + std::string(150, 'q') + "\"";
  // 150-character tokens keep their first 99 characters, and the next token is still read whole.
  EXPECT_EQ(std::vector<Token>({Text(std::string(99, 'w')), Text(std::string(99, 'q')), Text("next"), End}),
            Tokens(word + " " + quoted + " next"));
}

TEST(VersionText, ConvertsAndWritesVersions) {
  struct Case {
    const char* text;
    int major, minor, patch;
  };
  // Each dot-separated part reads its leading number, wrapped into a byte: 300 gives 44, -1 gives
  // 255 and 256 gives 0. A part with no leading number gives 0, empty parts are skipped, and any
  // fourth part is ignored.
  const Case cases[] = {{"1.02.03", 1, 2, 3}, {"1.2.3", 1, 2, 3},    {"2", 2, 0, 0},        {"a1.2", 0, 2, 0},
                        {"1.2.3.4", 1, 2, 3}, {"1.300.2", 1, 44, 2}, {"..1..2..", 1, 2, 0}, {"-1.256", 255, 0, 0},
                        {"", 0, 0, 0},        {"0.0.0", 0, 0, 0},    {"beta", 0, 0, 0},     {" 7. +8", 7, 8, 0}};
  for (const Case& c : cases) {
    UPDATE_VERSION_STRUCT v = ParseVersionText(c.text);
    EXPECT_EQ(c.major, v.byMajor) << c.text;
    EXPECT_EQ(c.minor, v.byMinor) << c.text;
    EXPECT_EQ(c.patch, v.byPatch) << c.text;
    EXPECT_EQ(static_cast<DWORD>(c.major * 65536 + c.minor * 256 + c.patch), v.dwPackedVersion) << c.text;
  }
  char text[32];
  // Minor and patch are padded to two digits, while wider values are written as they are.
  FormatVersionText(ParseVersionText("1.2.3"), text, sizeof text);
  EXPECT_STREQ("1.02.03", text);
  FormatVersionText(ParseVersionText("10.100.100"), text, sizeof text);
  EXPECT_STREQ("10.100.100", text);
}

// The versions newer than `local` that a version file offers, in file order.
struct Table {
  // CollectNewVersions' answer: 1 when the table holds every newer version, 0 when there are too
  // many.
  int result;
  std::vector<std::string> versions;
};

Table NewVersions(const std::string& local, const std::string& script) {
  testkit::TempDir dir;
  testkit::WriteFile(dir / "kv_version.dat", script);
  EXPECT_TRUE(OpenScript((dir / "kv_version.dat").c_str()));
  // The table is sized to the library's limit, and count receives the number of entries filled.
  std::vector<UPDATE_VERSION_ENTRY_STRUCT> table(UPDATE_MAX_NEW_VERSIONS);
  int count = 0;
  Table out;
  out.result = CollectNewVersions(ParseVersionText(local.c_str()).dwPackedVersion, table.data(),
                                  UPDATE_MAX_NEW_VERSIONS, &count);
  CloseScript();
  for (int i = 0; i < count; ++i) out.versions.push_back(table[i].szVersion);
  return out;
}

std::string ManyVersions(int count) {
  std::string script;
  // Version i is "1.(i/100).(i%100)", so 999 gives "1.9.99"; all are distinct and newer than
  // 0.0.0.
  for (int i = 1; i <= count; ++i) script += "\"1." + std::to_string(i / 100) + "." + std::to_string(i % 100) + "\"\n";
  return script;
}

TEST(VersionTable, KeepsNewerVersionsInFileOrder) {
  Table t =
      NewVersions("1.00.01", "// offered\r\n\"1.00.03\"\r\n\"1.00.01\"\r\n\"1.00.02\"\r\n\"1.00.03\"\r\n1.00.04\r\n");
  EXPECT_EQ(1, t.result);
  // Duplicates stay, the local 1.00.01 is left out as not newer, and the unquoted 1.00.04 is
  // skipped because it reads as a number.
  EXPECT_EQ(std::vector<std::string>({"1.00.03", "1.00.02", "1.00.03"}), t.versions);

  // Both spellings of 1.2.3 stay with their own text, while beta, punctuation and the older "0.9"
  // are passed over.
  t = NewVersions("1.00.00", "\"1.2.3\" \"1.02.03\" beta ; {\"0.9\"}");
  EXPECT_EQ(std::vector<std::string>({"1.2.3", "1.02.03"}), t.versions) << "same version, two folders";

  t = NewVersions("1.00.00", "// nothing offered");
  EXPECT_EQ(1, t.result);
  EXPECT_TRUE(t.versions.empty());
}

TEST(VersionTable, HoldsAtMost999NewerVersions) {
  Table t = NewVersions("0.0.0", ManyVersions(999));
  EXPECT_EQ(1, t.result);
  EXPECT_EQ(999u, t.versions.size());
  // With 1,000 the whole collection fails; a version that is not newer does not count toward the
  // limit.
  EXPECT_EQ(0, NewVersions("0.0.0", ManyVersions(1000)).result);
  EXPECT_EQ(0, NewVersions("0.0.0", ManyVersions(1500)).result);
  EXPECT_EQ(1, NewVersions("0.0.0", "\"0.0.0\"\n" + ManyVersions(999)).result) << "versions not newer do not count";
}

// The folders an update visits, in the order it installs them.
std::vector<std::string> InstallSequence(const std::string& local, const std::string& script) {
  testkit::TempDir dir;
  testkit::WriteFile(dir / "kv_version.dat", script);
  EXPECT_TRUE(OpenScript((dir / "kv_version.dat").c_str()));
  std::vector<UPDATE_VERSION_ENTRY_STRUCT> table(UPDATE_MAX_NEW_VERSIONS);
  int count = 0;
  CollectNewVersions(ParseVersionText(local.c_str()).dwPackedVersion, table.data(), UPDATE_MAX_NEW_VERSIONS, &count);
  CloseScript();
  std::vector<int> order(UPDATE_MAX_NEW_VERSIONS);
  std::vector<std::string> folders;
  // InstallOrder fills order with indices into the table and returns how many it filled.
  for (int i = 0, n = InstallOrder(table.data(), count, order.data()); i < n; ++i)
    folders.push_back(table[order[i]].szVersion);
  return folders;
}

TEST(VersionTable, InstallsLowestFirstEachVersionOnce) {
  const struct {
    const char* local;
    const char* script;
    std::vector<std::string> folders;
  } cases[] = {
      {"1.00.00", "\"1.00.02\" \"1.00.01\"", {"1.00.01", "1.00.02"}},
      {"1.00.01", "\"1.00.03\" \"1.00.01\" \"1.00.02\" \"1.00.03\"", {"1.00.02", "1.00.03"}},
      {"1.00.00", "\"1.02.03\" \"1.2.3\" \"1.1.0\"", {"1.1.0", "1.02.03"}},  // the first folder of a version
      {"0.0.0", "\"2.0.0\" \"1.255.255\" \"10.0.0\" \"1.0.0\"", {"1.0.0", "1.255.255", "2.0.0", "10.0.0"}},
      {"1.00.00", "\"0.09.00\"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.folders, InstallSequence(c.local, c.script)) << c.script;
  EXPECT_EQ(999u, InstallSequence("0.0.0", ManyVersions(999)).size());
}

TEST(LocalPaths, FoldersFromTheServerStayInsideTheInstallation) {
  // Relative folders pass. Any ".." or dot-and-blank component, a drive, a leading separator, a
  // UNC path, a colon or a device name is refused; "a..b" and COM10 are ordinary names.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"", true},
      {"Data", true},
      {"Data\\Sub", true},
      {"Data/Sub", true},
      {".\\Data", true},
      {"a..b", true},
      {"..\\..\\x", false},
      {"../x", false},
      {"Data\\..\\..", false},
      {"a/../../b", false},
      {"..", false},
      {"...", false},
      {".. ", false},
      {"a\\. .\\b", false},
      {"C:\\x", false},
      {"C:x", false},
      {"\\x", false},
      {"/x", false},
      {"\\\\server\\share", false},
      {"Data\\CON", false},
      {"aux.dat", false},
      {"a:b", false},
      {"LPT9\\x", false},
      {"COM10", true},
  };
  for (const auto& c : cases) EXPECT_EQ(c.second, IsSafeFolderText(c.first.c_str())) << "'" << c.first << "'";
}

TEST(LocalPaths, FileNamesFromTheServerAreRefusedWhenTheyNameADevice) {
  // Device names are refused with any extension and in any case, as are separators, colons, "."
  // and "..".
  const std::vector<std::pair<std::string, bool>> cases = {
      {"a.bmp", true}, {"pallix.dll", true}, {"noext", true}, {"", false},     {".", false},      {"..", false},
      {"CON", false},  {"con.txt", false},   {"Nul", false},  {"LPT1", false}, {"com9.x", false}, {"CONIN$", false},
      {"a:b", false},  {"a:stream", false},  {"COM10", true}, {"x/y", false},  {"..x", true},
  };
  for (const auto& c : cases) EXPECT_EQ(c.second, IsSafeLocalName(c.first.c_str())) << "'" << c.first << "'";
  // Takes the text after the last slash or backslash, whichever kind it is.
  EXPECT_STREQ("a.bmp", LastPathComponent("./1.02.03/Data\\a.bmp"));
  EXPECT_STREQ("kv_version.dat", LastPathComponent("kv_version.dat"));
}

TEST(LocalPaths, BuildsTheLocalPathOfADownload) {
  char out[260];
  const std::vector<std::pair<const char*, std::string>> cases = {
      {nullptr, ".\\a.bmp"}, {"", ".\\a.bmp"}, {".\\Temp\\", ".\\Temp\\a.bmp"}, {".\\Temp", ".\\Temp\\a.bmp"}};
  for (const auto& c : cases) {
    ASSERT_TRUE(BuildLocalPath(c.first, "a.bmp", out, sizeof out));
    EXPECT_EQ(c.second, out);
  }
  std::string longDir(251, 'd');
  // 251 + 1 + 8 = 260 characters need 261 bytes with the terminator, one more than the buffer, so
  // the call fails and leaves an empty text.
  EXPECT_FALSE(BuildLocalPath(longDir.c_str(), "name.dat", out, sizeof out));
  EXPECT_STREQ("", out);
  // ".\\" plus 257 characters is 259 characters, which fits 260 bytes exactly; one character more
  // fails.
  std::string fits(259 - 2, 'n');
  EXPECT_TRUE(BuildLocalPath("", fits.c_str(), out, sizeof out));
  EXPECT_FALSE(BuildLocalPath("", (fits + "x").c_str(), out, sizeof out));
}

}  // namespace
