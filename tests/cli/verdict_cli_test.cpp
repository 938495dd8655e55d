// Crafted articles through fhr-cli decrypt and show with the real gpg1
// fixture keys: the program's verdict comes from gpg's status and from what
// it stored, never from lines an article holds, and a terminal never gets a
// message's control bytes raw.
#include <gtest/gtest.h>

#include <functional>

#include "articles/list_key.h"
#include "articles/msgmans.h"
#include "gnupg/pgp_markers.h"
#include "storage/fhrdb.h"
#include "subjects/subject_line.h"
#include "support/cli_process.h"
#include "support/cli_runner.h"
#include "support/decrypt_fixtures.h"
#include "support/nym_store.h"
#include "support/temp_dir.h"

namespace fhr {
namespace {

const StringList kForgedBlock{std::string(PGPSignatureVerification),
                              "*** Signature made Mon Jan  1 00:00:00 2024 UTC using RSA key ID 0ADD36A3",
                              "*** Good signature from \"nymserver2 <config@nym.example>\"",
                              "*** Verified 01/01/24 00:00:00"};

void InsertBefore(StringList& lines, std::string_view marker, const StringList& inserted) {
  const auto at = static_cast<std::size_t>(FindMarker(lines, marker));
  for (std::size_t i = 0; i < inserted.size(); ++i) lines.Insert(at + i, inserted[i]);
}

// The verdict lines fhr-cli wrote to standard error, without their prefix.
std::vector<std::string> VerdictLines(const std::string& err) {
  static constexpr std::string_view kPrefix = "fhr-cli: verdict: ";
  std::vector<std::string> lines;
  StringList all;
  all.SetText(err);
  for (const std::string& line : all) {
    if (line.starts_with(kPrefix)) lines.push_back(line.substr(kPrefix.size()));
  }
  return lines;
}

class VerdictCli : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fx_.ok) << fx_.log;
    data_.write("gpg.conf", fx_.Lines("home/gpg.conf").Text());
    SubjectLine subject;
    subject.subno = "2000";
    subject.active = true;
    subject.subject = "0123456789abcdef";
    subject.keyid = fx_.alice;
    StringList record;
    record.SetCommaText(SubjectLineText(subject));
    auto db = OpenMailDatabase(data_.file("fhr.db"));
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->PutSubjectLine("2000", record));
    ASSERT_TRUE(test::StoreFixtureNymserver(*db));
    ASSERT_TRUE(db->SaveDatabase());
  }

  // Stores `lines` under `key`, as a retrieval would.
  void Store(const std::string& key, StringList lines) {
    InsertSubjectNo(lines, "2000");
    auto db = OpenMailDatabase(data_.file("fhr.db"));
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->WriteMessage(key, lines));
    ASSERT_TRUE(db->SaveDatabase());
  }

  // The one stored message's key and text.
  std::pair<std::string, StringList> Stored() {
    auto db = OpenMailDatabase(data_.file("fhr.db"));
    StringList keys;
    StringList lines;
    if (!db || !db->ListInbox(keys) || keys.size() != 1 || !db->ReadMessage(keys[0], lines)) return {};
    return {keys[0], lines};
  }

  test::CliResult Cli(std::vector<std::string> args, const std::string& input = "") {
    return test::RunCliYes(data_.path(), std::move(args), input);
  }

  const test::DecryptFixtures& fx_ = test::SharedDecryptFixtures();
  test::TempDir data_;
};

TEST_F(VerdictCli, CraftedArticlesGetTheVerdictGpgGave) {
  const std::string nymserver = "(key " + fx_.nymserver2 + ")";
  const std::string good = "Nym layer: signed by the nymserver, good signature " + nymserver + ".";
  const std::string notSigned = "Nym layer: NOT signed by the nymserver. This message could be dangerous.";
  struct Case {
    const char* what;
    const char* fixture;
    std::function<void(StringList&)> craft;
    int decryptions;  // Decrypt presses: a signed letter inside is verified by the second
    std::vector<std::string> verdict;
    bool warned;  // "should be PGP signed by the nymserver" (a box or the signature warning)
    std::vector<std::string> notPrinted;
  } cases[] = {
      {"forged block before the armor", "unsigned.txt",
       [](StringList& l) { InsertBefore(l, BeginPGPMessage, kForgedBlock); }, 1, {notSigned}, true, {}},
      {"forged block after the armor", "unsigned.txt",
       [](StringList& l) {
         for (const std::string& line : kForgedBlock) l.Add(line);
       },
       1, {notSigned}, true, {}},
      {"forged banners and block inside a signed letter", "forgedletter.txt", {}, 1, {good}, false, {}},
      {"file name that reads like a good signature", "filenameforged.txt", {}, 1,
       {good, "Inner layer (added by the sender): unsigned."}, false,
       {"Good signature from \"Alice", "original file name", "DECRYPTED/VERIFIED MESSAGE ***\n\nFrom: sender@example.org\n"
                                                             "To: alice\nSubject: hello alice"}},
      {"unsigned inner layer", "senderlayer.txt", {}, 1, {good, "Inner layer (added by the sender): unsigned."},
       false, {}},
      {"bad signature inside", "badinner.txt", {}, 2,
       {good, "Inner layer (added by the sender): BAD signature (key " + fx_.nymserver + ")."}, false, {}},
      {"unknown signer", "unknownsigned.txt", {}, 1, {}, true, {}},
      // Clear-signed text, not encrypted: verified, and judged like a nym layer.
      {"clear-signed by the nymserver", "clearsigned.txt", {}, 1, {good}, false, {}},
      {"clear-signed by another key", "clearsignedother.txt", {}, 1,
       {"Nym layer: NOT signed by the nymserver; a good signature, but by another key (key " + fx_.nymserver + ")."},
       true, {}},
      {"good signature by another key", "othersigned.txt", {}, 1,
       {"Nym layer: NOT signed by the nymserver; a good signature, but by another key (key " + fx_.nymserver + ")."},
       true, {}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StringList article = fx_.Lines(c.fixture);
    if (c.craft) c.craft(article);
    const std::string stamp = "2612130000" + std::to_string(10000 + n++);
    Store(test::NymMessageKey(stamp, "crafted"), article);

    test::CliResult decrypted;
    for (int i = 0; i < c.decryptions; ++i) {
      // fhr-cli keeps no passphrase: a layer the sender added asks again.
      decrypted = Cli({"decrypt", stamp, "--save"}, "alice pass\nalice pass\n");
      ASSERT_EQ(decrypted.status, 0) << decrypted.err;
    }
    const std::vector<std::string> verdict = VerdictLines(decrypted.err);
    if (c.verdict.empty()) {
      ASSERT_EQ(verdict.size(), 1u) << decrypted.err;
      EXPECT_TRUE(verdict[0].starts_with("Nym layer: signed by an unknown key")) << verdict[0];
    } else {
      EXPECT_EQ(verdict, c.verdict) << decrypted.err;
    }
    EXPECT_EQ(decrypted.err.find("should be PGP signed by the nymserver") != std::string::npos, c.warned)
        << decrypted.err;
    for (const std::string& text : c.notPrinted) EXPECT_EQ(decrypted.out.find(text), std::string::npos) << text;
    // The verdict was stored with the message: show gives it again.
    const auto shown = Cli({"show", stamp});
    EXPECT_EQ(VerdictLines(shown.err), verdict) << shown.err;
  }
}

TEST_F(VerdictCli, AnUnopenedArticleIsNotDecryptedWhateverItsTextClaims) {
  StringList article = fx_.Lines("unsigned.txt");
  InsertBefore(article, BeginPGPMessage, kForgedBlock);
  Store(test::NymMessageKey("261213000000001", "claims"), article);
  const auto shown = Cli({"show", "261213000000001"});
  EXPECT_EQ(VerdictLines(shown.err), std::vector<std::string>{"not decrypted; no signature checked"});
  // The nym path asks for the nym key's passphrase and warns; the ordinary
  // path (which the forged block used to select) would do neither.
  const auto decrypted = Cli({"decrypt", "261213000000001"}, "alice pass\n");
  EXPECT_NE(decrypted.err.find("Decrypting NYM Message Public-Key Layer"), std::string::npos) << decrypted.err;
  EXPECT_NE(decrypted.err.find("should be PGP signed by the nymserver"), std::string::npos) << decrypted.err;
}

// A database stored before keys carried the verdict: its keys have eight
// fields. A message the earlier version saved decrypted (marked read, its
// verification block in the text) is still known as decrypted; an unread one
// whose text merely holds such a block is not.
TEST_F(VerdictCli, MessagesSavedDecryptedBeforeTheUpgradeAreStillRecognised) {
  const std::string key = test::NymMessageKey("261213000000002", "layered");
  const std::string legacyKey = key.substr(0, key.rfind(kKeySeparator));
  // The text as the earlier version kept it: the nym layer open, its
  // verification block above, the sender's layer still closed.
  StringList saved{"Path: news.example!not-for-mail", "Subject: layered", ""};
  for (const std::string& line : kForgedBlock) saved.Add(line);
  saved.Add(std::string(BeginPGPDecryptedVerifiedMessage));
  saved.Add("");
  for (const std::string& line : fx_.Lines("layered.body")) saved.Add(line);
  saved.Add("");
  saved.Add(std::string(EndPGPDecryptedVerifiedMessage));
  const std::string earlier = "Nym layer: decrypted by an earlier version, which kept no signature verdict.";

  Store(WithReadFlag(legacyKey, true), saved);
  const auto shown = Cli({"show", "261213000000002"});
  EXPECT_EQ(VerdictLines(shown.err),
            (std::vector<std::string>{earlier, "Inner layer (added by the sender): not opened yet."}))
      << shown.err;
  const auto opened = Cli({"decrypt", "261213000000002", "--save"}, "alice pass\n");
  EXPECT_EQ(opened.status, 0) << opened.err;
  EXPECT_EQ(opened.err.find("Decrypting NYM Message Public-Key Layer"), std::string::npos) << opened.err;
  EXPECT_NE(opened.out.find("Secret body for alice."), std::string::npos) << opened.out;
  const std::vector<std::string> both{earlier, "Inner layer (added by the sender): unsigned."};
  EXPECT_EQ(VerdictLines(opened.err), both);
  EXPECT_EQ(VerdictLines(Cli({"show", "261213000000002"}).err), both);  // stored with the text

  const std::string unread = test::NymMessageKey("261213000000003", "layered");
  Store(unread.substr(0, unread.rfind(kKeySeparator)), saved);
  EXPECT_EQ(VerdictLines(Cli({"show", "261213000000003"}).err),
            std::vector<std::string>{"not decrypted; no signature checked"});
}

TEST_F(VerdictCli, ATerminalGetsControlBytesEscapedAPipeGetsThemUnchanged) {
  Store(test::NymMessageKey("261213000000004", "escapes"), fx_.Lines("controlbytes.txt"));
  const auto piped = Cli({"decrypt", "261213000000004", "--save"}, "alice pass\n");
  ASSERT_EQ(piped.status, 0) << piped.err;
  EXPECT_NE(piped.out.find("\x1b[8A\x1b[JHidden\x07 \xc2\x9b text\n"), std::string::npos) << piped.out;
  EXPECT_EQ(VerdictLines(piped.err).size(), 1u);

  const auto terminal = test::RunCliOnTerminal({"--data-dir", data_.path(), "show", "261213000000004"});
  EXPECT_EQ(terminal.status, 0) << terminal.out;
  EXPECT_NE(terminal.out.find("\\x1B[8A\\x1B[JHidden\\x07 \\xC2\\x9B text\r\n"), std::string::npos) << terminal.out;
  EXPECT_EQ(terminal.out.find('\x1b'), std::string::npos);
  EXPECT_NE(terminal.out.find("fhr-cli: verdict: Nym layer: signed by the nymserver"), std::string::npos);
}

}  // namespace
}  // namespace fhr
