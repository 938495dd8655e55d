// The subject line editor's rules: which keys a line may take (from colon
// listings, then from real gpg1 keyrings), what each nymserver type allows,
// the checks in their order, duplicates, the stored record and its number.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/settings.h"
#include "nymconfig/nymserver_list.h"
#include "nymconfig/subject_line_editor.h"
#include "storage/fhrdb.h"
#include "support/gpg_fixtures.h"
#include "support/scripted_msgdialog.h"
#include "support/scripted_notice.h"
#include "support/temp_dir.h"

namespace fhr {
namespace {

// A secret key's line of gpg1's colon listing.
std::string Sec(const std::string& longId, const std::string& userId, const std::string& validity = "") {
  // Builds gpg1's colon format: field 2 holds the validity ("e" marks an expired key), field 5 the
  // long key id and field 10 the user id.
  return "sec:" + validity + ":1024:1:" + longId + ":2026-01-01::::" + userId + ":::";
}

// The "tru" and "ssb" lines are not secret keys, so they must be skipped. Offered ids are "0x"
// plus the last eight hex digits of the long id, for example AAAAAAAA11111111 becomes 0x11111111.
// Carol's domain is not a known nymserver, and dave's key has expired.
const StringList kListing = {
    "tru::1:1700000000:0:3:1:5",
    Sec("AAAAAAAA11111111", "alice <alice@vell.example>"),
    "ssb::1024:1:AAAAAAAA22222222:2026-01-01::::::",
    Sec("BBBBBBBB3333BBBB", "bob <bob@VELL.example>"),
    Sec("CCCCCCCC44444444", "carol <carol@elsewhere.example>"),
    Sec("DDDDDDDD55555555", "dave <dave@vell.example>", "e"),
    Sec("EEEEEEEE66666666", "erin <erin@tyde.example>"),
};
const std::vector<std::string> kDomains = {"vell.example", "tyde.example"};

TEST(SubjectKeyOffer, FromTheColonListing) {
  struct Case {
    const char* what;
    std::string recordKeyId;
    std::vector<std::string> namesInUse;
    std::vector<std::string> entries;
    int selected;
    std::string loaded;
    bool missing;
  };
  // A new line's list starts with kSelectKeyEntry, selected at 0. Keys whose user id another line
  // already uses are left out. A line that loads a key sees only that key, with the id spelled as
  // the listing spells it. A key that cannot be offered leaves no entries, a selection of -1 and
  // keyMissing set.
  const Case cases[] = {
      {"a new line: known domains only (letter case ignored), no expired key",
       "",
       {},
       {kSelectKeyEntry, "0x11111111  alice <alice@vell.example>", "0x3333BBBB  bob <bob@VELL.example>",
        "0x66666666  erin <erin@tyde.example>"},
       0,
       "",
       false},
      {"a new line does not get a key another line uses",
       "",
       {"alice <alice@vell.example>"},
       {kSelectKeyEntry, "0x3333BBBB  bob <bob@VELL.example>", "0x66666666  erin <erin@tyde.example>"},
       0,
       "",
       false},
      {"the line using the key keeps it, and is offered nothing else",
       "0x11111111",
       {"alice <alice@vell.example>"},
       {"0x11111111  alice <alice@vell.example>"},
       0,
       "0x11111111",
       false},
      {"a key id stored in lower case is still the same key",
       "0x3333bbbb",
       {},
       {"0x3333BBBB  bob <bob@VELL.example>"},
       0,
       "0x3333BBBB",
       false},
      {"a key at an unknown nymserver is missing", "0x44444444", {}, {}, -1, "", true},
      {"an expired key is missing", "0x55555555", {}, {}, -1, "", true},
      {"a key no longer on the keyring is missing", "0x99999999", {}, {}, -1, "", true},
  };
  for (const Case& c : cases) {
    const NymKeyOffer offer = OfferNymKeys(kListing, c.recordKeyId, c.namesInUse, kDomains);
    EXPECT_EQ(offer.entries, c.entries) << c.what;
    EXPECT_EQ(offer.selected, c.selected) << c.what;
    EXPECT_EQ(offer.loadedKeyId, c.loaded) << c.what;
    EXPECT_EQ(offer.keyMissing, c.missing) << c.what;
  }
  // Without any usable key a new line can only say so.
  const NymKeyOffer none = OfferNymKeys(kListing, "", {}, {"other.example"});
  EXPECT_EQ(none.entries, std::vector<std::string>{kSelectKeyEntry});
  EXPECT_EQ(none.selected, 0);
    // KeyIdOfEntry takes the text before the two spaces. The select entry yields an empty id.
    EXPECT_EQ(KeyIdOfEntry("0x3333BBBB  bob <bob@VELL.example>"), "0x3333BBBB");
  EXPECT_EQ(KeyIdOfEntry(kSelectKeyEntry), "");
}

// Each test gets a fresh database that lists nym.example as vell and tyde.example as tyde. Message
// boxes go to boxes_, so a test can check that none were shown.
class SubjectEditorDb : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = OpenMailDatabase(dir_.file("fhr.db"));
    ASSERT_TRUE(db_);
    ASSERT_TRUE(db_->WriteNymservers({NymserverLine(MakeNymserverRecord("nym.example", kVellType)),
                                      NymserverLine(MakeNymserverRecord("tyde.example", kTydeType))}));
  }
  test::TempDir dir_;
  std::unique_ptr<TFHRDB> db_;
  test::ScriptedMsgDialog boxes_;
};

// The real keyrings: alice, bob, carol and resend at nym.example, the
// nymserver's key at nymserver.example, which is not in the list.
TEST_F(SubjectEditorDb, OffersTheRealSecretKeys) {
  const test::GpgFixtures& fx = test::SharedGpgFixtures();
  // The shared fixture builds real gpg1 keyrings. When that fails, its log is printed with the
  // failure.
  ASSERT_TRUE(fx.ok) << fx.log;
  SubjectLine aliceLine;
  aliceLine.subno = "2000";
  aliceLine.subject = "a";
  aliceLine.keyid = fx.alice;
  const std::vector<std::string> lines = {SubjectLineText(aliceLine)};

  // Neither alice's key (her line has it) nor the nymserver's (its domain
  // is no known nymserver) is offered to a new line.
  const NymKeyOffer fresh = OfferNymKeys(fx.Setup(), *db_, "", lines);
  // The four entries are the select entry plus bob, carol and resend. For resend, only the user id
  // part of the entry is checked.
  ASSERT_EQ(fresh.entries.size(), 4u);
  EXPECT_EQ(fresh.entries[0], kSelectKeyEntry);
  EXPECT_EQ(fresh.entries[1], fx.bob + "  bob <bob@nym.example>");
  EXPECT_EQ(fresh.entries[2], fx.carol + "  carol <carol@nym.example>");
  EXPECT_TRUE(fresh.entries[3].ends_with("  resend <resend@nym.example>"));
  EXPECT_EQ(fresh.selected, 0);

  // With alice's key loaded, only her entry is offered, and it is offered even though her line
  // uses it.
  const NymKeyOffer own = OfferNymKeys(fx.Setup(), *db_, fx.alice, {});
  ASSERT_EQ(own.entries.size(), 1u);
  EXPECT_EQ(own.entries[0], fx.alice + "  alice <alice@nym.example>");
  EXPECT_EQ(own.loadedKeyId, fx.alice);
  // The nymserver's key is on the keyring, but its domain is not in the nymserver table, so the
  // key counts as missing.
  EXPECT_TRUE(OfferNymKeys(fx.Setup(), *db_, fx.nymserver, {}).keyMissing);
  EXPECT_EQ(MissingKeyText(fx.nymserver), "PROBLEM: The PGP key, " + fx.nymserver + ", for this nym is missing!   ");
  // None of these lookups raised a message box.
  EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(SubjectEditorDb, KeyRuleByNymserverType) {
  struct Case {
    const char* what;
    std::string entry;
    std::string servers;  // the servers file, "" for none
    bool loadedHashed;
    NymserverKind kind;
    bool subject, esub, ekey;
    std::string caption;
  };
  // A vell line has all three boxes enabled. Its caption names the servers file's encryptkey,
  // matched in any letter case, when that cipher is 3DES or CAST; otherwise the caption stays
  // "Encrypt-Key". A hashed line keeps ESUB disabled. A tyde line enables the subject alone, and
  // its caption reads "Encrypt Key" with a space, even when the file names CAST. With no nymserver
  // or no key chosen, every box is disabled.
  const Case cases[] = {
      {"vell without a servers file", "0x1  a <a@nym.example>", "", false, NymserverKind::kVell, true, true, true,
       "Encrypt-Key"},
      {"vell, 3DES (any letter case)", "0x1  a <a@NYM.example>", "[nym.example]\nencryptkey=3Des\n", false,
       NymserverKind::kVell, true, true, true, "Encrypt-3DES"},
      {"vell, CAST", "0x1  a <a@nym.example>", "[nym.example]\nencryptkey=CAST\n", false, NymserverKind::kVell, true,
       true, true, "Encrypt-CAST"},
      {"vell, another cipher", "0x1  a <a@nym.example>", "[nym.example]\nencryptkey=IDEA\n", false,
       NymserverKind::kVell, true, true, true, "Encrypt-Key"},
      {"a hashed line stays hashed", "0x1  a <a@nym.example>", "", true, NymserverKind::kVell, true, false, true,
       "Encrypt-Key"},
      {"tyde: the subject alone", "0x1  t <t@tyde.example>", "[tyde.example]\nencryptkey=CAST\n", false,
       NymserverKind::kTyde, true, false, false, "Encrypt Key"},
      {"no nymserver", "0x1  c <c@elsewhere.example>", "", false, NymserverKind::kNone, false, false, false,
       "Encrypt Key"},
      {"no key chosen", kSelectKeyEntry, "", false, NymserverKind::kNone, false, false, false, "Encrypt Key"},
  };
  for (const Case& c : cases) {
    const std::string servers = dir_.file("fhr.servers.txt");
    // Deleting the file before each case stops a servers file from an earlier case from carrying
    // over. When there is no file to delete, the failure is ignored.
    std::remove(servers.c_str());
    if (!c.servers.empty()) dir_.write("fhr.servers.txt", c.servers);
    const SubjectKeyRule rule = KeyRuleForEntry(*db_, servers, c.entry, c.loadedHashed);
    EXPECT_EQ(rule.kind, c.kind) << c.what;
    EXPECT_EQ(rule.subjectEnabled, c.subject) << c.what;
    EXPECT_EQ(rule.encryptSubEnabled, c.esub) << c.what;
    EXPECT_EQ(rule.encryptKeyEnabled, c.ekey) << c.what;
    EXPECT_EQ(rule.encryptKeyCaption, c.caption) << c.what;
  }
}

TEST(SubjectKeyRule, UnticksWhatTheServerCannotDoAndRefusesWhatWasAsked) {
  SubjectLineEdit edit;
  edit.encryptSub = edit.encryptKey = true;
  // For tyde, the ticked ESUB and Encrypt-Key boxes are cleared without a complaint. When the
  // call's fourth argument is true, the same rule returns a refusal instead.
  EXPECT_EQ(ApplyKeyRule(KeyRuleFor("tyde", false, ""), edit, false, false), "");
  EXPECT_FALSE(edit.encryptSub);
  EXPECT_FALSE(edit.encryptKey);
  EXPECT_NE(ApplyKeyRule(KeyRuleFor("tyde", false, ""), edit, false, true), "");
  // For a hashed vell line, the third argument set to true yields the named refusal.
  EXPECT_EQ(ApplyKeyRule(KeyRuleFor("vell", true, ""), edit, true, false), "a hashed subject line stays hashed");
  // A type of "error", meaning the domain is not in the table, is always refused.
  EXPECT_NE(ApplyKeyRule(KeyRuleFor("error", false, ""), edit, false, false), "");
}

SubjectLineEdit Edit(const std::string& key, const std::string& subject, bool esub, const std::string& subPhrase,
                     bool ekey, const std::string& keyPhrase) {
  // The subno is left at its default, so the edit counts as a new line.
  SubjectLineEdit edit;
  edit.keyEntry = key;
  edit.subject = subject;
  edit.encryptSub = esub;
  edit.subPhrase = subPhrase;
  edit.encryptKey = ekey;
  edit.keyPhrase = keyPhrase;
  return edit;
}

std::string Line(const std::string& subno, const std::string& subject, bool esub, const std::string& ephrase) {
  // Every line holds key 0x1. The checks treat a line with esub off as hashed.
  SubjectLine line;
  line.subno = subno;
  line.active = true;
  line.subject = subject;
  line.esub = esub;
  line.ephrase = ephrase;
  line.keyid = "0x1";
  return SubjectLineText(line);
}

// Each check in its turn: an edit that fails several shows the first.
TEST(SubjectLineChecks, InTheirOrder) {
  test::TempDir dir;
  Settings settings(dir.file("fhr.ini"));
  test::ScriptedNotice notices;
  const std::string key = "0x1  a <a@nym.example>";
  // The other lines are one hashed line with the subject "hashed" and one ESUB line with
  // "esub"/"pw".
  const std::vector<std::string> others = {Line("2000", "hashed", false, ""), Line("2001", "esub", true, "pw")};
  struct Case {
    const char* what;
    SubjectLineEdit edit;
    SubjectLineProblem problem;
    std::string message;
  };
  // The checks run in this order: the nym, then the subject, then the ESUB password, then the
  // Encrypt-Key password, then control bytes, then duplicates. A line break or a tab is named in
  // the message, and any other control byte is given in hex. A password whose box is off is not
  // checked. Two hashed lines clash on the subject alone, even with Encrypt-Key on. ESUB lines
  // clash only when both subject and password match. A hashed line and an ESUB line never clash.
  const Case cases[] = {
      {"no key, nothing else either", Edit(kSelectKeyEntry, "", true, "", true, ""), SubjectLineProblem::kNoNym,
       "The NYM field is required!   "},
      {"an empty list", Edit("", "s", false, "", false, ""), SubjectLineProblem::kNoNym,
       "The NYM field is required!   "},
      {"no subject", Edit(key, "", true, "", true, ""), SubjectLineProblem::kNoSubject,
       "The subject field is required!   "},
      {"ESUB without its password", Edit(key, "s", true, "", true, ""), SubjectLineProblem::kNoSubPhrase,
       "With encryption enabled a password is required!   "},
      {"Encrypt-Key without its password", Edit(key, "s", true, "p", true, ""), SubjectLineProblem::kNoKeyPhrase,
       "With encrypt-key enabled a password is required!   "},
      // A control byte would split the stored line (or a message's header).
      {"a line break in the subject", Edit(key, "s\r\nx", false, "", false, ""), SubjectLineProblem::kControlByte,
       "The subject may not hold a line break.   "},
      {"an escape in the ESUB password", Edit(key, "s", true, "p\x1b", false, ""), SubjectLineProblem::kControlByte,
       "The Encrypt-Subject password may not hold a control character (0x1B).   "},
      {"a tab in the Encrypt-Key password", Edit(key, "s", false, "", true, "a\tb"), SubjectLineProblem::kControlByte,
       "The Encrypt-Key password may not hold a tab.   "},
      {"a password switched off is not judged", Edit(key, "s2", false, "p\n", false, "k\n"),
       SubjectLineProblem::kNone, ""},
      {"two hashed lines of one subject", Edit(key, "hashed", false, "stale", true, "k"),
       SubjectLineProblem::kHashedDuplicate, "This HASHED subject already exists!   "},
      {"an ESUB pair twice", Edit(key, "esub", true, "pw", false, ""), SubjectLineProblem::kEsubDuplicate,
       "This ESUB subject/password pair already exists!   "},
      {"the same ESUB subject, another password", Edit(key, "esub", true, "pw2", false, ""), SubjectLineProblem::kNone,
       ""},
      {"an ESUB of a hashed line's subject", Edit(key, "hashed", true, "pw", false, ""), SubjectLineProblem::kNone, ""},
      {"a hashed line of an ESUB line's subject", Edit(key, "esub", false, "", false, ""), SubjectLineProblem::kNone,
       ""},
  };
  for (const Case& c : cases) {
    const SubjectLineCheck check = CheckSubjectLineEdit(c.edit, others, settings);
    EXPECT_EQ(check.problem, c.problem) << c.what;
    EXPECT_EQ(check.message, c.message) << c.what;
  }
  // No case has a comma in an Encrypt-Key password that is switched on, so no notice was shown.
  EXPECT_TRUE(notices.shown.empty());
}

TEST(SubjectLineChecks, ACommaInTheEncryptKeyPasswordAsksFirst) {
  test::TempDir dir;
  Settings settings(dir.file("fhr.ini"));
  test::ScriptedNotice notices;
  const std::string key = "0x1  a <a@nym.example>";
  const std::vector<std::string> others = {Line("2000", "s", false, "")};
  // Refused at the notice: the duplicate behind it is not reached.
  notices.Answer({kMrCancel, false});
  EXPECT_EQ(CheckSubjectLineEdit(Edit(key, "s", false, "", true, "a,b"), others, settings).problem,
            SubjectLineProblem::kCommaNotConfirmed);
  ASSERT_EQ(notices.shown, std::vector<std::string>{"commas"});
  EXPECT_EQ(notices.notices[0].caption, "Encrypt-Key Comma Usage");
  EXPECT_TRUE(notices.notices[0].withCancel);
  EXPECT_TRUE(notices.notices[0].text.starts_with("I see your Encrypt-Key password contains a comma."));
  // Two OK answers are queued for the next two checks. Each one asks about the comma again.
  notices.Answer({kMrOk, false});
  notices.Answer({kMrOk, false});
  // After OK, the checks go on and find the duplicate.
  EXPECT_EQ(CheckSubjectLineEdit(Edit(key, "s", false, "", true, "a,b"), others, settings).problem,
            SubjectLineProblem::kHashedDuplicate);
  EXPECT_EQ(CheckSubjectLineEdit(Edit(key, "t", false, "", true, "a,b"), others, settings).problem,
            SubjectLineProblem::kNone);
  // A comma in a password that is switched off asks nothing.
  EXPECT_EQ(CheckSubjectLineEdit(Edit(key, "t", false, "", false, "a,b"), others, settings).problem,
            SubjectLineProblem::kNone);
  // The switched-off password asked nothing, so three notices were shown in all.
  EXPECT_EQ(notices.shown.size(), 3u);
}

TEST(SubjectLineChecks, EditingALineUnchangedIsNoDuplicateOfItself) {
  test::TempDir dir;
  Settings settings(dir.file("fhr.ini"));
  const StringList lines = {Line("2000", "s", false, ""), Line("2001", "e", true, "p"), Line("2002", "e", true, "q")};
  SubjectLineEdit hashed = Edit("0x1  a <a@nym.example>", "s", false, "", false, "");
  hashed.subno = "2000";
  // OtherSubjectLines drops the line with the given subno, so a line edited without changes is not
  // compared with itself.
  EXPECT_EQ(CheckSubjectLineEdit(hashed, OtherSubjectLines(lines, "2000"), settings).problem,
            SubjectLineProblem::kNone);
  SubjectLineEdit esub = Edit("0x1  a <a@nym.example>", "e", true, "p", false, "");
  esub.subno = "2001";
  EXPECT_EQ(CheckSubjectLineEdit(esub, OtherSubjectLines(lines, "2001"), settings).problem, SubjectLineProblem::kNone);
  // Changed to the other line's password it is one.
  esub.subPhrase = "q";
  EXPECT_EQ(CheckSubjectLineEdit(esub, OtherSubjectLines(lines, "2001"), settings).problem,
            SubjectLineProblem::kEsubDuplicate);
  // A new line has an empty subno, which matches no stored line, so none is dropped.
  EXPECT_EQ(OtherSubjectLines(lines, "").size(), 3u);  // a new line is none of them
}

// The record keeps the fields in order and only the passwords it uses.
TEST_F(SubjectEditorDb, TheRecordKeepsOnlyThePasswordsItUses) {
  struct Case {
    SubjectLineEdit edit;
    std::string text;
  };
  // The record's fields come in a fixed order. Fields that hold a space or a comma are quoted. The
  // passwords of boxes that are switched off are dropped. New lines take 2000, then 2001, from
  // "nextsubject". The keyid is the entry's text before the two spaces.
  const Case cases[] = {
      {Edit("0x1234ABCD  a <a@nym.example>", "s p", true, "pw", true, "k1,k2"),
       "subno=2000,active=1,\"subject=s p\",esub=1,ephrase=pw,ekey=1,\"kphrase=k1,k2\",keyid=0x1234ABCD"},
      {Edit("0x1234ABCD  a <a@nym.example>", "s", false, "typed then switched off", false, "this one too"),
       "subno=2001,active=1,subject=s,esub=0,ekey=0,keyid=0x1234ABCD"},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> text = FinishSubjectLine(*db_, c.edit, {});
    ASSERT_TRUE(text);
    StringList got, want;
    // Both sides are parsed before comparing, so quoting style does not matter but field order and
    // content do.
    got.SetCommaText(*text);
    want.SetCommaText(c.text);
    EXPECT_EQ(got, want);
  }
  SubjectLineEdit kept = Edit("0x1  a <a@nym.example>", "s", false, "", false, "");
  kept.subno = "2345";
  kept.active = false;
  // An edited line keeps its subno, even when it is inactive, and does not use up a new number.
  EXPECT_EQ(ParseSubjectLine(*FinishSubjectLine(*db_, kept, {})).subno, "2345");
  EXPECT_EQ(db_->GetDbSetting("nextsubject", ""), "2002");  // an edited line keeps its number
}

TEST(SubjectNumbers, NeverBelowTheFloorNorAStoredNumber) {
  struct Case {
    const char* what;
    std::string next;
    std::vector<std::string> lines;
    long long number;
  };
  const Case cases[] = {
      {"a fresh store", "", {}, 2000},
      {"below the floor", "1500", {}, 2000},
      {"not a number", "12ab", {}, 2000},
      {"above the floor", "2500", {}, 2500},
      {"behind a stored line", "2001", {Line("2004", "a", false, ""), Line("2002", "b", false, "")}, 2005},
      {"ahead of the stored lines", "2010", {Line("2004", "a", false, "")}, 2010},
      {"beyond a 32-bit number", "5000000000", {}, 5000000000},
      {"a stored line beyond it", "", {Line("5000000000", "a", false, "")}, 5000000001},
  };
  for (const Case& c : cases) EXPECT_EQ(NextSubjectNumber(c.next, c.lines), c.number) << c.what;
}

TEST_F(SubjectEditorDb, NumbersAreNotGivenTwiceAfterRemovals) {
  const SubjectLineEdit edit = Edit("0x1  a <a@nym.example>", "s", false, "", false, "");
  StringList lines;
  // Each new line sees the lines made before it, so the three get 2000, 2001 and 2002.
  for (int i = 0; i < 3; ++i) lines.Add(*FinishSubjectLine(*db_, edit, lines.lines()));
  EXPECT_EQ(ParseSubjectLine(lines[2]).subno, "2002");
  ASSERT_TRUE(db_->WriteSubjects(lines));
  // The newest line goes; its number stays used, since stored messages
  // may still name it.
  lines.Delete(2);
  ASSERT_TRUE(db_->WriteSubjects(lines));
  EXPECT_EQ(ParseSubjectLine(*FinishSubjectLine(*db_, edit, lines.lines())).subno, "2003");
  // A "nextsubject" that went back (an older copy of the setting) is
  // overtaken by the lines the editor holds, saved or not.
  ASSERT_TRUE(db_->SetDbSetting("nextsubject", "2000"));
  EXPECT_EQ(ParseSubjectLine(*FinishSubjectLine(*db_, edit, {Line("2007", "x", false, "")})).subno, "2008");
  EXPECT_EQ(db_->GetDbSetting("nextsubject", ""), "2009");
}

}  // namespace
}  // namespace fhr
