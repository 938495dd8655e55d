// Reading a decryption run's verdicts from gpg's own status keywords and
// error lines.
#include <gtest/gtest.h>

#include "decrypt/gpg_verdicts.h"

namespace fhr {
namespace {

// Expected nymserver key id for the table below; the second case passes it in lower case and still
// expects kNymserverGood, so the test requires the id to match regardless of case.
constexpr const char* kNymserver = "F633060A170117B2";
// VALIDSIG status line whose fingerprint ends with the kNymserver id; kValidOther has the same
// layout with a fingerprint that does not end with that id.
constexpr const char* kValidNymserver =
    "[GNUPG:] VALIDSIG 64043C6631AECB7CFF8E3F20F633060A170117B2 2026-12-11 1796991431 0 4 0 1 8 00 "
    "64043C6631AECB7CFF8E3F20F633060A170117B2";
constexpr const char* kValidOther =
    "[GNUPG:] VALIDSIG 1111111111111111111111111111111111111111 2026-12-11 1796991431 0 4 0 1 8 00 "
    "1111111111111111111111111111111111111111";
// A GOODSIG line alone is not enough for the nymserver verdict: the "no VALIDSIG" case expects
// kOtherSigner, so a matching VALIDSIG line must also be present.
constexpr const char* kGood = "[GNUPG:] GOODSIG F633060A170117B2 nymserver <config@nym.example>";

TEST(GpgVerdicts, LayerVerdictsComeFromStatusKeywords) {
  // An ERRSIG together with NO_PUBKEY is expected to give kUnknownKey for both layers.
  const char* errsig = "[GNUPG:] ERRSIG 23A0F8D4A953D612 1 8 00 1796991499 9";
  // Each case pairs gpg status lines and a nymserver id with the expected verdict for the nym
  // layer and for an inner layer; only the nym verdict depends on the id.
  struct Case {
    StringList status;
    std::string nymserver;
    NymLayerVerdict nym;
    InnerLayerVerdict layer;
  } cases[] = {
      {{kGood, kValidNymserver}, kNymserver, NymLayerVerdict::kNymserverGood, InnerLayerVerdict::kGood},
      {{kGood, kValidNymserver}, "f633060a170117b2", NymLayerVerdict::kNymserverGood, InnerLayerVerdict::kGood},
      {{kGood, kValidOther}, kNymserver, NymLayerVerdict::kOtherSigner, InnerLayerVerdict::kGood},
      {{kGood, kValidNymserver}, "", NymLayerVerdict::kOtherSigner, InnerLayerVerdict::kGood},  // server key unknown
      {{kGood}, kNymserver, NymLayerVerdict::kOtherSigner, InnerLayerVerdict::kGood},  // no VALIDSIG
      {{kGood, kValidNymserver, "[GNUPG:] BADSIG 1111111111111111 x"}, kNymserver, NymLayerVerdict::kBadSignature,
       InnerLayerVerdict::kBadSignature},
      {{"[GNUPG:] EXPKEYSIG F633060A170117B2 nymserver", kValidNymserver}, kNymserver,
       NymLayerVerdict::kBadSignature, InnerLayerVerdict::kBadSignature},
      {{errsig, "[GNUPG:] NO_PUBKEY 23A0F8D4A953D612"}, kNymserver, NymLayerVerdict::kUnknownKey,
       InnerLayerVerdict::kUnknownKey},
      {{"[GNUPG:] DECRYPTION_OKAY", "[GNUPG:] GOODMDC"}, kNymserver, NymLayerVerdict::kUnsigned,
       InnerLayerVerdict::kUnsigned},
      // Text that merely mentions a keyword is no status line.
      {{"gpg: GOODSIG F633060A170117B2", "Good signature from nymserver"}, kNymserver, NymLayerVerdict::kUnsigned,
       InnerLayerVerdict::kUnsigned},
  };
  // Both judges read the same parsed reports, so the parsing is done once per case; the status
  // text is printed on failure to show which case broke.
  for (const Case& c : cases) {
    const std::vector<SignatureReport> reports = ReadSignatureReports(c.status);
    // An empty nymserver id is expected to give kOtherSigner even when a good, valid signature is
    // present, and BADSIG or EXPKEYSIG is expected to outweigh a VALIDSIG line.
    EXPECT_EQ(JudgeNymLayer(reports, c.nymserver), c.nym) << c.status.Text();
    // JudgeLayer gets no id: the cases expect it to report kGood wherever the nym judge says
    // kNymserverGood or kOtherSigner.
    EXPECT_EQ(JudgeLayer(reports), c.layer) << c.status.Text();
  }
}

// The test expects a wrong passphrase only when DECRYPTION_FAILED comes with either BAD_PASSPHRASE
// or the "bad key" error plus NEED_PASSPHRASE_SYM; lines before "-----" are gpg's error text.
TEST(GpgVerdicts, WrongPassphraseForKeysAndForSymmetricLayers) {
  struct Case {
    StringList diagnostics;
    bool wrong;
  } cases[] = {
      {{"-----", "[GNUPG:] BAD_PASSPHRASE C7386049B46590B8", "[GNUPG:] DECRYPTION_FAILED"}, true},
      {{"gpg: decryption failed: bad key", "-----", "[GNUPG:] NEED_PASSPHRASE_SYM 7 3 2",
        "[GNUPG:] DECRYPTION_FAILED"},
       true},
      // The same error without a symmetric layer, or without a failure, is something else.
      {{"gpg: decryption failed: bad key", "-----", "[GNUPG:] DECRYPTION_FAILED"}, false},
      {{"-----", "[GNUPG:] BAD_PASSPHRASE C7386049B46590B8", "[GNUPG:] DECRYPTION_OKAY"}, false},
      {{"-----", "[GNUPG:] NO_SECKEY 0000000000000000", "[GNUPG:] DECRYPTION_FAILED"}, false},
  };
  // The joined diagnostics are printed on failure so the failing case can be identified.
  for (const Case& c : cases) EXPECT_EQ(WrongPassphrase(c.diagnostics), c.wrong) << c.diagnostics.Text();
}

// The expected answer is the key tried just before the "okay, we are the anonymous recipient"
// line; a key tried after that line must not replace it.
TEST(GpgVerdicts, AnonymousRecipientIsTheLastKeyTriedBeforeSuccess) {
  const StringList lines = {
      "gpg: public key is 00000000",
      "gpg: anonymous recipient; trying secret key B46590B8 ...",
      "gpg: anonymous recipient; trying secret key 4e21c692 ...",
      "gpg: okay, we are the anonymous recipient.",
      "gpg: anonymous recipient; trying secret key DEADBEEF ...",
  };
  // The key id is expected in upper case with a "0x" prefix, e.g. "4e21c692" becomes "0x4E21C692".
  EXPECT_EQ(AnonymousRecipientKey(lines), "0x4E21C692");
  // With no anonymous-recipient lines, an empty string is expected.
  EXPECT_EQ(AnonymousRecipientKey(StringList({"gpg: encrypted with RSA key, ID 00000000"})), "");
}

TEST(GpgVerdicts, DiagnosticsSplitAtTheFirstSeparatorOnly) {
  StringList errors;
  StringList status;
  // Only the first "-----" splits the input; any later separator stays inside the status part.
  SplitDiagnostics({"e1", "-----", "s1", "-----", "s2"}, &errors, &status);
  EXPECT_EQ(errors, StringList({"e1"}));
  EXPECT_EQ(status, StringList({"s1", "-----", "s2"}));
  // Without a separator, every line counts as an error line. status still holds lines from the
  // first call, so this call must clear the outputs and not append to them.
  SplitDiagnostics({"e1", "e2"}, &errors, &status);
  EXPECT_EQ(errors, StringList({"e1", "e2"}));
  EXPECT_TRUE(status.empty());
}

}  // namespace
}  // namespace fhr
