/*
 * Checks the free text helpers. They cover field splitting and replacement by a one-byte
 * separator, typed reads of name=value settings from a StringList, and blank-line trimming. They
 * also cover ASCII-only digit and case handling, trimming by a given blank set, wiping a string's
 * buffer in place, and platform error messages. Most tests run a table of cases and name the
 * failing input. In these tables, bytes from 0x80 up act as ordinary characters or as separators,
 * never as letters, digits or blanks.
 */
#include "core/text_helpers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace fhr {
namespace {

// Serves both field tests. For FieldOf, expected is the field read. For ReplaceField, it is the
// whole text after field n becomes X.
struct FieldCase {
  int n;
  std::string text;
  char separator;
  std::string expected;
};

// Fields count from 0 between separators. A field that is empty, past the end, or asked for with a
// negative index gives the default. "a," has an empty field 1, so it reads as x. In "<a<b", field
// 0 is the empty text before the first <, so field 1 is a.
TEST(FieldOf, EmptyAndMissingFieldsGiveTheDefault) {
  const FieldCase cases[] = {
      {0, "a,,c", ',', "a"},   {1, "a,,c", ',', "x"},  {2, "a,,c", ',', "c"},
      {3, "a,,c", ',', "x"},   {0, "", ',', "x"},      {0, "abc", ',', "abc"},
      {1, "a,", ',', "x"},     {2, "a,", ',', "x"},    {-1, "a,b", ',', "x"},
      {1, "k\x87n\x87t", '\x87', "n"},                 {2, "a\xad" "b\xad" "c", '\xad', "c"},
      {1, "one two", ' ', "two"}, {1, "<a<b", '<', "a"},
  };
  for (const FieldCase& c : cases) {
    EXPECT_EQ(FieldOf(c.n, c.text, c.separator, "x"), c.expected) << c.n << " of [" << c.text << "]";
  }
}

// Only a field that exists is replaced. An empty field after the last separator does not count:
// "a,b," field 2 and "," field 1 stay unchanged, while the empty middle field of "a,,c" becomes X.
// Negative or past-the-end indexes leave the text as it is.
TEST(ReplaceField, ReplacesOneFieldAndKeepsTheRest) {
  const FieldCase cases[] = {
      {0, "a,b", ',', "X,b"},   {1, "a,b", ',', "a,X"},   {2, "a,b", ',', "a,b"},
      {1, "a,b,", ',', "a,X,"}, {2, "a,b,", ',', "a,b,"}, {0, "", ',', ""},
      {1, "a,,c", ',', "a,X,c"}, {0, ",", ',', "X,"},     {1, ",", ',', ","},
      {-1, "a,b", ',', "a,b"},  {2, "k\x87n\x87t", '\x87', "k\x87n\x87X"},
  };
  for (const FieldCase& c : cases) {
    EXPECT_EQ(ReplaceField(c.n, c.text, c.separator, "X"), c.expected) << c.n << " of [" << c.text << "]";
  }
}

// ValueOf treats an empty value like a missing name. IntValueOf takes an optional sign and decimal
// digits. It gives the default for trailing junk, a leading blank, an empty value, or 99999999999,
// which is larger than any 32-bit int.
TEST(ValueOf, DefaultsForAbsentOrEmptyValues) {
  const StringList list{"Name=Alice", "empty=", "count=42", "neg=-7", "plus=+5", "junk=12x", "big=99999999999",
                        "blank= 3"};
  EXPECT_EQ(ValueOf(list, "name", "d"), "Alice");
  EXPECT_EQ(ValueOf(list, "empty", "d"), "d");
  EXPECT_EQ(ValueOf(list, "missing", "d"), "d");

  const std::pair<const char*, int> ints[] = {{"count", 42}, {"neg", -7},  {"plus", 5},   {"junk", -1},
                                              {"big", -1},   {"blank", -1}, {"empty", -1}, {"missing", -1},
                                              {"name", -1}};
  for (const auto& [name, expected] : ints) EXPECT_EQ(IntValueOf(list, name, -1), expected) << name;
}

// Only the exact value 1 reads true, so yes and 2 read false. An empty value or an absent name
// gives the default. The name match ignores case.
TEST(FlagValueOf, OnlyOneIsTrueAndNoValueGivesTheDefault) {
  const std::pair<const char*, bool> cases[] = {{"beep=", true},     {"beep=0", false}, {"beep=1", true},
                                                {"beep=yes", false}, {"beep=2", false}, {"other=1", true},
                                                {"BEEP=1", true}};
  for (const auto& [line, expected] : cases) {
    EXPECT_EQ(FlagValueOf(StringList{line}, "beep", true), expected) << line;
  }
  EXPECT_FALSE(FlagValueOf(StringList{"beep="}, "beep", false));
}

// Lines of spaces, tabs or CRs count as blank, empty lines included. Only blank runs at the two
// ends go, so the inner empty line stays.
TEST(TrimBlankLines, RemovesBlankLinesAtBothEndsOnly) {
  StringList list{"", " ", "a", "", "b", "\t"};
  TrimBlankLines(list);
  EXPECT_EQ(list.lines(), (std::vector<std::string>{"a", "", "b"}));

  StringList front{" \r", "x", " "};
  TrimLeadingBlankLines(front);
  EXPECT_EQ(front.lines(), (std::vector<std::string>{"x", " "}));
  TrimTrailingBlankLines(front);
  EXPECT_EQ(front.lines(), (std::vector<std::string>{"x"}));

  StringList all_blank{"", "  ", "\t\r"};
  TrimBlankLines(all_blank);
  EXPECT_TRUE(all_blank.empty());

  // 0xA0 (a no-break space in Latin-1) is a character, not a blank.
  StringList high{"\xa0", ""};
  TrimBlankLines(high);
  EXPECT_EQ(high.lines(), (std::vector<std::string>{"\xa0"}));
}

// Only ASCII 0-9 count as digits. Empty text, signs and blanks all fail. HexDigitValue maps 0-9
// and a-f in either case, and gives -1 for any other byte.
TEST(Digits, OnlyAsciiDigitsCount) {
  EXPECT_TRUE(AllDecimalDigits("0123456789"));
  for (const char* text : {"", "+1", "-1", "1 ", " 1", "12a", "\xd9\xa1"}) EXPECT_FALSE(AllDecimalDigits(text)) << text;
  EXPECT_EQ(HexDigitValue('0'), 0);
  EXPECT_EQ(HexDigitValue('f'), 15);
  EXPECT_EQ(HexDigitValue('F'), 15);
  for (char c : {'g', 'G', ' ', '\0', '\xff', '\xe6'}) EXPECT_EQ(HexDigitValue(c), -1) << int(c);
}

TEST(LetterCase, OnlyAsciiLettersChange) {
  // Record bytes from 0x80 up are never letters here, whatever the locale.
  EXPECT_EQ(AsciiLowered("AbC-Z\xc4\xe4"), "abc-z\xc4\xe4");
  EXPECT_EQ(AsciiUppered("aBc-z\xe4"), "ABC-Z\xe4");
  // An empty prefix always matches, and text shorter than the prefix never does.
  EXPECT_TRUE(StartsWithIgnoringCase("Subject: x", "SUBJECT:"));
  EXPECT_TRUE(StartsWithIgnoringCase("yes", ""));
  EXPECT_FALSE(StartsWithIgnoringCase("Su", "Subject"));
  EXPECT_FALSE(StartsWithIgnoringCase("\xe4" "bc", "\xc4" "BC"));
}

// Only bytes in the given set are removed, so a tab stays when the set is a space. With
// kBlanksAndControls, NUL and 0x01 at the front go. The trailing 0x7f is not in the set, so
// TrimEnd returns the text whole.
TEST(Trim, RemovesOnlyTheGivenBlanksAtTheEnds) {
  struct Case {
    std::string text, blanks, start, end, both;
  };
  const Case cases[] = {
      {"  a b  ", " ", "a b  ", "  a b", "a b"},
      {" \ta\t ", " ", "\ta\t ", " \ta\t", "\ta\t"},
      {" \ta\t ", " \t", "a\t ", " \ta", "a"},
      {"   ", " ", "", "", ""},
      {"", " ", "", "", ""},
      {std::string("\0\x01x\x1f \x7f", 6), std::string(kBlanksAndControls), "x\x1f \x7f",
       std::string("\0\x01x\x1f \x7f", 6), "x\x1f \x7f"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrimStart(c.text, c.blanks), c.start) << c.text;
    EXPECT_EQ(TrimEnd(c.text, c.blanks), c.end) << c.text;
    EXPECT_EQ(Trim(c.text, c.blanks), c.both) << c.text;
  }
}

// resize(8) keeps the 64-byte allocation with stale S bytes past the end. WipeText must zero every
// byte up to capacity, not just the eight in the string, and must keep the same buffer.
TEST(WipeText, ZeroesTheWholeBufferAndEmptiesTheText) {
  std::string secret(64, 'S');
  secret.resize(8);  // the bytes past the end are still in the buffer
  const char* buffer = secret.data();
  const std::size_t capacity = secret.capacity();
  WipeText(secret);
  EXPECT_TRUE(secret.empty());
  ASSERT_EQ(secret.data(), buffer);  // wiped in place, not reallocated
  for (std::size_t i = 0; i < capacity; ++i) ASSERT_EQ(buffer[i], '\0') << i;
}

// Expects the platform's texts for ENOENT and EACCES. The form with no argument reads errno, and
// an unknown code still yields some text.
TEST(SystemErrorText, GivesThePlatformsText) {
  EXPECT_EQ(SystemErrorText(ENOENT), "No such file or directory");
  errno = EACCES;
  EXPECT_EQ(SystemErrorText(), "Permission denied");
  EXPECT_FALSE(SystemErrorText(123456).empty());
}

}  // namespace
}  // namespace fhr
