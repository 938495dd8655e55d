// fhr-cli keys and keyrings over a data directory whose gpg.conf names the
// fixture keyrings.
#include <gtest/gtest.h>

#include "support/cli_refusal.h"
#include "support/cli_runner.h"
#include "support/gpg_fixtures.h"
#include "support/temp_dir.h"

namespace fhr {
namespace {

// Each test gets its own empty data directory and the shared GPG fixtures; SetUp stops the test at
// once, printing the fixture log, if the fixtures could not be built.
class KeysCli : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fx_.ok) << fx_.log; }
  test::CliResult Cli(std::vector<std::string> args) {
    return test::RunCliIn(data_.path(), std::move(args));
  }
  // This is a reference to the one shared fixture set, so the keyrings and key ids are the same
  // for every test in this file.
  const test::GpgFixtures& fx_ = test::SharedGpgFixtures();
  test::TempDir data_;
};

TEST_F(KeysCli, KeysListsTheSecretKeysByShortIdAndUserId) {
  data_.write("gpg.conf", fx_.Lines("home/gpg.conf").Text());
  const auto r = Cli({"keys"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The expected listing has three parts: the known keys first, then one resend key whose id
  // differs per run, then the nyms.
  const std::string known = fx_.alice + " alice <alice@nym.example>\n" + fx_.bob + " bob <bob@nym.example>\n" +
                            fx_.carol + " carol <carol@nym.example>\n" + fx_.nymserver +
                            " nymserver <config@nymserver.example>\n";
  // The plain nym's user id has no name, so its line has two spaces between the id and the
  // address.
  const std::string nyms = fx_.vellNym + " vell nym <vellnym@vell1.invalid>\n" + fx_.plainNym +
                           "  <plain@vell1.invalid>\n" + fx_.tydeNym + " tyde nym <tydenym@tyde1.invalid>\n";
  EXPECT_TRUE(r.out.starts_with(known)) << r.out;
  // The resend id itself is not compared. The total length matches only if that id is as long as
  // "0x12345678", i.e. ten characters.
  EXPECT_EQ(r.out.size(), known.size() + std::string("0x12345678 resend <resend@nym.example>\n").size() + nyms.size())
      << r.out;
  EXPECT_TRUE(r.out.ends_with(" resend <resend@nym.example>\n" + nyms)) << r.out;
}

TEST_F(KeysCli, KeyringsShownAndSet) {
  // With no gpg.conf written yet, both keyrings are shown with empty paths.
  EXPECT_EQ(Cli({"keyrings"}).out, "secret keyring: \npublic keyring: \n");

  data_.write("k/sec.skr", "");
  data_.write("k/pub.pkr", "");
  // A refusal with an unusable value exits 1. A missing value or a stray argument is a usage error
  // and exits 2. Naming only a secret keyring is refused while no public keyring is set.
  const test::CliRefusal refused[] = {
      {{"keyrings", "--secret", data_.file("k/sec.skr")}, 1, "no public keyring is set yet"},
      {{"keyrings", "--secret", data_.file("k/none.skr"), "--public", data_.file("k/pub.pkr")}, 1,
       "does not exist"},
      {{"keyrings", "--secret"}, 2, "usage: fhr-cli keyrings"},
      {{"keyrings", "extra"}, 2, "usage: fhr-cli keyrings"},
  };
  for (const test::CliRefusal& c : refused) {
    const auto r = Cli(c.args);
    EXPECT_EQ(r.status, c.status) << c.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
  // gpg.conf reads as empty here, so no refused call wrote anything to it.
  EXPECT_EQ(data_.read("gpg.conf"), "");

  // Both the "--secret=PATH" and the "--secret PATH" forms are accepted.
  auto r = Cli({"keyrings", "--secret=" + data_.file("k/sec.skr"), "--public", data_.file("k/pub.pkr")});
  EXPECT_EQ(r.status, 0) << r.err;
  data_.write("k/other.pkr", "");
  // Once both keyrings are set, changing only the public one is accepted, and the secret keyring
  // is kept, as the next listing shows.
  r = Cli({"keyrings", "--public", data_.file("k/other.pkr")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Cli({"keyrings"}).out,
            "secret keyring: " + data_.file("k/sec.skr") + "\npublic keyring: " + data_.file("k/other.pkr") + "\n");
  // gpg 1.4 has IDEA built in: no line loads an extension file, which once
  // named one that was never there.
  EXPECT_NE(data_.read("gpg.conf").find("no-default-keyring\nsecret-keyring "), std::string::npos);
  EXPECT_EQ(data_.read("gpg.conf").find("load-extension"), std::string::npos);
}

}  // namespace
}  // namespace fhr
