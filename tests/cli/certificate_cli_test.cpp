// fhr-cli and the news server's certificate: a new account trusts it on
// first contact only when a person confirms it at the terminal or the user
// pins it (account set --pin); --yes is neither, so without a terminal the
// pass stops right after the TLS handshake, before any command, with the
// fingerprint and the --pin to give. A changed certificate is never accepted
// by --yes, and an account stored before certificates were checked keeps
// working.
#include <gtest/gtest.h>

#include <string>

#include "storage/fhrdb.h"
#include "support/cli_refusal.h"
#include "support/cli_runner.h"
#include "support/temp_dir.h"
#include "support/text_checks.h"
#include "support/tls_news_peer.h"

namespace fhr {
namespace {

using test::Contains;

// Each test gets its own data directory. Cli runs fhr-cli in that directory, and Account reads
// back what the last run stored for the host named "news".
class CliCertificate : public ::testing::Test {
 protected:
  test::CliResult Cli(std::vector<std::string> args, const std::string& input = "") {
    return test::RunCliIn(dir_.path(), std::move(args), input);
  }
  // The database is opened fresh on every call, so it sees what the last CLI run saved. If the
  // database cannot be opened, the hosts cannot be read or there is no "news" host, the record
  // comes back empty.
  StringList Account() {
    auto db = OpenMailDatabase(dir_.file("fhr.db"));
    StringList hosts, record;
    if (!db || !db->ReadHosts(hosts)) return record;
    const int i = hosts.IndexOfName("news");
    // The host's value is comma text of name=value pairs, and SetCommaText splits it into the
    // record that Value reads.
    if (i >= 0) record.SetCommaText(hosts.ValueFromIndex(static_cast<std::size_t>(i)));
    return record;
  }
  // An ASSERT failing here only returns from this helper, and gtest then marks the test as failed.
  void AddAccount(int port, const std::string& tls = "TLS") {
    auto added = Cli({"account", "add", "news", "--host", "localhost", "--port", std::to_string(port), "--tls", tls});
    ASSERT_EQ(added.status, 0) << added.err;
    ASSERT_EQ(Cli({"account", "use", "news"}).status, 0);
  }
  // The local static builds the certificates once and shares them among every test in the process.
  static const test::TestCertificates& Certificates() {
    static const test::TestCertificates made;
    return made;
  }
  test::TempDir dir_;
};

// Until a pin exists, both a plain run and a --yes run must refuse with status 1. The refusal
// prints the fingerprint and the exact command that pins it, and must not report a catch-up.
TEST_F(CliCertificate, FirstContactIsTrustedByAPinNeverByYes) {
  test::TlsNewsPeer peer(Certificates().self_signed(), test::TlsNewsPeer::Mode::kImplicit);
  AddAccount(peer.port());
  EXPECT_EQ(Account().Value("verify"), "pin") << "new accounts check by pin";
  const std::string fingerprint = Certificates().self_signed().fingerprint;

  // The runner gives no terminal, so no one can confirm, and --yes must not count as a
  // confirmation.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"catchup"}, {"--yes", "catchup"}}) {
    auto refused = Cli(args);
    EXPECT_EQ(refused.status, 1) << refused.out << refused.err;
    EXPECT_TRUE(Contains(refused.out, "SHA-256 " + fingerprint)) << refused.out;
    EXPECT_TRUE(Contains(refused.out, "fhr-cli account set news --pin " + fingerprint)) << refused.out;
    EXPECT_FALSE(Contains(refused.out, "caught up,")) << refused.out;
  }
  // An empty command log shows the refusal came right after the handshake.
  EXPECT_EQ(peer.commands(), std::vector<std::string>{}) << "nothing was sent after the handshake";
  EXPECT_EQ(Account().Value("pin"), "");
  // lastarticle stays empty because catchup never got to store one.
  EXPECT_EQ(Account().Value("lastarticle"), "");

  // The pin the refusal names trusts the certificate.
  ASSERT_EQ(Cli({"account", "set", "news", "--pin", fingerprint}).status, 0);
  auto pinned = Cli({"--yes", "catchup"});
  EXPECT_EQ(pinned.status, 0) << pinned.out << pinned.err;
  EXPECT_TRUE(Contains(pinned.out, "SHA-256 " + fingerprint)) << pinned.out;
  // lastarticle is now "0", which shows that catchup ran and stored its result once the pin
  // matched.
  EXPECT_EQ(Account().Value("lastarticle"), "0");
  EXPECT_TRUE(Contains(Cli({"account", "ls"}).out, "verify=pin pin=" + fingerprint));
}

// In STARTTLS mode the peer records plain-text commands with a "plain: " prefix. Every command
// carrying that prefix shows that nothing went out after TLS began. The account is added with tls
// "SSL" here.
TEST_F(CliCertificate, OverStartTlsYesStopsTheFirstContactBeforeAnyCommandOverTls) {
  test::TlsNewsPeer peer(Certificates().self_signed(), test::TlsNewsPeer::Mode::kStartTls);
  AddAccount(peer.port(), "SSL");
  const std::string fingerprint = Certificates().self_signed().fingerprint;
  auto refused = Cli({"--yes", "catchup"});
  EXPECT_EQ(refused.status, 1) << refused.out << refused.err;
  EXPECT_TRUE(Contains(refused.out, "fhr-cli account set news --pin " + fingerprint)) << refused.out;
  const std::vector<std::string> commands = peer.commands();
  EXPECT_FALSE(commands.empty()) << "STARTTLS itself goes out in plain text";
  for (const std::string& command : commands) EXPECT_TRUE(command.starts_with("plain: ")) << command;
  EXPECT_EQ(Account().Value("pin"), "");
}

// The peer presents the other certificate while the account is pinned to the first. The run must
// report the change, show the new fingerprint and keep the old pin.
TEST_F(CliCertificate, AChangedCertificateIsNeverAcceptedByYes) {
  test::TlsNewsPeer peer(Certificates().other_self_signed(), test::TlsNewsPeer::Mode::kImplicit);
  AddAccount(peer.port());
  const std::string old_pin = Certificates().self_signed().fingerprint;
  const std::string new_pin = Certificates().other_self_signed().fingerprint;
  ASSERT_EQ(Cli({"account", "set", "news", "--pin", old_pin}).status, 0);

  auto refused = Cli({"--yes", "catchup"});
  EXPECT_EQ(refused.status, 1) << refused.out << refused.err;
  EXPECT_TRUE(Contains(refused.out, "has CHANGED")) << refused.out;
  EXPECT_TRUE(Contains(refused.out, "SHA-256 " + new_pin)) << refused.out;
  EXPECT_EQ(Account().Value("pin"), old_pin);
  EXPECT_EQ(Account().Value("lastarticle"), "");

  // The user who checked the new certificate pins it by hand, in the form
  // OpenSSL prints fingerprints.
  std::string with_colons;
  // A colon goes before every pair of digits but the first, so "ABCD" becomes "AB:CD". The pin
  // then read back shows the colons removed when stored.
  for (std::size_t i = 0; i < new_pin.size(); i += 2) with_colons += (i ? ":" : "") + new_pin.substr(i, 2);
  ASSERT_EQ(Cli({"account", "set", "news", "--pin", with_colons}).status, 0);
  EXPECT_EQ(Account().Value("pin"), new_pin);
  // Once the new pin is stored, a run without --yes succeeds.
  EXPECT_EQ(Cli({"catchup"}).status, 0);
}

// The record is overwritten with only key, host, port and tls, so it has no verify field. catchup
// must still succeed, print the pin command, and leave verify empty.
TEST_F(CliCertificate, AnAccountStoredBeforeChecksKeepsWorkingAndIsOfferedThePin) {
  test::TlsNewsPeer peer(Certificates().self_signed(), test::TlsNewsPeer::Mode::kImplicit);
  AddAccount(peer.port());
  {
    // The record as it was stored before: no "verify".
    auto db = OpenMailDatabase(dir_.file("fhr.db"));
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->PutHost("news", StringList({"key=news", "host=localhost", "port=" + std::to_string(peer.port()),
                                                "tls=TLS"})));
    // The rewrite is saved before the CLI runs, since the next run opens the same database file.
    ASSERT_TRUE(db->SaveDatabase());
  }
  const std::string fingerprint = Certificates().self_signed().fingerprint;
  auto kept = Cli({"catchup"});
  EXPECT_EQ(kept.status, 0) << kept.out << kept.err;
  EXPECT_TRUE(Contains(kept.out, "pin it with: fhr-cli account set news --pin " + fingerprint)) << kept.out;
  EXPECT_EQ(Account().Value("verify"), "");

  // --yes does not take the offer: pinning is the user's own step.
  auto offered = Cli({"--yes", "catchup"});
  // With --yes the offer is not taken: verify and pin stay empty, while catchup still runs and
  // stores "0".
  EXPECT_EQ(offered.status, 0) << offered.out << offered.err;
  EXPECT_EQ(Account().Value("verify"), "");
  EXPECT_EQ(Account().Value("pin"), "");
  EXPECT_EQ(Account().Value("lastarticle"), "0");
}

// A bad --verify word, a short pin or a pin with a non-hex digit each exits 2 with its message.
// "System" is accepted and, as the later check shows, stored in lowercase.
TEST_F(CliCertificate, VerifyAndPinOptionsAreChecked) {
  ASSERT_EQ(Cli({"account", "add", "news", "--host", "localhost"}).status, 0);
  const test::CliRefusal cases[] = {
      {{"account", "set", "news", "--verify", "maybe"}, 2, "--verify takes system, pin or none"},
      {{"account", "set", "news", "--pin", "12AB"}, 2, "--pin needs a SHA-256 fingerprint of 64 hexadecimal digits"},
      {{"account", "set", "news", "--pin", std::string(63, 'a') + "g"}, 2, "64 hexadecimal digits"},
      {{"account", "set", "news", "--verify", "System"}, 0, ""},
  };
  for (const test::CliRefusal& c : cases) {
    auto result = Cli(c.args);
    // The fifth argument is the option's value, which tells the cases apart.
    EXPECT_EQ(result.status, c.status) << c.args[4];
    EXPECT_TRUE(Contains(result.err, c.err)) << result.err;
  }
  EXPECT_EQ(Account().Value("verify"), "system");
  // Both options in one command are stored together. The lowercase pin is read back in uppercase.
  ASSERT_EQ(Cli({"account", "set", "news", "--verify", "none", "--pin", std::string(64, 'c')}).status, 0);
  EXPECT_EQ(Account().Value("verify"), "none");
  EXPECT_EQ(Account().Value("pin"), std::string(64, 'C'));
}

}  // namespace
}  // namespace fhr
