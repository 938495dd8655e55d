/*
 * Checks StringList's comma text, name=value access, line-break text and object slots against
 * tables of inputs and expected lists. Each table test sends every case through one conversion and
 * names the failing input. The round-trip test feeds CommaText output back through SetCommaText to
 * show the two directions agree. The name test changes one list step by step, so each expectation
 * depends on the SetValue calls before it. Bytes from 0x80 up appear in every table to pin down
 * that they count as ordinary characters.
 */
#include "core/stringlist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/list_of.h"

namespace fhr {
namespace {

using Lines = std::vector<std::string>;

using test::ListOf;

// Parses comma text into a fresh empty list, so read cases can compare lines() directly with the
// expected vector.
StringList FromComma(const std::string& text) {
  StringList list;
  list.SetCommaText(text);
  return list;
}

// One write expectation: the lines to join and the exact comma text CommaText must produce for
// them.
struct WriteCase {
  Lines lines;
  std::string comma;
};

// The expected texts quote an item that is empty on its own or that holds a blank, comma, quote or
// control byte, and they double each embedded quote: say "hi" becomes "say ""hi""". DEL (0x7f)
// stays unquoted. Two empty items need no quotes, because the single comma already shows both.
TEST(StringListCommaText, WritesQuotingOnlyWhatNeedsIt) {
  const WriteCase cases[] = {
      {{}, ""},
      {{""}, "\"\""},
      {{"", ""}, ","},
      {{"a", ""}, "a,"},
      {{"", "a"}, ",a"},
      {{"a", "b", "c"}, "a,b,c"},
      {{"name=John Smith"}, "\"name=John Smith\""},
      {{"a,b"}, "\"a,b\""},
      {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
      {{"x\"y"}, "\"x\"\"y\""},
      {{"tab\there"}, "\"tab\there\""},
      {{std::string("nul\0in", 6)}, std::string("\"nul\0in\"", 8)},
      {{"line\r\nbreak"}, "\"line\r\nbreak\""},
      {{"del\x7f"}, "del\x7f"},
      // Bytes from 0x80 up are ordinary: never quoted, never separators.
      {{"a\x87" "b\xff" "c\xa0" "d\x80"}, "a\x87" "b\xff" "c\xa0" "d\x80"},
      {{"\xa0", "\xff"}, "\xa0,\xff"},
      {{"k=v", "", "w"}, "k=v,,w"},
  };
  for (const WriteCase& c : cases) {
    EXPECT_EQ(ListOf(c.lines).CommaText(), c.comma) << "lines: " << c.lines.size();
  }
}

// One read expectation: comma text and the lines SetCommaText must yield from it.
struct ReadCase {
  std::string comma;
  Lines lines;
};

// Unquoted items end at a comma or at any blank or control byte, and blanks around items are
// dropped. A quoted item runs to its closing quote or to the end of the text, and a doubled quote
// inside it is one quote. "a, " gives one item, because the blank after the comma is skipped and
// nothing follows.
TEST(StringListCommaText, ReadsItemsQuotesBlanksAndEmptyItems) {
  const ReadCase cases[] = {
      {"", {}},
      {"   ", {}},
      {"\"\"", {""}},
      {"a", {"a"}},
      {"a,b", {"a", "b"}},
      {"  a ,  b  ", {"a", "b"}},
      {"a,", {"a", ""}},              // a trailing comma adds one empty item
      {",", {"", ""}},
      {"a,,b", {"a", "", "b"}},
      {"a,,", {"a", "", ""}},
      {"a, ", {"a"}},                 // the comma is not the last byte
      {"name=John Smith", {"name=John", "Smith"}},  // an unquoted blank separates
      {"\"name=John Smith\"", {"name=John Smith"}},
      {"\"a\"\"b\"", {"a\"b"}},
      {"\"a,b\",c", {"a,b", "c"}},
      {"\"unterminated, runs to end", {"unterminated, runs to end"}},
      {"\"ends in a doubled quote\"\"", {"ends in a doubled quote\""}},
      {"\"a\"b", {"a", "b"}},         // text after a closing quote starts the next item
      {"a\"b", {"a\"b"}},             // a quote inside an unquoted item is kept
      {"a\tb\nc", {"a", "b", "c"}},   // control characters separate like blanks
      {"\x87" "a,\xff\xa0", {"\x87" "a", "\xff\xa0"}},
      {"\xa0 \x80", {"\xa0", "\x80"}},
  };
  for (const ReadCase& c : cases) {
    // The brackets make leading and trailing blanks visible in a failure message.
    EXPECT_EQ(FromComma(c.comma).lines(), c.lines) << "comma text: [" << c.comma << "]";
  }
}

// Each list must come back unchanged from CommaText and then SetCommaText. That includes lists of
// only empty items and a lone blank, which the read rules would drop or split unless the writer
// quotes them.
TEST(StringListCommaText, RoundTripsAwkwardLists) {
  const Lines lists[] = {
      {},
      {""},
      {"", ""},
      {"", "", ""},
      {" "},
      {"\"", "\"\"", ","},
      {"a", "", "b", ""},
      {"subno=2001", "esub=\x87\xff secret", "active=1"},
      {std::string("\0", 1), "\x7f", "\x80\x81\xfe\xff"},
  };
  for (const Lines& lines : lists) {
    const StringList list = ListOf(lines);
    // A failure prints the intermediate comma text.
    EXPECT_EQ(FromComma(list.CommaText()).lines(), lines) << list.CommaText();
  }
}

// Name lookups fold ASCII case, return the first matching line and split each line at its first
// "=". A line with no "=" has no name, so Name(2) and ValueFromIndex(2) are empty.
TEST(StringListNames, ReadsAndWritesByNameIgnoringCase) {
  StringList list{"Host=news.example", "port=119", "noequals", "=empty name", "user=a=b", "PORT=563"};
  EXPECT_EQ(list.Value("host"), "news.example");
  EXPECT_EQ(list.Value("Port"), "119");  // first match wins
  EXPECT_EQ(list.Value("user"), "a=b");  // split at the first "="
  EXPECT_EQ(list.Value("noequals"), "");
  EXPECT_EQ(list.Value("missing"), "");
  EXPECT_EQ(list.IndexOfName("PoRt"), 1);
  EXPECT_EQ(list.IndexOfName("noequals"), -1);
  EXPECT_EQ(list.Name(2), "");
  EXPECT_EQ(list.ValueFromIndex(2), "");
  EXPECT_EQ(list.Name(4), "user");
  EXPECT_EQ(list.ValueFromIndex(4), "a=b");
  // Case folding is ASCII only: 0xC4 and 0xE4 are different names.
  StringList latin{"\xc4=1"};
  EXPECT_EQ(latin.Value("\xe4"), "");

  list.SetValue("PORT", "120");  // replaces the first match, in place
  EXPECT_EQ(list[1], "PORT=120");
  list.SetValue("pass", "secret");  // a new name is appended
  EXPECT_EQ(list[list.size() - 1], "pass=secret");
  // Removing PORT=120 at index 1 leaves PORT=563 as the first port match.
  list.SetValue("port", "");  // an empty value removes the line
  EXPECT_EQ(list.Value("port"), "563");
  EXPECT_EQ(list.IndexOf("PORT=120"), -1);
  list.SetValue("absent", "");  // removing what is not there changes nothing
  // Six lines at the start, plus pass, minus the removed port line, leaves six.
  EXPECT_EQ(list.size(), 6u);
}

struct TextCase {
  std::string text;
  Lines lines;
};

// SetText ends a line at CR, LF or CRLF. "a\r\r\n" therefore gives a, then an empty line ended by
// the CRLF. A final line end adds no empty item. Text writes CRLF after every line, the last
// included.
TEST(StringListText, SplitsOnEveryLineEndAndWritesCrLf) {
  const TextCase cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\nb\rc\r\nd", {"a", "b", "c", "d"}},
      {"\r\n", {""}},
      {"a\r\n\r\n", {"a", ""}},
      {"a\r\r\n", {"a", ""}},
      {"\n\n", {"", ""}},
      {"\x87\xff\r\n", {"\x87\xff"}},
  };
  for (const TextCase& c : cases) {
    StringList list;
    list.SetText(c.text);
    EXPECT_EQ(list.lines(), c.lines) << "[" << c.text << "]";
  }
  EXPECT_EQ((StringList{"a", "", "b"}).Text(), "a\r\n\r\nb\r\n");
  EXPECT_EQ(StringList().Text(), "");
}

// Objects attached by Add and Insert move with their lines. Delete and Clear release them, which
// shows when each shared_ptr's use_count drops back to 1, held only by the test.
TEST(StringListObjects, TravelWithTheirLines) {
  StringList list;
  auto first = std::make_shared<int>(1);
  auto second = std::make_shared<int>(2);
  list.Add("one", first);
  list.Add("three");
  list.Insert(1, "two", second);
  ASSERT_EQ(list.lines(), (Lines{"one", "two", "three"}));
  EXPECT_EQ(list.ObjectAt(1), second);
  list.Delete(0);
  EXPECT_EQ(list.ObjectAt(0), second);
  // three was added without an object, so its slot is null.
  EXPECT_EQ(list.ObjectAt(1), nullptr);
  EXPECT_EQ(list.IndexOf("three"), 1);
  // IndexOf matches case exactly, unlike the name lookups.
  EXPECT_EQ(list.IndexOf("THREE"), -1);
  list.Clear();
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(first.use_count(), 1);
  EXPECT_EQ(second.use_count(), 1);
}

}  // namespace
}  // namespace fhr
