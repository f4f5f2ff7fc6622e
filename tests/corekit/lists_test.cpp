/*
 * Tests corekit::StringList: exact whole-string IndexOf and Contains that ignore letter case,
 * order kept under Add, Insert and Delete, text joined with CRLF and split on CRLF or bare LF, and
 * out-of-range index errors.
 */
#include <gtest/gtest.h>

#include "coreerror.h"
#include "stringlist.h"

namespace {

TEST(StringList, IndexOfIgnoresLetterCase) {
  corekit::StringList list;
  list.Add("Chat.exe");
  list.Add("65874");
  list.Add("world.exe");
  EXPECT_EQ(list.IndexOf("chat.EXE"), 0);
  EXPECT_EQ(list.IndexOf("WORLD.exe"), 2);
  EXPECT_EQ(list.IndexOf("65874"), 1);
  EXPECT_EQ(list.IndexOf("6587"), -1);
  EXPECT_EQ(list.IndexOf("world.ex"), -1);
  EXPECT_TRUE(list.Contains("World.Exe"));
}

TEST(StringList, EditsKeepOrderAndOutOfRangeIsAnError) {
  corekit::StringList list;
  list.Add("b");
  list.Insert(0, "a");
  list.Insert(2, "c");
  list.Add("a");
  EXPECT_EQ(list.Text(), "a\r\nb\r\nc\r\na\r\n");
  // With duplicates, IndexOf gives the first match. After Delete(0) the other "a" is found at its
  // shifted index 2.
  EXPECT_EQ(list.IndexOf("A"), 0);  // the first equal entry
  list.Delete(0);
  EXPECT_EQ(list.IndexOf("a"), 2);
  EXPECT_EQ(list.Count(), 3);
  try {
    (void)list[3];
    FAIL();
  } catch (const corekit::Error& e) {
    EXPECT_EQ(std::string(e.what()), "List index out of bounds (3)");
  }
  EXPECT_THROW(list.Delete(-1), corekit::Error);
  // The mixed line ends "\r\n" and "\n" both split, which gives three entries.
  list.SetText("x\r\ny\nz");
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list[2], "z");
  list.Clear();
  EXPECT_TRUE(list.Empty());
}

}  // namespace
