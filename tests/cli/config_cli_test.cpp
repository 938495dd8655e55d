// fhr-cli config over a data directory whose gpg.conf names the fixture
// keyrings: the message on standard output, the options of a vell create
// taken from the command line and stored, and the refusals.
#include <gtest/gtest.h>

#include "support/cli_refusal.h"
#include "support/cli_runner.h"
#include "support/gpg_fixtures.h"
#include "support/temp_dir.h"
#include "support/text_checks.h"

namespace fhr {
namespace {

using test::Contains;

// The GPG fixtures are shared by all tests. Each test copies the fixture gpg.conf into a fresh
// data directory, so the CLI works with the fixture keyrings.
class ConfigCli : public ::testing::Test {
 protected:
  void SetUp() override {
    // If the fixtures failed to build, the test stops and prints their log.
    ASSERT_TRUE(fx_.ok) << fx_.log;
    data_.write("gpg.conf", fx_.Lines("home/gpg.conf").Text());
  }
  test::CliResult Cli(std::vector<std::string> args, const std::string& input = "") {
    return test::RunCliIn(data_.path(), std::move(args), input);
  }
  // Adds an active HSUB subject line for the key.
  void AddLine(const std::string& keyId, const std::string& secrets, bool ekey) {
    // Encrypt-Key passwords with a comma are confirmed.
    std::vector<std::string> args = {"--yes", "subject", "add", "--hsub", "--keyid", keyId};
    if (ekey) args.push_back("--ekey");
    // The secrets go in on standard input. In these tests the first line becomes the message's
    // Subject, and with --ekey the second becomes its Encrypt-3DES value.
    const auto r = Cli(args, secrets);
    ASSERT_EQ(r.status, 0) << r.err;
  }
  const test::GpgFixtures& fx_ = test::SharedGpgFixtures();
  test::TempDir data_;
};

// With no options given, create prints a Pgp header with the nym's signing key and the send key.
// Then come the config address, the default Nym-Commands, the public key block and the default
// Anon-To gateways. The text ends with "**" and "~~".
TEST_F(ConfigCli, PrintsTheMessageAndKeepsTheOptionsGiven) {
  AddLine(fx_.vellNym, "vell secret\nkp one\n", true);
  auto r = Cli({"config", "create", "vellnym@vell1.invalid"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.out.starts_with("Pgp: sign=" + fx_.vellNym + "; encrypt=" + fx_.vellSend +
                                ";\nTo: config@vell1.invalid\n\nConfig:\nFrom: vellnym@vell1.invalid\n"
                                "Nym-Commands: create? +acksend +cryptrecv -nobcc -signsend\n"
                                " -fingerkey name=\"vell nym\"\nPublic-Key:\n-----BEGIN PGP PUBLIC KEY BLOCK-----\n"))
      << r.out;
  EXPECT_TRUE(Contains(r.out, "\nAnon-To: mail2news@gateway1.invalid,mail2news@gateway2.invalid\n"
                              "Hash-Subject: yes\nEncrypt-3DES: kp one\n\n##\nSubject: vell secret\n"));
  EXPECT_TRUE(r.out.ends_with("\n**\n~~\n")) << r.out;
  EXPECT_EQ(r.err, "");

  // The nym address matches in any case. --options flips only the flags it names, the rest keep
  // their defaults, and the order stays the same. Both values are stored in the subject line.
  r = Cli({"config", "create", "VELLNYM@vell1.invalid", "--anon-to", "mail2news@mine.invalid", "--options",
           "+nobcc -acksend"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Contains(r.out, "Nym-Commands: create? -acksend +cryptrecv +nobcc -signsend\n -fingerkey"));
  EXPECT_TRUE(Contains(r.out, "\nAnon-To: mail2news@mine.invalid\n"));
  const auto stored = Cli({"db", "cat", "subjects"});
  EXPECT_TRUE(Contains(stored.out, "anonto=mail2news@mine.invalid")) << stored.out;
  EXPECT_TRUE(Contains(stored.out, "\"options= -acksend +cryptrecv +nobcc -signsend -fingerkey\"")) << stored.out;

  // The stored options are the next message's.
  r = Cli({"config", "create", "vellnym@vell1.invalid"});
  EXPECT_TRUE(Contains(r.out, "create? -acksend +cryptrecv +nobcc")) << r.out;

  // delete prints only the Pgp header, the config address, "Nym-Commands: delete" and "~~", with
  // no key or reply block.
  r = Cli({"config", "delete", "vellnym@vell1.invalid"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Pgp: sign=" + fx_.vellNym + "; encrypt=" + fx_.vellSend +
                       ";\nTo: config@vell1.invalid\n\nConfig:\nFrom: vellnym@vell1.invalid\nNym-Commands: delete\n~~\n");
}

// Every refusal must leave standard output empty, so no partial message is ever printed. Usage
// mistakes exit 2 and the other refusals exit 1.
TEST_F(ConfigCli, RefusesWithoutPrintingAMessage) {
  AddLine(fx_.vellNym, "vell secret\nkp one,kp two\n", true);
  ASSERT_EQ(Cli({"nymserver", "add", "nym.example", "--type", "vell"}).status, 0);
  AddLine(fx_.alice, "alice secret\n", false);
  const test::CliRefusal cases[] = {
      {{"config", "create", "vellnym@vell1.invalid"}, 1, "Encrypt-3DES: No Commas Allowed\nSorry. I can't create"},
      {{"config", "create", "nobody@vell1.invalid"}, 1, "no active subject line has a key for the nym nobody@"},
      {{"config", "delete", "alice@nym.example"}, 1, "I can't find the PGP key of the nymserver nym.example!"},
      {{"config", "create", "vellnym@vell1.invalid", "--options", "+everything"}, 1, "--options takes words"},
      {{"config", "create", "vellnym@vell1.invalid", "--anon-to", " "}, 1, "Anon-To is a required field!"},
      {{"config", "create", "vellnym@vell1.invalid", "--anon-to", "gw@x.invalid\r\nX-Injected: yes"}, 1,
       "The Anon-To field may not hold a line break."},
      {{"config", "create", "vellnym@vell1.invalid", "--anon-to", "gw@x.invalid\x1b[2J", "--handoff"}, 1,
       "The Anon-To field may not hold a control character (0x1B)."},
      {{"config", "delete", "vellnym@vell1.invalid", "--anon-to", "x@y.invalid"}, 2, "usage: fhr-cli config"},
      {{"config", "rename", "vellnym@vell1.invalid"}, 2, "usage: fhr-cli config"},
      {{"config", "create"}, 2, "usage: fhr-cli config"},
  };
  for (const test::CliRefusal& c : cases) {
    const auto r = Cli(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[2];
    EXPECT_TRUE(Contains(r.err, c.err)) << r.err;
    EXPECT_EQ(r.out, "") << c.args[2];
  }
  // The refused Anon-To was not stored into the subject line either.
  const auto stored = Cli({"db", "cat", "subjects"});
  EXPECT_EQ(stored.status, 0);
  EXPECT_FALSE(Contains(stored.out, "gw@x.invalid")) << stored.out;
}

}  // namespace
}  // namespace fhr
