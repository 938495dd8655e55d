// fhr-cli subject set: every field the editor changes, under the editor's
// rules (the keys a line may take, what its nymserver allows, the checks
// and duplicates), over a data directory whose gpg.conf names the fixture
// keyrings (every key at nym.example but the nymserver's).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "storage/fhrdb.h"
#include "subjects/subject_line.h"
#include "support/cli_runner.h"
#include "support/gpg_fixtures.h"
#include "support/temp_dir.h"

namespace fhr {
namespace {

class CliSubjectSet : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fx_.ok) << fx_.log;
    data_.write("gpg.conf", fx_.Lines("home/gpg.conf").Text());
    ASSERT_EQ(Cli({"nymserver", "add", "nym.example", "--type", "vell"}).status, 0);
    ASSERT_EQ(Cli({"subject", "add", "--esub", "--keyid", fx_.alice}, "subj\npw\n").out, "2000\n");
    ASSERT_EQ(Cli({"subject", "add", "--hsub", "--keyid", fx_.bob}, "hashed\n").out, "2001\n");
  }
  test::CliResult Cli(std::vector<std::string> args, const std::string& input = "") {
    return test::RunCliIn(data_.path(), std::move(args), input);
  }
  SubjectLine Stored(const std::string& subno) {
    auto db = OpenMailDatabase(data_.file("fhr.db"));
    StringList record;
    if (db) db->GetSubjectLine(subno, record);
    return ParseSubjectLine(record.CommaText());
  }
  const test::GpgFixtures& fx_ = test::SharedGpgFixtures();
  test::TempDir data_;
};

// One line after another, each change seeing the ones before it.
TEST_F(CliSubjectSet, ChangesUnderTheEditorsRules) {
  struct Step {
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string err;  // what stderr holds ("" for nothing)
  };
  const std::string& alice = fx_.alice;
  const Step steps[] = {
      {{"subject", "set", "2000"}, "", 0, ""},  // unchanged: no duplicate of itself
      {{"subject", "set", "2000", "--ekey"}, "\n", 1, "With encrypt-key enabled a password is required!"},
      {{"subject", "set", "2000", "--ekey"}, "k1,k2\n", 1, "nothing was changed"},  // the comma notice, refused
      {{"--yes", "subject", "set", "2000", "--ekey"}, "k1,k2\n", 0, "Encrypt-Key Comma Usage"},
      {{"subject", "set", "2001", "--subject"}, "subj\n", 0, ""},  // hashed "subj" beside the ESUB "subj"
      // The stored Encrypt-Key password still holds its comma: the notice
      // comes first, then the duplicate.
      {{"--yes", "subject", "set", "2000", "--hsub"}, "", 1, "This HASHED subject already exists!"},
      {{"subject", "set", "2001", "--esub"}, "pw\n", 1, "a hashed subject line stays hashed"},
      {{"subject", "set", "2001", "--keyid", alice}, "", 1, "another subject line uses it"},
      {{"subject", "set", "2001", "--keyid", fx_.nymserver}, "", 1, "known nymserver"},
      {{"subject", "set", "2001", "--keyid", fx_.carol, "--inactive", "--subject"}, "other\n", 0, ""},
      {{"subject", "set", "2000", "--esub", "--no-ekey"}, "pw2\n", 0, ""},
      {{"subject", "set", "2000", "--ekey", "--ekey"}, "", 2, "usage: fhr-cli subject"},
      {{"subject", "set", "2999"}, "", 1, "there is no subject line 2999"},
  };
  for (const Step& step : steps) {
    const test::CliResult r = Cli(step.args, step.input);
    std::string command;
    for (const std::string& a : step.args) command += a + " ";
    EXPECT_EQ(r.status, step.status) << command << r.err;
    if (step.err.empty()) {
      EXPECT_EQ(r.err, "") << command;
    } else {
      EXPECT_NE(r.err.find(step.err), std::string::npos) << command << r.err;
    }
  }
  const SubjectLine esub = Stored("2000");
  EXPECT_TRUE(esub.active);
  EXPECT_TRUE(esub.esub);
  EXPECT_EQ(esub.ephrase, "pw2");
  EXPECT_FALSE(esub.ekey);
  EXPECT_EQ(esub.kphrase, "");  // switched off, so not kept
  EXPECT_EQ(esub.keyid, alice);
  const SubjectLine hsub = Stored("2001");
  EXPECT_FALSE(hsub.active);
  EXPECT_EQ(hsub.subject, "other");
  EXPECT_EQ(hsub.keyid, fx_.carol);
  EXPECT_EQ(Cli({"subject", "ls"}).out,
            "2000 active encrypted " + alice + "\n2001 inactive hashed " + fx_.carol + "\n");
}

TEST_F(CliSubjectSet, ATydeNymserverTakesNeitherEncryptSubjectNorEncryptKey) {
  ASSERT_EQ(Cli({"nymserver", "set", "nym.example", "--type", "tyde"}).status, 0);
  auto refused = Cli({"subject", "set", "2001", "--ekey"}, "k\n");
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("tyde"), std::string::npos) << refused.err;
  // Any other change drops what the server cannot do, as the editor does.
  EXPECT_EQ(Cli({"subject", "set", "2000", "--active"}).status, 0);
  const SubjectLine line = Stored("2000");
  EXPECT_FALSE(line.esub);
  EXPECT_EQ(line.ephrase, "");
  // A key whose nymserver is gone cannot be edited.
  ASSERT_EQ(Cli({"nymserver", "rm", "nym.example"}).status, 0);
  auto missing = Cli({"subject", "set", "2000", "--inactive"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("PROBLEM: The PGP key, " + fx_.alice + ", for this nym is missing!"), std::string::npos)
      << missing.err;
}

}  // namespace
}  // namespace fhr
