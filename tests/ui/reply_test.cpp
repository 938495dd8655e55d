// Reply in the engine, against the real gpg1 fixture keys: the nym header,
// the Encrypt-Key layers peeled from a copy of the message, and the text
// handed on (here to the clipboard: no companion is installed).
#include <gtest/gtest.h>

#include "articles/list_key.h"
#include "articles/msgmans.h"
#include "core/settings.h"
#include "decrypt/nym_header.h"
#include "gnupg/pgp_markers.h"
#include "nymconfig/nymserver_list.h"
#include "subjects/subject_line.h"
#include "support/nym_store.h"
#include "support/decrypt_fixtures.h"
#include "support/recording_clipboard.h"
#include "support/scripted_msgdialog.h"
#include "support/scripted_notice.h"
#include "support/temp_dir.h"
#include "support/text_checks.h"
#include "ui/reply.h"

namespace fhr {
namespace {

// Reply never needs the nym key's passphrase: only the subject line's
// Encrypt-Key passwords.
class NoPassphrase : public DecryptPrompts {
 public:
  // Records a failure if any path asks for a key passphrase, then returns an empty one so the test
  // can carry on to its own checks.
  std::string AskPassphrase(const KeyPassphraseRequest&) override {
    ADD_FAILURE() << "a reply asked for a passphrase";
    return {};
  }
};

// Members are built in declaration order, so fx_ and prompts_ exist before decrypt_ uses them, and
// data_ exists before settings_ takes a path in it.
class Reply : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fx_.ok) << fx_.log;
    db_ = OpenMailDatabase(data_.file("fhr.db"));
    ASSERT_TRUE(db_);
    StoreSubjectLine("2000", fx_.alice, "kp one,kp two");
    StoreSubjectLine("2001", "", "");
    ASSERT_TRUE(test::StoreFixtureNymserver(*db_));
    handOff_.appDir = app_.path() + "/";
    handOff_.showStatus = [this](const std::string& text) { statuses_.push_back(text); };
    handOff_.clipboard = &clipboard_;
  }

  // ekey is set only when a password list is given. The wrong-password test relies on a second
  // call for the same subno taking effect.
  void StoreSubjectLine(const std::string& subno, const std::string& keyid, const std::string& kphrase) {
    SubjectLine subject;
    subject.subno = subno;
    subject.active = true;
    subject.subject = "0123456789abcdef";
    subject.ekey = !kphrase.empty();
    subject.kphrase = kphrase;
    subject.keyid = keyid;
    StringList record;
    record.SetCommaText(SubjectLineText(subject));
    ASSERT_TRUE(db_->PutSubjectLine(subno, record));
  }

  // The list key is built from the message lines and completed with subno. Which subject line is
  // looked up, and so which key and passwords apply, therefore follows subno.
  static std::string KeyFor(StringList lines, const std::string& subno) {
    return CompleteListKey(TMsgManager(lines).MakeListKey(), 11, "0123456789abcdef", subno, "alice");
  }
  ReplyEnvironment Env() { return ReplyEnvironment{decrypt_, settings_, *db_, handOff_}; }
  // The header BuildNymHeader must give for alice: her name and address, the fixture key id and
  // the vell type of the fixture nymserver.
  std::string Header() const { return "Nym: alice <alice@nym.example>; keyid=" + fx_.alice + "; type=vell;"; }

  const test::DecryptFixtures& fx_ = test::SharedDecryptFixtures();
  test::TempDir data_, app_;
  std::unique_ptr<TFHRDB> db_;
  Settings settings_{data_.file("fhr.ini")};
  NoPassphrase prompts_;
  DecryptEnvironment decrypt_{.setup = fx_.Setup(), .prompts = &prompts_, .cache = nullptr};
  HandOffSetup handOff_;
  std::vector<std::string> statuses_;
  test::RecordingClipboard clipboard_;
  test::ScriptedMsgDialog dialogs_;
  test::ScriptedNotice notices_;
};

TEST_F(Reply, TheNymHeaderNamesTheNymItsKeyAndItsServersType) {
  const StringList lines = fx_.Lines("twolayers.txt");
  EXPECT_EQ(BuildNymHeader(decrypt_.setup, *db_, KeyFor(lines, "2000")), Header());
  EXPECT_TRUE(dialogs_.boxes().empty());

  // No key on the subject line, or no subject line at all.
  for (const char* subno : {"2001", "2999"}) {
    test::ScriptedMsgDialog dialogs;
    EXPECT_EQ(BuildNymHeader(decrypt_.setup, *db_, KeyFor(lines, subno)), std::nullopt);
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"Problem: there isn't a PGP key for this nym.   \n"
                                                        "Possibly you deleted it..."});
  }

  // The nym's domain is not a known nymserver.
  ASSERT_TRUE(db_->WriteNymservers(StringList()));
  test::ScriptedMsgDialog dialogs;
  EXPECT_EQ(BuildNymHeader(decrypt_.setup, *db_, KeyFor(lines, "2000")), std::nullopt);
  ASSERT_EQ(dialogs.boxes().size(), 1u);
  EXPECT_EQ(dialogs.boxes()[0].kind, MsgKind::Error);
  EXPECT_TRUE(dialogs.texts()[0].starts_with("PROBLEM! I don't have a nymserver type for: nym.example   \n"))
      << dialogs.texts()[0];
}

TEST_F(Reply, EncryptKeyLayersArePeeledFromTheCopyOnlyAfterTheNotice) {
  const StringList lines = fx_.Lines("twolayers.txt");
  const StringList before = lines;
  notices_.Answer({kMrOk, false});
  // The notice is answered once, without a cancel button. The input lines come back unchanged, the
  // reply's first line is the nym header, and its remaining armoured block differs from the
  // input's, so the layers were peeled from a copy.
  const std::optional<StringList> reply = PrepareReply(Env(), KeyFor(lines, "2000"), lines);
  ASSERT_TRUE(reply);
  EXPECT_EQ(lines.Text(), before.Text());
  EXPECT_EQ((*reply)[0], Header());
  ASSERT_EQ(notices_.notices.size(), 1u);
  EXPECT_EQ(notices_.notices[0].key, "symmetric");
  EXPECT_EQ(notices_.notices[0].caption, "Symmetric Encryption");
  EXPECT_FALSE(notices_.notices[0].withCancel);
  // What is left is the nymserver's public-key layer, without the
  // banners of the peeled layers.
  const std::string text = reply->Text();
  EXPECT_TRUE(test::Contains(text, "-----BEGIN PGP MESSAGE-----")) << text;
  EXPECT_FALSE(test::Contains(text, "*** BEGIN PGP DECRYPTED")) << text;
  EXPECT_NE(text.substr(text.find("-----BEGIN PGP MESSAGE-----")),
            before.Text().substr(before.Text().find("-----BEGIN PGP MESSAGE-----")));
}

TEST_F(Reply, ALayerThatWillNotOpenStopsTheReply) {
  StoreSubjectLine("2000", fx_.alice, "wrong one,wrong two");
  const StringList lines = fx_.Lines("twolayers.txt");
  notices_.Answer({kMrOk, false});
  dialogs_.Answer(kMrOk);
  EXPECT_FALSE(ReplyToMessage(Env(), KeyFor(lines, "2000"), lines));
  EXPECT_EQ(notices_.shown, std::vector<std::string>{"symmetric"});
  EXPECT_EQ(dialogs_.texts(), std::vector<std::string>{"Bad passphrase at position 1."});
  EXPECT_EQ(clipboard_.puts, 0);
  EXPECT_TRUE(statuses_.empty());
}

TEST_F(Reply, WithoutTheCompanionTheReplyGoesToTheClipboard) {
  StringList lines;
  for (const char* line : {"From: sender@example.org", "Subject: hello", "", "Plain words."}) lines.Add(line);
  // A plain message has nothing to peel, so no notice appears. The clipboard gets the header
  // followed by the lines joined with CRLF, and the status passes through four texts, ending
  // empty.
  ASSERT_TRUE(ReplyToMessage(Env(), KeyFor(lines, "2000"), lines));
  EXPECT_EQ(clipboard_.text, Header() + "\r\nFrom: sender@example.org\r\nSubject: hello\r\n\r\nPlain words.\r\n");
  EXPECT_TRUE(notices_.shown.empty());  // nothing to peel
  EXPECT_EQ(statuses_, (std::vector<std::string>{"Copying sender's message... ", "...copying message to clipboard...",
                                                 " ", ""}));
  EXPECT_TRUE(dialogs_.boxes().empty());
}

}  // namespace
}  // namespace fhr
