// The named GnuPG operations against the real gpg1, on keys and messages
// generated for this run: the layers of a nym message, signatures, wrong
// passphrases, damaged armor, key look-ups, export and the secret texts.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cctype>

#include "core/atomic_file.h"
#include "core/text_helpers.h"
#include "gnupg/gpg_error_report.h"
#include "gnupg/gpg_keys.h"
#include "gnupg/gpg_messages.h"
#include "gnupg/gpg_secrets.h"
#include "gnupg/pgp_block.h"
#include "gnupg/pgp_markers.h"
#include "support/gpg_fixtures.h"
#include "support/scripted_msgdialog.h"
#include "support/temp_dir.h"
#include "support/text_checks.h"

namespace fhr {
namespace {

using test::Contains;

// Every test here shares one set of keys and messages generated for the run. Each test gets its
// own copy of the setup, a recorder for message boxes and a collector for the GnuPG error dialog.
// SetUp stops the test before its body when the shared fixtures failed to build, and prints their
// log.
class GpgOperations : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fx_.ok) << fx_.log; }

  // Collects what would reach the user through the GnuPG error dialog.
  struct ErrorShower {
    ErrorShower() {
      // The shower that was installed before is kept so the destructor can put it back; without
      // that, later calls would go to a lambda holding the pointer of a destroyed object.
      previous = InstallGpgErrorShower([this](const StringList& errors, const StringList& status) {
        // Tests compare this count to 0, 1 or 2 to check how many times a run reached the error
        // dialog.
        ++shown;
        lastErrors = errors;
        lastStatus = status;
      });
    }
    ~ErrorShower() { InstallGpgErrorShower(previous); }
    GpgErrorShower previous;
    int shown = 0;
    StringList lastErrors;
    StringList lastStatus;
  };

  // Members are initialised in declaration order, so fx_ must stay above setup_, which is built
  // from it.
  const test::GpgFixtures& fx_ = test::SharedGpgFixtures();
  // A per-test copy: tests that need another home or settings file copy it again and change the
  // copy, leaving the shared fixtures alone.
  const GpgSetup setup_ = fx_.Setup();
  // Records message-box texts instead of showing them; tests expect it empty unless a box is part
  // of the outcome.
  test::ScriptedMsgDialog dialogs_;
  ErrorShower errors_;
};

TEST_F(GpgOperations, NymMessageLayersPeelOffOneByOne) {
  StringList message = fx_.Lines("article.txt");
  StringList keys;
  // The two outer layers are symmetric and are listed as "1 passphrase"; the innermost layer names
  // key id zero because it was encrypted with hidden recipients.
  ASSERT_TRUE(ListEncryptionKeys(setup_, message, keys));
  EXPECT_EQ(keys, StringList({"1 passphrase"}));

  StringList diagnostics;
  // Decrypt replaces the armored block in place, keeps the lines before it, and wraps the
  // plaintext in the unverified banner because this layer carries no signature.
  ASSERT_TRUE(Decrypt(setup_, message, "kp one", &diagnostics));
  EXPECT_EQ(message[0], "Path: news.example!not-for-mail");  // headers stay
  EXPECT_GE(FindMarker(message, BeginPGPDecryptedMessage), 0);
  EXPECT_LT(FindMarker(message, BeginPGPDecryptedVerifiedMessage), 0);
  EXPECT_TRUE(Contains(diagnostics, "[GNUPG:] DECRYPTION_OKAY"));
  EXPECT_GE(diagnostics.IndexOf("-----"), 0);

  ASSERT_TRUE(ListEncryptionKeys(setup_, message, keys));
  EXPECT_EQ(keys, StringList({"1 passphrase"}));
  // A null diagnostics pointer is allowed when the caller does not want them.
  ASSERT_TRUE(Decrypt(setup_, message, "kp two", nullptr));

  ASSERT_TRUE(ListEncryptionKeys(setup_, message, keys));
  EXPECT_EQ(keys, StringList({"0x00000000"}));  // throw-keyids
  ASSERT_TRUE(Decrypt(setup_, message, "alice pass", &diagnostics));

  const int verification = FindMarker(message, PGPSignatureVerification);
  const int banner = FindMarker(message, BeginPGPDecryptedVerifiedMessage);
  ASSERT_GE(verification, 0);
  // In a signed layer the verification result comes first and the banner after it. The line just
  // before the banner starts "*** Verified", one blank line follows the banner, and then come the
  // decrypted headers.
  ASSERT_GT(banner, verification);
  EXPECT_TRUE(Contains(message, "*** Good signature from \"nymserver <config@nymserver.example>\""));
  EXPECT_TRUE(message[banner - 1].starts_with("*** Verified "));
  EXPECT_EQ(message[banner + 1], "");
  EXPECT_EQ(message[banner + 2], "From: someone@example.org");
  EXPECT_GE(message.IndexOf("Secret body for alice."), 0);
  EXPECT_GE(FindMarker(message, EndPGPDecryptedVerifiedMessage), 0);
  EXPECT_EQ(errors_.shown, 0);
  EXPECT_TRUE(dialogs_.texts().empty());
}

TEST_F(GpgOperations, FailedDecryptionsLeaveTheBlockAndSayWhy) {
  struct Case {
    const char* file;
    const char* passphrase;
    const char* diagnostic;
  } cases[] = {
      {"inner.asc", "wrong pass", "[GNUPG:] BAD_PASSPHRASE"},
      {"mid.asc", "wrong pass", "[GNUPG:] DECRYPTION_FAILED"},  // a symmetric layer never says BAD_PASSPHRASE
      {"tobob.asc", "alice pass", "[GNUPG:] DECRYPTION_FAILED"},  // a message to another key
      {"inner.asc", "", "[GNUPG:] BAD_PASSPHRASE"},
  };
  // A failed decryption must leave the message exactly as loaded, so the caller can retry with
  // another passphrase; the reason is only in the status keywords in diagnostics.
  for (const Case& c : cases) {
    StringList message = fx_.Lines(c.file);
    const StringList original = message;
    StringList diagnostics;
    EXPECT_FALSE(Decrypt(setup_, message, c.passphrase, &diagnostics)) << c.file;
    EXPECT_EQ(message, original) << c.file;
    EXPECT_TRUE(Contains(diagnostics, c.diagnostic)) << c.file << "\n" << diagnostics.Text();
  }
  EXPECT_EQ(errors_.shown, 0);  // the caller decides what to show
}

TEST_F(GpgOperations, PlaintextNamedAfterAStatusKeywordIsNoDecryption) {
  StringList message = fx_.Lines("statuskw.asc");
  StringList diagnostics;
  EXPECT_FALSE(Decrypt(setup_, message, "", &diagnostics));
  // The keyword is in the status text, as a file name; only the exact
  // keyword counts.
  EXPECT_TRUE(Contains(diagnostics, "DECRYPTION_OKAY")) << diagnostics.Text();
  EXPECT_FALSE(Contains(diagnostics, "[GNUPG:] DECRYPTION_OKAY"));
  // The fixture is read again so the comparison is against the file itself, not against a copy
  // that Decrypt could have touched.
  EXPECT_EQ(message, fx_.Lines("statuskw.asc"));
}

TEST_F(GpgOperations, UnsignedMessageToAKeyWithoutPassphrase) {
  StringList message = fx_.Lines("tocarol.asc");
  // Index 3 is inside the armor, after the begin line and its header lines.
  message.Insert(3, "**");  // a stray line inside the armor goes for good
  StringList keys;
  ASSERT_TRUE(ListEncryptionKeys(setup_, message, keys));
  EXPECT_EQ(keys, StringList({fx_.carolSubkey}));
  // ListEncryptionKeys removes the stray line from the caller's list, not only from a copy, so the
  // later Decrypt sees clean armor.
  EXPECT_EQ(message.IndexOf("**"), -1);
  // Carol's key has no passphrase, so an empty one is given.
  ASSERT_TRUE(Decrypt(setup_, message, "", nullptr));
  // With no lines outside the block, the whole message becomes the banner, a blank line, the text,
  // a blank line and the end marker.
  EXPECT_EQ(message, StringList({std::string(BeginPGPDecryptedMessage), "", "Plain note for carol.", "",
                                 std::string(EndPGPDecryptedMessage)}));
}

TEST_F(GpgOperations, DamagedArmorIsRepairedAndValidArmorLeftAlone) {
  // The inner layer as a quoted-printable encoder leaves it: every "=" as
  // "=3D", in the padding and in the checksum line.
  StringList damaged;
  for (std::string line : fx_.Lines("inner.asc")) {
    // The next search starts three characters on, past the inserted "3D", so the new "=" is never
    // replaced again: "ab==" becomes "ab=3D=" and then "ab=3D=3D".
    for (auto at = line.find('='); at != std::string::npos; at = line.find('=', at + 3)) line.replace(at, 1, "=3D");
    damaged.Add(line);
  }
  // Guards against a fixture with no "=", which would make the repair step prove nothing.
  ASSERT_TRUE(Contains(damaged, "=3D"));
  ASSERT_TRUE(Decrypt(setup_, damaged, "alice pass", nullptr));
  EXPECT_GE(damaged.IndexOf("Secret body for alice."), 0);

  // A valid checksum line that starts with two hex digits, as one message
  // in sixteen has, must not be "repaired".
  StringList hex = fx_.Lines("hexsum.asc");
  const int end = FindMarker(hex, EndPGPMessage);
  ASSERT_GT(end, 0);
  // Character 0 is the checksum's "=". Characters 1 and 2 must be 0-9 or A-F; the <= 'F' excludes
  // the lower case a-f that isxdigit allows. That is the same shape as an "=" written as "=3D".
  ASSERT_TRUE(std::isxdigit(static_cast<unsigned char>(hex[end - 1][1])) && hex[end - 1][1] <= 'F' &&
              std::isxdigit(static_cast<unsigned char>(hex[end - 1][2])) && hex[end - 1][2] <= 'F')
      << "the fixture generator found no such checksum: " << hex[end - 1];
  ASSERT_TRUE(Decrypt(setup_, hex, "hex pass", nullptr));
  EXPECT_TRUE(Contains(hex, "hex text "));
}

TEST_F(GpgOperations, ClearSignedTextIsVerifiedWhateverTheVerdict) {
  StringList message = fx_.Lines("clearsigned.asc");
  message.Insert(0, "Subject: notice");
  // A line is added before the signed text to check that lines outside the block stay in place.
  ASSERT_TRUE(VerifyClear(setup_, message));
  EXPECT_EQ(message[0], "Subject: notice");
  // The verification result goes directly after the lines that came before the signed block.
  EXPECT_EQ(message[1], std::string(PGPSignatureVerification));
  EXPECT_TRUE(Contains(message, "*** Good signature from \"nymserver <config@nymserver.example>\""));
  const int begin = FindMarker(message, BeginPGPVerifiedMessage);
  ASSERT_GT(begin, 0);
  EXPECT_EQ(message[begin + 1], "");
  EXPECT_EQ(message[begin + 2], "nymserver notice");
  EXPECT_EQ(message[message.size() - 1], std::string(EndPGPVerifiedMessage));

  StringList stranger = fx_.Lines("strangersigned.asc");
  // VerifyClear still succeeds when the signer's key is absent; the verdict is written into the
  // text, and the signed text stays readable.
  ASSERT_TRUE(VerifyClear(setup_, stranger));
  EXPECT_TRUE(Contains(stranger, "*** Can't check signature: public key not found")) << stranger.Text();
  EXPECT_GE(stranger.IndexOf("who am I"), 0);
  EXPECT_TRUE(dialogs_.texts().empty());
}

TEST_F(GpgOperations, KeysAreFoundByIdOrExactAddress) {
  const std::string record = GetPublicKeyLine(setup_, fx_.alice);
  EXPECT_TRUE(record.starts_with("alice <alice@nym.example>:")) << record;
  // The record begins with the user id and a colon; the key-id field ends with the short id minus
  // its first two characters.
  EXPECT_TRUE(FieldOf(4, record, ':', "").ends_with(fx_.alice.substr(2)));
  EXPECT_EQ(FieldOf(9, record, ':', ""), "alice <alice@nym.example>");

  EXPECT_EQ(ShortKeyId(setup_, "alice@nym.example"), fx_.alice);
  EXPECT_EQ(GetKeyUserId(setup_, fx_.nymserver), "nymserver <config@nymserver.example>");
  EXPECT_EQ(NymNameForKey(setup_, fx_.bob), "bob <bob@nym.example>");
  EXPECT_EQ(GetKeyUserId(setup_, "resend@nym.example"), "resend <resend@nym.example>");
  EXPECT_EQ(GetKeyUserId(setup_, "send@nym.example"), "");  // never the key of resend@
  EXPECT_EQ(GetPublicKeyLine(setup_, "0xDEADBEEF"), "");
  // "1 passphrase" is what a symmetric layer is listed as, and as a key name it finds no key.
  EXPECT_EQ(GetPublicKeyLine(setup_, "1 passphrase"), "");
  EXPECT_EQ(ShortKeyId(setup_, "0xDEADBEEF"), "");

  StringList lines;
  // An unknown key makes the listing fail even though gpg still wrote a line.
  EXPECT_FALSE(ListPublicKeys(setup_, &lines, "nobody@nym.example"));  // gpg still prints its "tru:" line
  EXPECT_TRUE(ListPublicKeys(setup_, &lines, ""));
  EXPECT_TRUE(ListSecretKeys(setup_, &lines, ""));
  EXPECT_TRUE(Contains(lines, "sec::1024:1:"));
}

TEST_F(GpgOperations, ExportIsJudgedByExitCodeAndAWholeKeyBlock) {
  StringList block;
  ASSERT_TRUE(ExportKeys(setup_, fx_.nymserver, &block, true));
  EXPECT_EQ(block[0], "-----BEGIN PGP PUBLIC KEY BLOCK-----");
  EXPECT_TRUE(IsWholeKeyBlock(block));
  EXPECT_EQ(errors_.shown, 0);

  EXPECT_FALSE(ExportKeys(setup_, "0xDEADBEEF", &block, true));  // exit 0, "nothing exported", no block
  EXPECT_TRUE(block.empty());
  // The failed export reached the error dialog once, with gpg's own text.
  EXPECT_EQ(errors_.shown, 1);
  EXPECT_TRUE(Contains(errors_.lastErrors, "nothing exported")) << errors_.lastErrors.Text();

  // A remark on stderr beside a whole block does not spoil the export: here
  // the warning about a home that others may read.
  test::TempDir open;
  // A home that others may read makes gpg print its permission warning on stderr.
  chmod(open.path().c_str(), 0755);
  std::string conf;
  // The copied gpg.conf holds the keyring lines, so the new home finds the same keys.
  ASSERT_TRUE(ReadWholeFile(fx_.home + "/gpg.conf", &conf, nullptr));
  open.write("gpg.conf", conf);
  GpgSetup openSetup = setup_;
  openSetup.home = open.path();
  EXPECT_TRUE(ExportKeys(openSetup, fx_.nymserver, &block, true));
  EXPECT_TRUE(IsWholeKeyBlock(block));
  // The count is still the one from the failed export above: a warning beside a whole block is not
  // shown.
  EXPECT_EQ(errors_.shown, 1);
}

TEST(KeyBlock, WholeMeansBeginFirstAndEndLast) {
  const std::string begin = kBeginPublicKeyBlock, end = kEndPublicKeyBlock;
  // Blank lines around the block are allowed; a non-blank line before the begin line, a missing
  // end line, a block with no body or an empty list is never whole.
  EXPECT_TRUE(IsWholeKeyBlock(StringList{"", begin, "", "mQENBF", end, ""}));
  EXPECT_FALSE(IsWholeKeyBlock(StringList{begin, "", "mQENBF"}));  // cut short
  EXPECT_FALSE(IsWholeKeyBlock(StringList{"gpg: WARNING", begin, "", "mQENBF", end}));
  EXPECT_FALSE(IsWholeKeyBlock(StringList{begin, end}));
  EXPECT_FALSE(IsWholeKeyBlock(StringList{}));
}

TEST_F(GpgOperations, ShortSecretsRoundTripAndKeysAreWiped) {
  std::string key = "session key";
  std::string encrypted;
  ASSERT_TRUE(EncryptStringToStream(setup_, key, "cached passphrase", &encrypted));
  // The key is emptied after use, so it is assigned again before each later call.
  EXPECT_TRUE(key.empty());
  EXPECT_EQ(encrypted.find("cached passphrase"), std::string::npos);

  std::string text;
  key = "session key";
  ASSERT_TRUE(DecryptStreamToString(setup_, key, encrypted, &text));
  EXPECT_EQ(text, "cached passphrase");
  EXPECT_TRUE(key.empty());

  key = "other key";
  EXPECT_FALSE(DecryptStreamToString(setup_, key, encrypted, &text));
  // A wrong key leaves no text behind and reaches the error dialog once.
  EXPECT_EQ(text, "");
  EXPECT_EQ(errors_.shown, 1);
}

TEST_F(GpgOperations, DatabaseImageRoundTripThroughStandardInputAndOutput) {
  test::TempDir t;
  std::string image(300000, '\0');
  // Since 31 is odd, every byte value 0 to 255 appears, zero bytes included.
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i * 31 % 256);
  std::string passphrase = "db pass";
  // The preset content must be replaced, not appended to; the round trip below would fail
  // otherwise.
  std::string encrypted = "stale";
  ASSERT_TRUE(EncryptDatabase(setup_, passphrase, image, &encrypted));
  EXPECT_TRUE(passphrase.empty());
  t.write("fhr.db.gpg", encrypted);
  EXPECT_TRUE(IsOpenPGPFile(setup_, t.file("fhr.db.gpg")));

  SecretBytes decrypted;
  ASSERT_TRUE(DecryptDatabase(setup_, "db pass", encrypted, image.size(), &decrypted));
  EXPECT_TRUE(std::string_view(decrypted) == image);

  // The secure-mode file keeps 8 bytes after gpg's part: given to gpg they
  // make it fail, so only gpg's part goes in, and the length must match.
  EXPECT_FALSE(DecryptDatabase(setup_, "db pass", encrypted, image.size() + 1, &decrypted));
  EXPECT_TRUE(decrypted.empty());
  EXPECT_EQ(errors_.shown, 1);
  EXPECT_FALSE(DecryptDatabase(setup_, "db pass", encrypted + "\x10\x00\x00\x00\x00\x00\x00\x00", image.size(),
                               &decrypted));
  EXPECT_EQ(errors_.shown, 2);

  EXPECT_FALSE(DecryptDatabase(setup_, "wrong", encrypted, image.size(), &decrypted));
  // A wrong passphrase is reported in its own message box with this text.
  EXPECT_EQ(dialogs_.texts(), (std::vector<std::string>{"Bad passphrase!"}));

  // A stored length no image has (a damaged file) gets no allocation of
  // that size: the output is read as it comes and refused.
  EXPECT_FALSE(DecryptDatabase(setup_, "db pass", encrypted, std::size_t{1} << 44, &decrypted));
  EXPECT_TRUE(decrypted.empty());

  t.write("plain.txt", "hello\n");
  EXPECT_FALSE(IsOpenPGPFile(setup_, t.file("plain.txt")));
  // A file that does not exist is not an OpenPGP file.
  EXPECT_FALSE(IsOpenPGPFile(setup_, t.file("missing")));
}

TEST_F(GpgOperations, AFailedEncryptionGivesNoData) {
  test::TempDir t;
  // The settings file overrides the encryptdb template with an option gpg rejects, so the run
  // fails.
  t.write("fhr.ini", "[gpg]\nencryptdb=--batch --no-such-option %filename%\n");
  GpgSetup failing = setup_;
  failing.settingsFile = t.file("fhr.ini");
  std::string passphrase = "db pass";
  std::string encrypted = "stale";
  EXPECT_FALSE(EncryptDatabase(failing, passphrase, "image", &encrypted));
  // The stale content is cleared instead of being left for the caller to mistake for a result.
  EXPECT_TRUE(encrypted.empty());
  // The passphrase is wiped on failure as well as on success.
  EXPECT_TRUE(passphrase.empty());
  EXPECT_EQ(errors_.shown, 1);
}

}  // namespace
}  // namespace fhr
