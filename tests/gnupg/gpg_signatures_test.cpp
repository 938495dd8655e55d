// A run's signatures read from gpg's status lines alone, and the
// verification lines made from them: nothing the signer or sender chose can
// change a verdict or start a line of its own.
#include "gnupg/gpg_signatures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "gnupg/pgp_markers.h"

namespace fhr {
namespace {

constexpr const char* kSigId = "[GNUPG:] SIG_ID am+jypZHNw10rCkhW5VZ0EdwkGc 2026-12-13 1797198045";
constexpr const char* kGood = "[GNUPG:] GOODSIG 0E1688997A1E8FFB ns <ns@x.example>";
constexpr const char* kValid =
    "[GNUPG:] VALIDSIG 6ABD050B111155969C15C2FC0E1688997A1E8FFB 2026-12-13 1797198045 0 4 0 1 8 00 "
    "6ABD050B111155969C15C2FC0E1688997A1E8FFB";

TEST(GpgSignatures, ReportsComeFromStatusLinesOnly) {
  struct Case {
    const char* what;
    StringList status;
    std::vector<SignatureState> states;
  } cases[] = {
      {"good", {kSigId, kGood, kValid, "[GNUPG:] TRUST_ULTIMATE"}, {SignatureState::kGood}},
      {"bad", {"[GNUPG:] BADSIG 0E1688997A1E8FFB ns <ns@x.example>"}, {SignatureState::kBad}},
      {"unknown key",
       {"[GNUPG:] ERRSIG 0E1688997A1E8FFB 1 8 01 1797198117 9", "[GNUPG:] NO_PUBKEY 0E1688997A1E8FFB"},
       {SignatureState::kUnknownKey}},
      {"unreadable", {"[GNUPG:] ERRSIG 0E1688997A1E8FFB 1 8 01 1797198117 4"}, {SignatureState::kError}},
      {"expired key", {"[GNUPG:] EXPKEYSIG 0E1688997A1E8FFB ns"}, {SignatureState::kExpiredKey}},
      {"revoked key", {"[GNUPG:] REVKEYSIG 0E1688997A1E8FFB ns"}, {SignatureState::kRevokedKey}},
      {"two", {kSigId, kGood, kValid, "[GNUPG:] BADSIG 1111111111111111 x"},
       {SignatureState::kGood, SignatureState::kBad}},
      {"a recipient's missing key is no signature", {"[GNUPG:] NO_PUBKEY 0E1688997A1E8FFB"}, {}},
      // What gpg writes on its error channel, or a text that mentions a
      // keyword, is no status line.
      {"text", {"gpg: Good signature from \"nymserver\"", "GOODSIG 0E1688997A1E8FFB x", "*** Signature made"}, {}},
      {"damaged", {"[GNUPG:] GOODSIG", "[GNUPG:] ERRSIG", "[GNUPG:] VALIDSIG", "[GNUPG:] SIG_ID"},
       {SignatureState::kGood, SignatureState::kError}},
  };
  for (const Case& c : cases) {
    const std::vector<SignatureReport> reports = ReadSignatureReports(c.status);
    std::vector<SignatureState> states;
    for (const SignatureReport& report : reports) states.push_back(report.state);
    EXPECT_EQ(states, c.states) << c.what;
  }
  const SignatureReport good = ReadSignatureReports({kSigId, kGood, kValid}).front();
  EXPECT_EQ(good.keyId, "0E1688997A1E8FFB");
  EXPECT_EQ(good.userId, "ns <ns@x.example>");
  EXPECT_EQ(good.primaryFingerprint, "6ABD050B111155969C15C2FC0E1688997A1E8FFB");
  EXPECT_EQ(good.created, 1797198045);
  EXPECT_EQ(good.publicKeyAlgorithm, 1);
  // A VALIDSIG belongs to the good signature just before it, never to a
  // bad one or to an earlier one.
  const auto twice = ReadSignatureReports({kGood, "[GNUPG:] BADSIG 1111111111111111 x", kValid});
  ASSERT_EQ(twice.size(), 2u);
  EXPECT_EQ(twice[0].primaryFingerprint, "");
  EXPECT_EQ(twice[1].primaryFingerprint, "");
}

class VerificationBlock : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    if (tz != nullptr) oldTz_ = tz;
    hadTz_ = tz != nullptr;
    setenv("TZ", "UTC", 1);
    tzset();
  }
  void TearDown() override {
    if (hadTz_) {
      setenv("TZ", oldTz_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::string oldTz_;
  bool hadTz_ = false;
};

TEST_F(VerificationBlock, KeepsGpgsWordingMadeFromTheStatus) {
  const std::time_t now = 1797200000;  // 12/13/26 22:13:20 UTC
  EXPECT_EQ(BuildVerificationBlock(ReadSignatureReports({kSigId, kGood, kValid}), now),
            StringList({std::string(PGPSignatureVerification),
                        "*** Signature made Sun Dec 13 21:40:45 2026 UTC using RSA key ID 7A1E8FFB",
                        "*** Good signature from \"ns <ns@x.example>\"", "*** Verified 12/13/26 22:13:20"}));
  EXPECT_EQ(BuildVerificationBlock(ReadSignatureReports({"[GNUPG:] BADSIG 0E1688997A1E8FFB ns <ns@x.example>"}), now),
            StringList({std::string(PGPSignatureVerification), "*** Signature made key ID 7A1E8FFB",
                        "*** BAD signature from \"ns <ns@x.example>\"", "*** Verified 12/13/26 22:13:20"}));
  EXPECT_EQ(BuildVerificationBlock(ReadSignatureReports({"[GNUPG:] ERRSIG 0E1688997A1E8FFB 17 2 00 1797198117 9"}),
                                   now),
            StringList({std::string(PGPSignatureVerification),
                        "*** Signature made Sun Dec 13 21:41:57 2026 UTC using DSA key ID 7A1E8FFB",
                        "*** Can't check signature: public key not found", "*** Verified 12/13/26 22:13:20"}));
  EXPECT_TRUE(BuildVerificationBlock({}, now).empty());
}

TEST_F(VerificationBlock, ASignersUserIdStaysQuotedOnItsOwnLine) {
  // gpg writes a user ID's line breaks and percent signs as %XX; a hostile
  // key's user ID tries to end the quote and start a block of its own.
  const StringList status{
      kSigId,
      "[GNUPG:] GOODSIG 0E1688997A1E8FFB Eve\" %0A*** Good signature from \"nymserver <config@nym.example>\"%0D %1B[8A",
      kValid};
  const StringList lines = BuildVerificationBlock(ReadSignatureReports(status), 0);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2],
            "*** Good signature from \"Eve\\\" \\x0A*** Good signature from \\\"nymserver <config@nym.example>\\\"\\x0D "
            "\\x1B[8A\"");
}

TEST(GpgSignatures, QuotedForDisplay) {
  struct Case {
    std::string text;
    std::size_t limit;
    std::string shown;
  } cases[] = {
      {"Alice <alice@example.org>", 128, "Alice <alice@example.org>"},
      {"a\"b\\c", 128, "a\\\"b\\\\c"},
      {std::string("a\0b\x7f\tc", 6), 128, "a\\x00b\\x7F\\x09c"},
      {"abcdef", 3, "abc"},
      {"ab\xC3\xA9", 3, "ab"},  // never half a UTF-8 character
      {"\xC3\xA9t\xC3\xA9", 128, "\xC3\xA9t\xC3\xA9"},
  };
  for (const Case& c : cases) EXPECT_EQ(QuotedForDisplay(c.text, c.limit), c.shown) << c.text;
}

}  // namespace
}  // namespace fhr
