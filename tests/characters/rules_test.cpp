// The tool's window-free rules: money charge, display names, name search, elapsed time, hidden password.
#include <gtest/gtest.h>

#include "dataaccess.h"
#include "gamenames.h"
#include "money.h"
#include "search.h"

namespace {

TEST(MoneyCharge, FitsOrIsRefusedNeverWraps) {
  struct Case {
    int32_t money, requirement;
    std::optional<int32_t> left;
  } cases[] = {{1000, 1000, 0},
               {999, 0, 999},
               {INT32_MAX, 0, INT32_MAX},
               {INT32_MAX, 1, INT32_MAX - 1},
               {INT32_MAX, -1, std::nullopt},  // a credit past the largest value
               {10, -5, 15},
               {INT32_MIN, 1, std::nullopt},
               {-5, -10, 5},
               {INT32_MAX, INT32_MIN, std::nullopt}};
  for (const Case& c : cases)
    EXPECT_EQ(c.left, MoneyAfterCharge(c.money, c.requirement)) << c.money << " - " << c.requirement;
}

TEST(DisplayNames, ClassesAndMaps) {
  EXPECT_EQ("Spellblade", CharClassName(48));
  EXPECT_EQ("Mage", CharClassName(0));
  EXPECT_EQ("2", CharClassName(2));
  EXPECT_EQ("-7", CharClassName(-7));
  EXPECT_EQ("ErrorMap :)", MapName(5));
  EXPECT_EQ("Harrowmere", MapName(0));
  EXPECT_EQ("Skyreach", MapName(10));
  for (int n = 11; n <= 16; ++n) EXPECT_EQ("Shadow Court", MapName(n));
  EXPECT_EQ("Unknow", MapName(17));
  EXPECT_EQ("Unknow", MapName(-1));
  EXPECT_EQ("Unknow", MapName(INT32_MIN));
}

TEST(Search, OnlyLettersAToZIgnoreCase) {
  std::vector<std::string> list = {"Aldren", "O'Brien", "\xC4gir", "dhalia"};
  EXPECT_EQ(1, FindCharacterEntry(list, "O'BRIEN"));
  EXPECT_EQ(3, FindCharacterEntry(list, "DHALIA"));
  EXPECT_EQ(-1, FindCharacterEntry(list, "\xE4gir"));  // letters beyond a..z must match in case
  EXPECT_EQ(2, FindCharacterEntry(list, "\xC4GIR"));
  EXPECT_EQ(-1, FindCharacterEntry(list, "Aldre"));
  EXPECT_EQ(-1, FindCharacterEntry(list, "Please enter char name"));
}

TEST(Search, ThroughAListsWiderSearchTheFirstEntryByTheSearchsRuleIsFound) {
  // A list whose own search ignores the case of the letters beyond a..z too, as the list control's does, and
  // starts at the top again after the last entry.
  auto widerSearch = [](const std::vector<std::string>& list, const std::string& text) {
    auto fold = [](std::string s) {
      for (char& c : s) {
        unsigned char u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE)) c = static_cast<char>(u + 0x20);
      }
      return s;
    };
    return [list, text, fold](int after) {
      const int n = static_cast<int>(list.size());
      for (int k = 1; k <= n; ++k) {
        const int at = (after + k) % n;
        if (fold(list[at]) == fold(text)) return at;
      }
      return -1;
    };
  };
  const struct Case {
    std::vector<std::string> list;
    std::string text;
    int found;
  } cases[] = {
      {{"Aldren", "\xE4gir", "\xC4gir"}, "\xC4GIR", 2},  // the first candidate differs beyond a..z
      {{"Aldren", "\xC4gir"}, "\xE4GIR", -1},            // the only candidate is taken again after the last
      {{"\xC4gir", "Aldren", "aldren"}, "ALDREN", 1},    // the first of two equal entries
      {{"Aldren", "O'Brien"}, "o'brien", 1},
      {{"Aldren"}, "Faro", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.found, FindThroughCandidates(c.text, widerSearch(c.list, c.text),
                                             [&c](int index) { return c.list[static_cast<size_t>(index)]; }))
        << c.text;
    EXPECT_EQ(c.found, FindCharacterEntry(c.list, c.text)) << c.text;
  }
}

TEST(Search, ElapsedTimeAcrossTheTickCountWrap) {
  EXPECT_EQ(30u, ElapsedTicks(0xFFFFFFF0u, 14u));
  EXPECT_EQ(5u, ElapsedTicks(0x80000000u, 0x80000005u));
  EXPECT_EQ(0u, ElapsedTicks(7u, 7u));
}

TEST(Password, MaskedWhereTheTextCarriesItAsALoginValueAndNowhereElse) {
  struct Case {
    const char* text;
    const char* password;
    const char* shown;
  } cases[] = {
      // The words of a message that does not carry the login stay, whatever the password spells.
      {"IM002 [unixODBC][Driver Manager]Data source name not found and no default driver specified", "not",
       "IM002 [unixODBC][Driver Manager]Data source name not found and no default driver specified"},
      {"IM002 [unixODBC][Driver Manager]Data source name not found and no default driver specified", "found",
       "IM002 [unixODBC][Driver Manager]Data source name not found and no default driver specified"},
      {"FATAL: password authentication failed for user \"sa\"", "a",
       "FATAL: password authentication failed for user \"sa\""},
      // An echoed connection string: the login value goes, in any letter case and any of its forms.
      {"PWD=a;UID=sa", "a", "PWD=***;UID=sa"},
      {"DSN=Meridal;UID=not;PWD=not", "not", "DSN=Meridal;UID=not;PWD=***"},
      {"Provider=MSDASQL.1;Password=s3cret;Persist Security Info=True", "s3cret",
       "Provider=MSDASQL.1;Password=***;Persist Security Info=True"},
      {"bad attribute pwd = s3cret in the string", "s3cret", "bad attribute pwd = *** in the string"},
      {"DSN=x;PWD={p;w}}d};APP=y", "p;w}d", "DSN=x;PWD=***;APP=y"},
      {"password='a b' refused", "a b", "password=*** refused"},
      {"key=p;w!x PWD=p;w!x", "p;w!", "key=p;w!x PWD=***x"},
      // Another value, or the password only as the start of one, is not the login value.
      {"PWD=s3cret2;PWD=s3crets3cret", "s3cret", "PWD=s3cret2;PWD=s3crets3cret"},
      {"NOPWD=s3cret", "s3cret", "NOPWD=s3cret"},
      {"unchanged PWD=x", "", "unchanged PWD=x"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.shown, WithoutPassword(c.text, c.password)) << c.text;
}

}  // namespace
