// fhr-cli subject and tag test over a real database in a temporary data
// directory whose gpg.conf names the fixture keyrings (alice, bob and carol
// at the nymserver nym.example).
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "subjects/hsub.h"
#include "subjects/subject_line.h"
#include "storage/fhrdb.h"
#include "support/cli_refusal.h"
#include "support/cli_runner.h"
#include "support/gpg_fixtures.h"
#include "support/temp_dir.h"

namespace fhr {
namespace {

// A published Blowfish-form ESUB of subject "text" under passphrase "key".
const std::string kEsub = "14857375e7174ae1dd83b80612f8a148e2777c7ae78c4c7d";

// SetUp writes the fixture gpg.conf and registers nym.example as a vell nymserver, which the keyid
// checks rely on.
class CliSubjects : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fx_.ok) << fx_.log;
    dir_.write("gpg.conf", fx_.Lines("home/gpg.conf").Text());
    ASSERT_EQ(Cli({"nymserver", "add", "nym.example", "--type", "vell"}).status, 0);
  }
  test::CliResult Cli(std::vector<std::string> args, const std::string& input = "") {
    return test::RunCliIn(dir_.path(), std::move(args), input);
  }
  // Writes the subject counter directly and saves it, to set up a low or stale value before an
  // add.
  void SetNextSubject(const std::string& value) {
    auto db = OpenMailDatabase(dir_.file("fhr.db"));
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->SetDbSetting("nextsubject", value));
    ASSERT_TRUE(db->SaveDatabase());
  }
  std::string NextSubject() {
    auto db = OpenMailDatabase(dir_.file("fhr.db"));
    // "no database" keeps a missing database apart from a missing setting, which reads as empty.
    return db ? db->GetDbSetting("nextsubject", "") : "no database";
  }
  // Declared before dir_, so it is set before SetUp reads it.
  const test::GpgFixtures& fx_ = test::SharedGpgFixtures();
  test::TempDir dir_;
};

TEST_F(CliSubjects, AddListTestEnableDisableRemove) {
  // Standard input gives the subject, then the passphrase.
  auto esub = Cli({"subject", "add", "--esub", "--keyid", fx_.alice}, "text\nkey\n");
  ASSERT_EQ(esub.status, 0) << esub.err;
  // The first line gets 2000, and the stored counter moves on to 2001.
  EXPECT_EQ(esub.out, "2000\n");
  EXPECT_EQ(NextSubject(), "2001");
  // --yes answers any question add asks; the second input line holds the comma-separated phrases,
  // stored as kphrase.
  auto hsub = Cli({"--yes", "subject", "add", "--hsub", "--ekey", "--keyid", fx_.bob}, "hidden\npw1,pw2\n");
  ASSERT_EQ(hsub.status, 0) << hsub.err;
  EXPECT_EQ(hsub.out, "2001\n");
  EXPECT_EQ(Cli({"subject", "ls"}).out,
            "2000 active encrypted " + fx_.alice + "\n2001 active hashed " + fx_.bob + " encrypt-key\n");
  {
    auto db = OpenMailDatabase(dir_.file("fhr.db"));
    StringList record;
    ASSERT_TRUE(db->GetSubjectLine("2001", record));
    EXPECT_EQ(record.Value("kphrase"), "pw1,pw2");
    EXPECT_EQ(record.Value("subject"), "hidden");
  }

  const std::string hsubTag = *MakeHashedSubject("hidden");
  EXPECT_EQ(Cli({"tag", "test", kEsub}).out, "2000\n");
  EXPECT_EQ(Cli({"tag", "test", hsubTag}).out, "2001\n");
  // Differs from kEsub only in its last digit: no line matches, so the exit status is 1 and
  // nothing is printed.
  auto none = Cli({"tag", "test", "14857375e7174ae1dd83b80612f8a148e2777c7ae78c4c7e"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out + none.err, "");
  EXPECT_EQ(Cli({"tag", "test", ""}).status, 1);

  EXPECT_EQ(Cli({"subject", "disable", "2000"}).status, 0);
  EXPECT_EQ(Cli({"tag", "test", kEsub}).status, 1);  // inactive lines are ignored
  EXPECT_EQ(Cli({"subject", "enable", "2000"}).status, 0);
  EXPECT_EQ(Cli({"tag", "test", kEsub}).out, "2000\n");

  EXPECT_EQ(Cli({"subject", "rm", "2000"}).status, 0);
  EXPECT_EQ(Cli({"subject", "ls"}).out, "2001 active hashed " + fx_.bob + " encrypt-key\n");
  EXPECT_EQ(Cli({"tag", "test", kEsub}).status, 1);
  // Numbers are never given out twice, even after a removal.
  EXPECT_EQ(Cli({"subject", "add", "--esub", "--keyid", fx_.alice}, "text\nkey\n").out, "2002\n");
}

TEST_F(CliSubjects, NumbersStayAboveStoredLinesAndTheFloor) {
  // A counter below the floor still yields 2000.
  SetNextSubject("1500");
  EXPECT_EQ(Cli({"subject", "add", "--hsub", "--keyid", fx_.alice}, "a\n").out, "2000\n");
  EXPECT_EQ(Cli({"subject", "add", "--hsub", "--keyid", fx_.bob}, "b\n").out, "2001\n");
  SetNextSubject("2000");  // stale: lines 2000 and 2001 exist
  // The new number is placed above the highest stored line, 2001, giving 2002, and the counter
  // becomes 2003.
  EXPECT_EQ(Cli({"subject", "add", "--hsub", "--keyid", fx_.carol}, "c\n").out, "2002\n");
  EXPECT_EQ(NextSubject(), "2003");
}

// Every add is held to the rules subject set applies: "subject add" once took
// any key ID (0xDEADBEEF), a key of no known nymserver or one another line
// uses, and an Encrypt-Subject line for a server that cannot take one.
TEST_F(CliSubjects, Mistakes) {
  // These two lines make alice's key "in use" and supply the HSUB and ESUB duplicates tested
  // below; carol's key is left free.
  ASSERT_EQ(Cli({"subject", "add", "--hsub", "--keyid", fx_.alice}, "taken\n").status, 0);
  ASSERT_EQ(Cli({"subject", "add", "--esub", "--keyid", fx_.bob}, "text\nkey\n").status, 0);
  const std::string& carol = fx_.carol;
  // Each row gives the arguments, the exit status, the required start of standard error and the
  // standard input.
  const test::CliRefusal cases[] = {
      {{"subject"}, 2, "fhr-cli: usage: fhr-cli subject add"},
      {{"subject", "add", "--hsub"}, 2, "fhr-cli: usage:", "x\n"},
      {{"subject", "add", "--keyid", carol}, 2, "fhr-cli: usage:", "x\n"},
      {{"subject", "add", "--hsub", "--esub", "--keyid", carol}, 2, "fhr-cli: usage:", "x\n"},
      {{"subject", "add", "--hsub", "--keyid", carol, "secret"}, 2, "fhr-cli: usage:", "x\n"},
      {{"subject", "add", "--hsub", "--keyid", "0xDEADBEEF"}, 1,
       "fhr-cli: the key 0xDEADBEEF is not a secret key", "x\n"},
      {{"subject", "add", "--hsub", "--keyid", fx_.nymserver}, 1, "fhr-cli: the key " + fx_.nymserver, "x\n"},
      {{"subject", "add", "--hsub", "--keyid", fx_.alice}, 1, "fhr-cli: the key " + fx_.alice, "x\n"},  // in use
      {{"subject", "add", "--esub", "--keyid", fx_.tydeNym}, 1, "fhr-cli: ", "s\np\n"},  // tyde: no ESUB
      {{"subject", "add", "--hsub", "--keyid", carol}, 1, "fhr-cli: the secret must not be empty", "\n"},
      {{"subject", "add", "--esub", "--keyid", carol}, 1, "fhr-cli: the passphrase must not be empty", "s\n\n"},
      {{"subject", "add", "--esub", "--keyid", carol}, 1, "fhr-cli: no input for 'Passphrase'", "s\n"},
      {{"subject", "add", "--hsub", "--ekey", "--keyid", carol}, 1,
       "fhr-cli: With encrypt-key enabled a password is required!", "s\n\n"},
      {{"subject", "add", "--hsub", "--keyid", carol}, 1, "fhr-cli: This HASHED subject already exists!", "taken\n"},
      {{"subject", "add", "--esub", "--keyid", carol}, 1,
       "fhr-cli: This ESUB subject/password pair already exists!", "text\nkey\n"},
      {{"subject", "enable", "1999"}, 1, "fhr-cli: there is no subject line 1999"},
      {{"subject", "rm", "02000"}, 1, "fhr-cli: there is no subject line 02000"},
      {{"tag", "test"}, 2, "fhr-cli: usage: fhr-cli tag"},
  };
  for (const auto& c : cases) {
    auto r = Cli(c.args, c.input);
    EXPECT_EQ(r.status, c.status) << c.err;
    // rfind from position 0 equal to 0 means standard error begins with the expected text.
    EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
  }
  // Every refusal left the two lines as they were.
  EXPECT_EQ(Cli({"subject", "ls"}).out,
            "2000 active hashed " + fx_.alice + "\n2001 active encrypted " + fx_.bob + "\n");
  // Same subject, other passphrase or kind: not a duplicate.
  EXPECT_EQ(Cli({"subject", "add", "--esub", "--keyid", carol}, "text\nkez\n").status, 0);
  EXPECT_EQ(Cli({"subject", "add", "--hsub", "--keyid", fx_.vellNym}, "text\n").status, 0);
  const std::string listing = Cli({"subject", "ls"}).out;
  // Four lines: the two from before plus the two just added.
  EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 4) << listing;
}

}  // namespace
}  // namespace fhr
