// fhr-cli and the news server's certificate: a new account pins it on first
// contact only when someone confirms it (--yes or the terminal), without a
// terminal the pass is refused with the fingerprint and the --pin to give, a
// changed certificate is never accepted by --yes, and an account stored
// before certificates were checked keeps working.
#include <gtest/gtest.h>

#include <string>

#include "storage/fhrdb.h"
#include "support/cli_runner.h"
#include "support/temp_dir.h"
#include "support/text_checks.h"
#include "support/tls_news_peer.h"

namespace fhr {
namespace {

using test::Contains;

class CliCertificate : public ::testing::Test {
 protected:
  test::CliResult Cli(std::vector<std::string> args, const std::string& input = "") {
    return test::RunCliIn(dir_.path(), std::move(args), input);
  }
  StringList Account() {
    auto db = OpenMailDatabase(dir_.file("fhr.db"));
    StringList hosts, record;
    if (!db || !db->ReadHosts(hosts)) return record;
    const int i = hosts.IndexOfName("news");
    if (i >= 0) record.SetCommaText(hosts.ValueFromIndex(static_cast<std::size_t>(i)));
    return record;
  }
  void AddAccount(int port) {
    auto added = Cli({"account", "add", "news", "--host", "localhost", "--port", std::to_string(port), "--tls", "TLS"});
    ASSERT_EQ(added.status, 0) << added.err;
    ASSERT_EQ(Cli({"account", "use", "news"}).status, 0);
  }
  static const test::TestCertificates& Certificates() {
    static const test::TestCertificates made;
    return made;
  }
  test::TempDir dir_;
};

TEST_F(CliCertificate, FirstContactWithoutATerminalIsRefusedWithThePinToGive) {
  test::TlsNewsPeer peer(Certificates().self_signed(), test::TlsNewsPeer::Mode::kImplicit);
  AddAccount(peer.port());
  EXPECT_EQ(Account().Value("verify"), "pin") << "new accounts check by pin";
  const std::string fingerprint = Certificates().self_signed().fingerprint;

  auto refused = Cli({"catchup"});
  EXPECT_EQ(refused.status, 1) << refused.out << refused.err;
  EXPECT_TRUE(Contains(refused.out, "SHA-256 " + fingerprint)) << refused.out;
  EXPECT_TRUE(Contains(refused.out, "fhr-cli account set news --pin " + fingerprint)) << refused.out;
  EXPECT_FALSE(Contains(refused.out, "caught up,")) << refused.out;
  EXPECT_EQ(Account().Value("pin"), "");
  EXPECT_EQ(Account().Value("lastarticle"), "");

  // --yes confirms the first contact: the certificate is pinned.
  auto confirmed = Cli({"--yes", "catchup"});
  EXPECT_EQ(confirmed.status, 0) << confirmed.out << confirmed.err;
  EXPECT_EQ(Account().Value("pin"), fingerprint);
  EXPECT_EQ(Account().Value("lastarticle"), "0");
  EXPECT_TRUE(Contains(Cli({"account", "ls"}).out, "verify=pin pin=" + fingerprint));

  // Pinned, the next pass needs nobody.
  auto pinned = Cli({"catchup"});
  EXPECT_EQ(pinned.status, 0) << pinned.out << pinned.err;
  EXPECT_TRUE(Contains(pinned.out, "SHA-256 " + fingerprint)) << pinned.out;
}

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
  for (std::size_t i = 0; i < new_pin.size(); i += 2) with_colons += (i ? ":" : "") + new_pin.substr(i, 2);
  ASSERT_EQ(Cli({"account", "set", "news", "--pin", with_colons}).status, 0);
  EXPECT_EQ(Account().Value("pin"), new_pin);
  EXPECT_EQ(Cli({"catchup"}).status, 0);
}

TEST_F(CliCertificate, AnAccountStoredBeforeChecksKeepsWorkingAndIsOfferedThePin) {
  test::TlsNewsPeer peer(Certificates().self_signed(), test::TlsNewsPeer::Mode::kImplicit);
  AddAccount(peer.port());
  {
    // The record as it was stored before: no "verify".
    auto db = OpenMailDatabase(dir_.file("fhr.db"));
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->PutHost("news", StringList({"key=news", "host=localhost", "port=" + std::to_string(peer.port()),
                                                "tls=TLS"})));
    ASSERT_TRUE(db->SaveDatabase());
  }
  const std::string fingerprint = Certificates().self_signed().fingerprint;
  auto kept = Cli({"catchup"});
  EXPECT_EQ(kept.status, 0) << kept.out << kept.err;
  EXPECT_TRUE(Contains(kept.out, "pin it with: fhr-cli account set news --pin " + fingerprint)) << kept.out;
  EXPECT_EQ(Account().Value("verify"), "");

  auto offered = Cli({"--yes", "catchup"});
  EXPECT_EQ(offered.status, 0) << offered.out << offered.err;
  EXPECT_EQ(Account().Value("verify"), "pin");
  EXPECT_EQ(Account().Value("pin"), fingerprint);
  EXPECT_EQ(Account().Value("lastarticle"), "0") << "the pass's own write survives the pin";
}

TEST_F(CliCertificate, VerifyAndPinOptionsAreChecked) {
  ASSERT_EQ(Cli({"account", "add", "news", "--host", "localhost"}).status, 0);
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* err;
  };
  const Case cases[] = {
      {{"account", "set", "news", "--verify", "maybe"}, 2, "--verify takes system, pin or none"},
      {{"account", "set", "news", "--pin", "12AB"}, 2, "--pin needs a SHA-256 fingerprint of 64 hexadecimal digits"},
      {{"account", "set", "news", "--pin", std::string(63, 'a') + "g"}, 2, "64 hexadecimal digits"},
      {{"account", "set", "news", "--verify", "System"}, 0, ""},
  };
  for (const Case& c : cases) {
    auto result = Cli(c.args);
    EXPECT_EQ(result.status, c.status) << c.args[4];
    EXPECT_TRUE(Contains(result.err, c.err)) << result.err;
  }
  EXPECT_EQ(Account().Value("verify"), "system");
  ASSERT_EQ(Cli({"account", "set", "news", "--verify", "none", "--pin", std::string(64, 'c')}).status, 0);
  EXPECT_EQ(Account().Value("verify"), "none");
  EXPECT_EQ(Account().Value("pin"), std::string(64, 'C'));
}

}  // namespace
}  // namespace fhr
