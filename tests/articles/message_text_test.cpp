// The message text rules: subject, sender and subject tag of a message's
// lines, and the address and domain rules.
#include "articles/message_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/list_of.h"

namespace fhr {
namespace {

using Lines = std::vector<std::string>;

using test::ListOf;

// Each case pairs a message's lines with the subject expected. Lines of only spaces or tabs count
// as blank, and "Subject:" matches only in that exact case. The value is trimmed of surrounding
// blanks. In the first case "Subject: c" stands before the third blank line, so the later "d" is
// never taken.
TEST(ExtractSubject, LastSubjectLineBeforeTheThirdBlankLine) {
  const std::pair<Lines, std::string> cases[] = {
      {{"Subject: a", "", "Subject: b", "", "Subject: c", "", "Subject: d"}, "c"},
      {{"X: 1", " \t", "Subject: a", "\t", "Subject: b", "", "Subject: c"}, "b"},
      {{"Subject:   spaced  "}, "spaced"},
      {{"Subject:x"}, "x"},
      {{"Subject:"}, ""},
      {{"subject: lower", "SUBJECT: upper"}, ""},
      {{"", "", "", "Subject: late"}, ""},
      {{}, ""},
  };
  for (const auto& [lines, subject] : cases) {
    // The loop has no case index, so the printed lines are what identifies a failing case.
    EXPECT_EQ(ExtractSubject(ListOf(lines)), subject) << testing::PrintToString(lines);
  }
}

// When a second From line exists, its address is the only one taken, even if that line holds no
// address. With one From line, that line's address is used. A lowercase "from:" and a Reply-To
// line are not read at all.
TEST(ExtractSender, AddressOfTheSecondFromLineWhenThereAreTwo) {
  const std::pair<Lines, std::string> cases[] = {
      {{"From: Name <a@one.example>", "From: b@two.example (x)"}, "b@two.example"},
      {{"From: Name <a@one.example>", "", "body"}, "a@one.example"},
      {{"From: a@one", "From: b@two", "From: c@three"}, "b@two"},
      {{"From: a@one", "From: nobody"}, ""},
      {{"From: nobody"}, ""},
      {{"from: a@one", "Reply-To: r@two"}, ""},
      {{}, ""},
  };
  for (const auto& [lines, sender] : cases) {
    EXPECT_EQ(ExtractSender(ListOf(lines)), sender) << testing::PrintToString(lines);
  }
}

// The address is the run of characters around the first "@". It is ended by ";", "<", ">", a
// space, a comma or CR LF, but not by a further "@". So "a@b@c" stays whole and "<@>" gives the
// bare "@".
TEST(AddressRule, SpanAroundTheFirstAtSign) {
  const std::pair<std::string, std::string> cases[] = {
      {"a=user@host.example;d", "user@host.example"},
      {"Name <user@host>", "user@host"},
      {"user@host", "user@host"},
      {"first@one, second@two", "first@one"},
      {"line\r\nuser@host\r\nmore", "user@host"},
      {"a@b@c", "a@b@c"},
      {"<@>", "@"},
      {"no address here", ""},
      {"", ""},
  };
  for (const auto& [text, address] : cases) EXPECT_EQ(AddressIn(text), address) << text;
}

// The domain is everything after the first "@", capped at 1024 bytes. With 2000 "d" characters
// after "u@", only the first 1024 are returned.
TEST(DomainRule, TextAfterTheFirstAtSignUpTo1024Bytes) {
  EXPECT_EQ(DomainOf("user@host.example"), "host.example");
  EXPECT_EQ(DomainOf("a@b@c"), "b@c");
  EXPECT_EQ(DomainOf("user@"), "");
  EXPECT_EQ(DomainOf("nohost"), "");
  EXPECT_EQ(DomainOf("u@" + std::string(2000, 'd')), std::string(1024, 'd'));
}

// A non-empty Hash-Subject wins and only its line is deleted. An empty Hash-Subject is passed
// over, and the Encrypt-Subject line is taken and deleted instead. The name matches in any case,
// and a folded line joins with CR LF and goes with its header. A header line after the first blank
// line is body and is left alone.
TEST(ExtractSubjectTag, TakesHashSubjectFirstAndDeletesTheHeaderItCameFrom) {
  const struct {
    Lines lines;
    std::string tag;
    Lines after;
  } cases[] = {
      {{"Hash-Subject: h1", "Encrypt-Subject: e1", "", "b"}, "h1", {"Encrypt-Subject: e1", "", "b"}},
      {{"Hash-Subject:", "Encrypt-Subject: e1", "", "b"}, "e1", {"Hash-Subject:", "", "b"}},
      {{"encrypt-subject: e2", " folded"}, "e2\r\n folded", {}},
      {{"From: a", "", "Hash-Subject: in body"}, "", {"From: a", "", "Hash-Subject: in body"}},
      {{}, "", {}},
  };
  for (const auto& c : cases) {
    // ExtractSubjectTag edits the list in place, so each case builds its own list and then
    // compares what is left with after.
    StringList list = ListOf(c.lines);
    EXPECT_EQ(ExtractSubjectTag(list), c.tag) << testing::PrintToString(c.lines);
    EXPECT_EQ(list.lines(), c.after) << testing::PrintToString(c.lines);
  }
}

}  // namespace
}  // namespace fhr
