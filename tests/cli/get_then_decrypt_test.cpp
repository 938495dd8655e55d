// The user's whole road on the command line: a nym message posted to the
// loopback news server among noise, fetched by `fhr-cli get`, then made
// readable by `fhr-cli decrypt`.
#include <gtest/gtest.h>

#include "support/cli_news_dir.h"
#include "support/cli_runner.h"
#include "support/decrypt_fixtures.h"
#include "support/news_traffic.h"
#include "support/peer_ports.h"
#include "support/temp_dir.h"

namespace fhr {
namespace {

TEST(GetThenDecrypt, AFetchedNymMessageDecryptsWithItsSubjectLine) {
  FHR_REQUIRE_PEERS(peers);
  const test::DecryptFixtures& fx = test::SharedDecryptFixtures();
  ASSERT_TRUE(fx.ok) << fx.log;
  test::CliNewsDir dir(fx);

  // An HSUB line for alice whose Encrypt-Key passwords open the two layers.
  ASSERT_EQ(dir.Run({"nymserver", "add", "nym.example", "--type", "vell"}).status, 0);
  auto added = dir.Run({"subject", "add", "--hsub", "--ekey", "--keyid", fx.alice}, "road secret\nkp one,kp two\n");
  ASSERT_EQ(added.status, 0) << added.err;
  std::string group;
  ASSERT_TRUE(dir.UseNewsServer(peers.port("NNTP_ANON_PORT"), "road", &group));

  test::NewsTraffic traffic(group);
  traffic.AddNoise(200);
  ASSERT_FALSE(traffic.AddNymMessage(test::TagForm::kHsub, "road secret", "", fx.Lines("twolayers.txt")).empty());
  traffic.AddNoise(200);
  ASSERT_TRUE(traffic.Post());

  auto get = dir.Run({"get", "--count", "100000"});
  ASSERT_EQ(get.status, 0) << get.out << get.err;
  EXPECT_NE(get.out.find("1 new message stored"), std::string::npos) << get.out;

  auto listed = dir.Run({"ls"});
  ASSERT_EQ(listed.status, 0) << listed.err;
  const std::string stamp = listed.out.substr(0, 15);
  ASSERT_EQ(listed.out.find('\n'), listed.out.size() - 1) << "exactly one message: " << listed.out;

  auto decrypted = dir.Run({"decrypt", stamp}, "alice pass\n");
  ASSERT_EQ(decrypted.status, 0) << decrypted.err;
  EXPECT_NE(decrypted.out.find("Good signature from \"nymserver2 <config@nym.example>\""), std::string::npos)
      << decrypted.out;
  EXPECT_NE(decrypted.out.find("Secret body for alice.\n"), std::string::npos) << decrypted.out;
  EXPECT_EQ(decrypted.err.find("Warning"), std::string::npos) << decrypted.err;
}

}  // namespace
}  // namespace fhr
