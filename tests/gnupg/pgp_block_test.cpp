// Markers, predicates, cutting out and putting back armored blocks and
// armor repair: pure text rules, no gpg.
#include "gnupg/pgp_block.h"

#include <gtest/gtest.h>

#include "gnupg/pgp_markers.h"

namespace fhr {
namespace {

// Builds a StringList from a brace list so that expected results can be written inline and
// compared whole with EXPECT_EQ.
StringList Lines(std::initializer_list<std::string> lines) { return StringList(lines); }

// The markers are held as std::string so they can be joined with other text, as in kBegin + " ",
// and placed in brace lists of strings.
const std::string kBegin(BeginPGPMessage);
const std::string kEnd(EndPGPMessage);

TEST(PgpMarkers, PredicatesNeedTheEndFarEnoughAfterTheBegin) {
  // The begin marker is always at index 1 and the end at index bodyLines + 2, so the end lies
  // bodyLines + 1 lines after the begin. For example, 5 body lines put the begin at 1 and the end
  // at 7.
  auto message = [](int bodyLines, std::string begin, std::string end) {
    StringList lines{"header", begin};
    for (int i = 0; i < bodyLines; ++i) lines.Add("x");
    lines.Add(end);
    return lines;
  };
  const std::string signedBegin(BeginPGPSignedMessage);
  const std::string signatureEnd(EndPGPSignature);
  EXPECT_TRUE(GPGIsPGPMessage(message(5, kBegin, kEnd)));    // end 6 lines after the begin
  // Together with the previous check, this puts the threshold at an end six lines after the begin.
  EXPECT_FALSE(GPGIsPGPMessage(message(4, kBegin, kEnd)));   // 5 lines: too short
  EXPECT_TRUE(GPGIsPGPMessage(message(5, "-----begin pgp message-----", kEnd)));  // search ignores case
  EXPECT_TRUE(GPGIsPGPMessage(message(5, signedBegin, signatureEnd)));
  // A trailing space breaks the match even though letter case does not.
  EXPECT_FALSE(GPGIsPGPMessage(message(5, kBegin + " ", kEnd)));  // only whole lines count
  // The markers are more than six lines apart here but in the wrong order, so distance alone is
  // not enough.
  EXPECT_FALSE(GPGIsPGPMessage(Lines({kEnd, "1", "2", "3", "4", "5", "6", kBegin})));

  // With zero body lines the signature end directly follows the signed begin, and that still
  // counts as clear-signed.
  EXPECT_TRUE(GPGIsClearSigned(message(0, signedBegin, signatureEnd)));
  EXPECT_FALSE(GPGIsClearSigned(Lines({signatureEnd, signedBegin})));
  EXPECT_FALSE(GPGIsClearSigned(message(3, kBegin, kEnd)));

  EXPECT_TRUE(GPGHasVerification(Lines({"a", std::string(PGPSignatureVerification)})));
  // A line that only resembles the verification marker does not count; the marker must match
  // exactly.
  EXPECT_FALSE(GPGHasVerification(Lines({"a", "*** PGP SIGNATURE VERIFICATION"})));
}

TEST(PgpBlock, ExtractionDropsStarLinesAndRestorationPutsTheResultInItsPlace) {
  // The block starts at index 3, and its "**" line is expected to be gone from the extracted
  // block.
  StringList message{"Subject: x", "", "before", kBegin, "", "AAAA", "**", "BBBB", kEnd, "after"};
  StringList block;
  // Starting at 99 shows that the call overwrites the index with the position of the begin line.
  std::size_t index = 99;
  ASSERT_TRUE(ExtractPGPBlock(message, &block, &index));
  EXPECT_EQ(index, 3u);
  EXPECT_EQ(block, Lines({kBegin, "", "AAAA", "BBBB", kEnd}));
  // The block's lines are removed from the message, and the lines around it close up.
  EXPECT_EQ(message, Lines({"Subject: x", "", "before", "after"}));

  // Blank and whitespace-only lines at both ends of the result are dropped, but the inner empty
  // line is kept. The result goes in at index 3, before "after".
  RestorePGPBlock(message, Lines({"", "  ", "plain", "", "text", " ", ""}), index);
  EXPECT_EQ(message, Lines({"Subject: x", "", "before", "plain", "", "text", "after"}));
  // An index past the end appends the result instead of failing.
  RestorePGPBlock(message, Lines({"tail"}), 1000);
  EXPECT_EQ(message[message.size() - 1], "tail");
}

TEST(PgpBlock, ExtractionFailsCleanlyWithoutAnExactEndLine) {
  const StringList cases[] = {
      Lines({"no block here"}),
      Lines({kBegin, "AAAA", "BBBB"}),                                 // end missing
      Lines({kBegin, "AAAA", "-----end pgp message-----"}),             // end in other letter case
      Lines({kEnd, "text", kBegin, "AAAA"}),                            // the end lies before the begin
  };
  // Each case works on a copy so that the untouched original is there to compare against after the
  // failure.
  for (const StringList& original : cases) {
    StringList message = original;
    StringList block;
    std::size_t index = 0;
    EXPECT_FALSE(ExtractPGPBlock(message, &block, &index)) << original.Text();
    EXPECT_EQ(message, original);
  }
  // A clear-signed block ends with its signature.
  StringList signedMessage{"x", std::string(BeginPGPSignedMessage), "Hash: SHA1", "", "text",
                           std::string(BeginPGPSignature), "sig", std::string(EndPGPSignature), "y"};
  StringList block;
  std::size_t index = 0;
  ASSERT_TRUE(ExtractPGPBlock(signedMessage, &block, &index));
  // The block runs from the signed begin through the signature end: begin, Hash, empty line, text,
  // signature begin, sig and signature end, which makes 7 lines. Only "x" and "y" remain.
  EXPECT_EQ(block.size(), 7u);
  EXPECT_EQ(signedMessage, Lines({"x", "y"}));
}

// The cases show the rule. On a line holding upper-case =3D, a trailing lone "=" is dropped and
// =3D becomes "=". Lines without it, such as "cdef=" or padding, stay as they are. A checksum line
// "=AB12" is never read as an encoding.
TEST(PgpBlock, RepairDecodesQuotedPrintableDamageOnly) {
  struct Case {
    const char* what;
    StringList block;
    StringList repaired;
  } cases[] = {
      {"damaged body and checksum",
       Lines({kBegin, "Version: GnuPG v1", "", "hQEMA=3D=3Dab=", "cdef=", "YWJj==", "=3DAB12", kEnd}),
       Lines({kBegin, "Version: GnuPG v1", "", "hQEMA==ab", "cdef=", "YWJj==", "=AB12", kEnd})},
      {"valid checksum starting with hex digits",
       Lines({kBegin, "", "hQEMAx", "YWJj==", "=AB12", kEnd}),
       Lines({kBegin, "", "hQEMAx", "YWJj==", "=AB12", kEnd})},
      {"padding only", Lines({kBegin, "", "YWJjZA=", "YWJj==", "=x9Kq", kEnd}),
       Lines({kBegin, "", "YWJjZA=", "YWJj==", "=x9Kq", kEnd})},
      {"lower-case hex is no encoding", Lines({kBegin, "", "ab=3dcd=3D", "=q1w2", kEnd}),
       Lines({kBegin, "", "ab=3dcd=", "=q1w2", kEnd})},
  };
  // RepairArmor changes the block in place, so each case's own copy is both input and result.
  for (Case& c : cases) {
    RepairArmor(c.block);
    EXPECT_EQ(c.block, c.repaired) << c.what << "\n" << c.block.Text();
  }
}

}  // namespace
}  // namespace fhr
