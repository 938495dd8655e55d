// The verdict the program keeps in a message's list key: written and read
// back exactly, anything else read as "not opened", and keys from before the
// field existed told apart.
#include "articles/message_verdict.h"

#include <gtest/gtest.h>

#include "articles/list_key.h"

namespace fhr {
namespace {

// A sixteen-hex-digit signer id shared by the cases. The description checked at the end shows only
// its last eight digits.
constexpr const char* kSigner = "0E1688997A1E8FFB";

// Each kept verdict must encode to a field that decodes to an equal verdict and that MakeKeyField
// leaves as it is. After that, every damaged field must decode to a verdict that is not opened.
TEST(MessageVerdict, TheKeyFieldRoundTripsAndRefusesAnythingElse) {
  const MessageVerdict kept[] = {
      {},
      {NymLayerVerdict::kNymserverGood, InnerLayerVerdict::kNone, kSigner, ""},
      {NymLayerVerdict::kUnsigned, InnerLayerVerdict::kGood, "", kSigner},
      {NymLayerVerdict::kNotRecorded, InnerLayerVerdict::kClosed, "", ""},
      {NymLayerVerdict::kUnknownKey, InnerLayerVerdict::kBadSignature, kSigner, kSigner},
  };
  for (const MessageVerdict& verdict : kept) {
    const std::string field = EncodeVerdict(verdict);
    EXPECT_EQ(DecodeVerdict(field), verdict) << field;
    EXPECT_EQ(MakeKeyField(field), field);
  }
  // The default verdict writes as two dashes. With a nym signer and no inner signer, the field is
  // the two layer letters, then the signer between colons, then an empty inner signer before the
  // final colon.
  EXPECT_EQ(EncodeVerdict({}), "--");
  EXPECT_EQ(EncodeVerdict(kept[1]), std::string("N-:") + kSigner + ":");
  // Each of these fails in a different way: it is empty, has one letter, has an unknown letter,
  // has an empty, non-hex or short signer, or is missing a colon. Each must read as not opened
  // rather than as a partial verdict.
  for (const char* damaged : {"", "N", "X-", "NX", "N-:", "N-:zz:", "N-:0E16:", "N-x", "N-:0E1688997A1E8FFB"}) {
    EXPECT_FALSE(DecodeVerdict(damaged).Opened()) << damaged;
  }
}

// A key built whole already holds a verdict field, set to the default. WithReadFlag and
// WithVerdict rewrite their own fields and leave the nym and the stamp as they were.
TEST(MessageVerdict, ListKeysCarryItAsTheirNinthField) {
  const std::string fresh = CompleteListKey(std::string("261213214000123\x80\x80") + "1\x87subject\x87" "99\x87" "a@b",
                                            5, "line", "2000", "nym");
  ListKeyFields fields = ParseListKey(fresh);
  EXPECT_TRUE(fields.hasVerdict);
  EXPECT_FALSE(fields.verdict.Opened());
  EXPECT_EQ(fields.nym, "nym");

  const MessageVerdict verdict{NymLayerVerdict::kNymserverGood, InnerLayerVerdict::kUnsigned, kSigner, ""};
  const std::string opened = WithVerdict(WithReadFlag(fresh, true), verdict);
  fields = ParseListKey(opened);
  EXPECT_EQ(fields.verdict, verdict);
  EXPECT_TRUE(fields.read);
  EXPECT_EQ(fields.nym, "nym");
  // The stamp must survive the rewrite, so opening or reading a message never changes its stamp.
  EXPECT_EQ(StampOf(opened), StampOf(fresh));

  // A key written before the field existed.
  const std::string legacy = fresh.substr(0, fresh.rfind(kKeySeparator));
  EXPECT_FALSE(ParseListKey(legacy).hasVerdict);
  EXPECT_EQ(ParseListKey(WithVerdict(legacy, verdict)).verdict, verdict);
  // Appending the default verdict to the older key rebuilds fresh byte for byte. So a new key
  // carries exactly the default encoding.
  EXPECT_EQ(WithVerdict(legacy, {}), fresh);
}

// The tone follows the worse layer. An unsigned inner layer under a good nym layer gives caution.
// A bad inner signature, an unsigned nym layer or another signer gives danger. Unrecorded and
// closed stay neutral. There is one line per layer reported, and kNone adds no inner line.
TEST(MessageVerdict, WordsAndToneFollowTheWorstLayer) {
  struct Case {
    MessageVerdict verdict;
    VerdictTone tone;
    std::size_t lines;
  } cases[] = {
      {{}, VerdictTone::kNeutral, 0},
      {{NymLayerVerdict::kNymserverGood, InnerLayerVerdict::kNone, "", ""}, VerdictTone::kGood, 1},
      {{NymLayerVerdict::kNymserverGood, InnerLayerVerdict::kGood, "", ""}, VerdictTone::kGood, 2},
      {{NymLayerVerdict::kNymserverGood, InnerLayerVerdict::kUnsigned, "", ""}, VerdictTone::kCaution, 2},
      {{NymLayerVerdict::kNymserverGood, InnerLayerVerdict::kBadSignature, "", ""}, VerdictTone::kDanger, 2},
      {{NymLayerVerdict::kUnsigned, InnerLayerVerdict::kGood, "", ""}, VerdictTone::kDanger, 2},
      {{NymLayerVerdict::kOtherSigner, InnerLayerVerdict::kNone, "", ""}, VerdictTone::kDanger, 1},
      {{NymLayerVerdict::kNotRecorded, InnerLayerVerdict::kClosed, "", ""}, VerdictTone::kNeutral, 2},
  };
  for (const Case& c : cases) {
    const VerdictWords words = DescribeVerdict(c.verdict);
    EXPECT_EQ(words.tone, c.tone) << EncodeVerdict(c.verdict);
    EXPECT_EQ(words.lines.size(), c.lines) << EncodeVerdict(c.verdict);
  }
  // The key in the text is "0x" plus the signer's last eight hex digits.
  EXPECT_EQ(DescribeVerdict({NymLayerVerdict::kNymserverGood, InnerLayerVerdict::kNone, kSigner, ""}).lines[0],
            "Nym layer: signed by the nymserver, good signature (key 0x7A1E8FFB).");
}

}  // namespace
}  // namespace fhr
