// fhr-cli decrypt on a nym message stored with its subject line in a test
// database, against the real gpg1 fixture keys.
#include <gtest/gtest.h>

#include <unistd.h>

#include "articles/list_key.h"
#include "articles/msgmans.h"
#include "subjects/subject_line.h"
#include "storage/fhrdb.h"
#include "support/cli_refusal.h"
#include "support/cli_runner.h"
#include "support/decrypt_fixtures.h"
#include "support/nym_store.h"
#include "support/temp_dir.h"

namespace fhr {
namespace {

class DecryptCli : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fixtures are shared by all tests; when they could not be prepared, their log says why.
    ASSERT_TRUE(fx_.ok) << fx_.log;
    std::string conf;
    data_.write("gpg.conf", fx_.Lines("home/gpg.conf").Text());
    // ekey with the comma-separated kphrase values gives the passwords for the Encrypt-Key layers,
    // and keyid names alice's key for the public-key layer.
    SubjectLine subject;
    subject.subno = "2000";
    subject.active = true;
    subject.subject = "0123456789abcdef";
    subject.ekey = true;
    subject.kphrase = "kp one,kp two";
    subject.keyid = fx_.alice;
    StringList record;
    // The subject line text is split at commas into the list form that PutSubjectLine stores.
    record.SetCommaText(SubjectLineText(subject));
    StringList lines = fx_.Lines("twolayers.txt");
    // The message carries its subject line number 2000, tying it to the record stored below.
    InsertSubjectNo(lines, "2000");
    // The list key is built from the message headers and completed with the subject and its
    // number. StampOf takes the stamp from it.
    key_ = CompleteListKey(TMsgManager(lines).MakeListKey(), 11, subject.subject, "2000", "alice");
    stamp_ = StampOf(key_);
    // SaveDatabase must come last: fhr-cli runs as a separate process and sees only what is in
    // fhr.db.
    auto db = OpenMailDatabase(data_.file("fhr.db"));
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->PutSubjectLine("2000", record));
    ASSERT_TRUE(test::StoreFixtureNymserver(*db));
    ASSERT_TRUE(db->WriteMessage(key_, lines));
    ASSERT_TRUE(db->SaveDatabase());
  }

  // Runs fhr-cli on this data directory, with input on its stdin.
  test::CliResult Cli(std::vector<std::string> args, const std::string& input = "") {
    return test::RunCliYes(data_.path(), std::move(args), input);
  }

  const test::DecryptFixtures& fx_ = test::SharedDecryptFixtures();
  test::TempDir data_;
  std::string key_;
  std::string stamp_;
};

// stdin carries alice's passphrase. stdout must get the verification block and the plain letter
// without the Subject-No line or any PGP armor, and stderr the progress lines and the key used.
TEST_F(DecryptCli, PrintsTheDecryptedMessageWithItsVerificationLines) {
  const std::string before = data_.read("fhr.db");
  const auto r = Cli({"decrypt", stamp_}, "alice pass\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("*** PGP SIGNATURE VERIFICATION ***\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Good signature from \"nymserver2 <config@nym.example>\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("*** BEGIN PGP DECRYPTED/VERIFIED MESSAGE ***\n\nFrom: sender@example.org\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("Secret body for alice.\n"), std::string::npos);
  EXPECT_EQ(r.out.find("Subject-No:"), std::string::npos);
  EXPECT_EQ(r.out.find("BEGIN PGP MESSAGE"), std::string::npos);
  EXPECT_NE(r.err.find("Decrypting NYM Message Public-Key Layer"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(fx_.alice + " alice <alice@nym.example>"), std::string::npos) << r.err;
  // No "Warning" means the nymserver signature and the layers raised nothing.
  EXPECT_EQ(r.err.find("Warning"), std::string::npos) << r.err;
  // Without --save nothing is written.
  EXPECT_EQ(data_.read("fhr.db"), before);
}

// The passphrases come through --passphrase-fd from a pipe: first a wrong one, then the right one.
// The write end is closed before the run, so fhr-cli reads end of file after the two lines.
TEST_F(DecryptCli, SaveStoresTheDecryptedTextUnderTheSenderAndReadFlag) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string answers = "wrong\nalice pass\n";
  ASSERT_EQ(write(fds[1], answers.data(), answers.size()), static_cast<ssize_t>(answers.size()));
  close(fds[1]);
  const auto r = Cli({"--passphrase-fd", std::to_string(fds[0]), "decrypt", stamp_, "--save"});
  close(fds[0]);
  EXPECT_EQ(r.status, 0) << r.err;
  // Status 0 together with "Bad passphrase!" shows the wrong answer was retried rather than ending
  // the command.
  EXPECT_NE(r.err.find("Bad passphrase!"), std::string::npos) << r.err;

  const auto listed = Cli({"ls"});
  // In ls, a line starts with the stamp and the "read" flag, with tab-separated fields, one of
  // them the sender.
  EXPECT_TRUE(listed.out.starts_with(stamp_ + "\tread\t")) << listed.out;
  EXPECT_NE(listed.out.find("\tsender@example.org\t"), std::string::npos) << listed.out;
  const auto shown = Cli({"show", stamp_});
  EXPECT_NE(shown.out.find("Secret body for alice.\n"), std::string::npos) << shown.out;
  EXPECT_EQ(shown.out.find("BEGIN PGP MESSAGE"), std::string::npos);
  // The stored text keeps its subject line number for the next decryption.
  auto db = OpenMailDatabase(data_.file("fhr.db"));
  StringList keys;
  ASSERT_TRUE(db->ListInbox(keys));
  ASSERT_EQ(keys.size(), 1u);
  StringList stored;
  ASSERT_TRUE(db->ReadMessage(keys[0], stored));
  EXPECT_EQ(stored[0], "Subject-No: 2000");
}

TEST_F(DecryptCli, FailuresLeaveTheMessageAndSayWhy) {
  const std::string before = data_.read("fhr.db");
  // The first case has a wrong passphrase with --save, the second has no stdin at all, and the
  // third an unknown stamp; a missing stamp or an unknown option is a usage error with status 2.
  const test::CliRefusal cases[] = {
      {{"decrypt", stamp_, "--save"}, 1, "was not decrypted", "wrong\n"},
      {{"decrypt", stamp_}, 1, "no input for"},
      {{"decrypt", "999999999999999"}, 1, "no stored message has the stamp"},
      {{"decrypt"}, 2, "usage: fhr-cli decrypt"},
      {{"decrypt", stamp_, "--bogus"}, 2, "usage: fhr-cli decrypt"},
  };
  for (const test::CliRefusal& c : cases) {
    const auto r = Cli(c.args, c.input);
    EXPECT_EQ(r.status, c.status) << c.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
  // None of these failures may change fhr.db, not even with --save.
  EXPECT_EQ(data_.read("fhr.db"), before);

  // A nym whose nymserver is not in the list: no passphrase is asked for.
  ASSERT_EQ(Cli({"nymserver", "rm", "nym.example"}).status, 0);
  // The snapshot is taken after nymserver rm, because that command rewrites fhr.db.
  const std::string unlisted = data_.read("fhr.db");
  const auto r = Cli({"decrypt", stamp_}, "alice pass\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("PROBLEM! I don't have a nymserver type for: nym.example"), std::string::npos) << r.err;
  // The absence of "passphrase" shows the missing nymserver type stops the command before any
  // passphrase is asked for.
  EXPECT_EQ(r.err.find("passphrase"), std::string::npos) << r.err;
  EXPECT_EQ(data_.read("fhr.db"), unlisted);
}

// A nym message whose letter is itself a PGP message to the nym (a layer
// the sender added), stored with a subject line without Encrypt-Key layers.
class DecryptCliSenderLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fx_.ok) << fx_.log;
    data_.write("gpg.conf", fx_.Lines("home/gpg.conf").Text());
    SubjectLine subject;
    subject.subno = "2001";
    subject.active = true;
    subject.subject = "0123456789abcdef";
    subject.keyid = fx_.alice;
    StringList record;
    record.SetCommaText(SubjectLineText(subject));
    StringList lines = fx_.Lines("senderlayer.txt");
    InsertSubjectNo(lines, "2001");
    const std::string key = CompleteListKey(TMsgManager(lines).MakeListKey(), 12, subject.subject, "2001", "alice");
    stamp_ = StampOf(key);
    auto db = OpenMailDatabase(data_.file("fhr.db"));
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->PutSubjectLine("2001", record));
    ASSERT_TRUE(test::StoreFixtureNymserver(*db));
    ASSERT_TRUE(db->WriteMessage(key, lines));
    ASSERT_TRUE(db->SaveDatabase());
  }

  test::CliResult Cli(std::vector<std::string> args, const std::string& input = "") {
    return test::RunCliYes(data_.path(), std::move(args), input);
  }

  const test::DecryptFixtures& fx_ = test::SharedDecryptFixtures();
  test::TempDir data_;
  std::string stamp_;
};

// fhr-cli used to stop after the nym layer and print the sender's PGP
// message still encrypted.
TEST_F(DecryptCliSenderLayer, OpensTheLayerTheSenderAddedAfterTheNymLayer) {
  // Two passphrase lines: one for the nym layer, one for the layer the sender added.
  const auto r = Cli({"decrypt", stamp_}, "alice pass\nalice pass\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("I see there's another layer of encryption."), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("Secret body for alice.\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("BEGIN PGP MESSAGE"), std::string::npos) << r.out;
  EXPECT_EQ(r.err.find("should be PGP signed by the nymserver"), std::string::npos) << r.err;
}

// A message stored after its nym layer was opened (the sender's layer left
// closed) used to go through the nym path again: the sender's unsigned
// layer then raised a false "not signed by the nymserver" warning.
TEST_F(DecryptCliSenderLayer, AlreadyDecryptedMessageGivesNoFalseNymserverWarning) {
  // With one passphrase only the nym layer is opened. The saved text still holds the sender's PGP
  // message, as the armor in stdout shows.
  const auto first = Cli({"decrypt", stamp_, "--save"}, "alice pass\n");
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.out.find("BEGIN PGP MESSAGE"), std::string::npos) << first.out;

  const auto again = Cli({"decrypt", stamp_}, "alice pass\n");
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.err.find("should be PGP signed by the nymserver"), std::string::npos) << again.err;
  // On the second run the stored text must skip the nym path: there is no nym layer step and no
  // nymserver signature warning, and the sender's layer opens with the one passphrase.
  EXPECT_EQ(again.err.find("Decrypting NYM Message Public-Key Layer"), std::string::npos) << again.err;
  EXPECT_NE(again.out.find("Secret body for alice.\n"), std::string::npos) << again.out;
}

}  // namespace
}  // namespace fhr
