// fhr-cli reply on the user's whole road: a nym message fetched from the
// loopback news server, refused while it still needs decrypting, then
// answered once `fhr-cli decrypt --save` has opened it: the nym line and the
// sender's text, printed or handed on (to standard output, the command
// line's clipboard, when no companion is installed).
#include <gtest/gtest.h>

#include "support/cli_news_dir.h"
#include "support/cli_refusal.h"
#include "support/cli_runner.h"
#include "support/decrypt_fixtures.h"
#include "support/news_traffic.h"
#include "support/peer_ports.h"
#include "support/temp_dir.h"
#include "support/text_checks.h"

namespace fhr {
namespace {

TEST(ReplyCli, AFetchedAndDecryptedMessageIsAnsweredWithTheNymLine) {
  FHR_REQUIRE_PEERS(peers);
  const test::DecryptFixtures& fx = test::SharedDecryptFixtures();
  ASSERT_TRUE(fx.ok) << fx.log;
  test::CliNewsDir dir(fx);

  ASSERT_EQ(dir.Run({"nymserver", "add", "nym.example", "--type", "vell"}).status, 0);
  ASSERT_EQ(
      dir.Run({"subject", "add", "--hsub", "--ekey", "--keyid", fx.alice}, "reply secret\nkp one,kp two\n").status, 0);
  std::string group;
  ASSERT_TRUE(dir.UseNewsServer(peers.port("NNTP_ANON_PORT"), "reply", &group));
  test::NewsTraffic traffic(group);
  traffic.AddNoise(50);
  ASSERT_FALSE(traffic.AddNymMessage(test::TagForm::kHsub, "reply secret", "", fx.Lines("twolayers.txt")).empty());
  ASSERT_TRUE(traffic.Post());
  const auto get = dir.Run({"get", "--count", "100000"});
  ASSERT_EQ(get.status, 0) << get.out << get.err;
  const std::string stamp = dir.Run({"ls"}).out.substr(0, 15);

  // Reply is not offered on a message that still needs decrypting.
  const auto early = dir.Run({"reply", stamp});
  EXPECT_EQ(early.status, 1);
  EXPECT_TRUE(test::Contains(early.err, "still needs decrypting")) << early.err;
  EXPECT_EQ(early.out, "");

  ASSERT_EQ(dir.Run({"decrypt", stamp, "--save"}, "alice pass\n").status, 0);
  const std::string header = "Nym: alice <alice@nym.example>; keyid=" + fx.alice + "; type=vell;\n";
  const auto printed = dir.Run({"reply", stamp});
  ASSERT_EQ(printed.status, 0) << printed.err;
  EXPECT_TRUE(printed.out.starts_with(header)) << printed.out;
  EXPECT_TRUE(test::Contains(printed.out, "\nSecret body for alice.\n")) << printed.out;
  EXPECT_FALSE(test::Contains(printed.out, "Subject-No:"));

  // Without a companion beside the program the hand-off is the clipboard
  // route: the same text on standard output, the progress on standard error.
  const auto handed = dir.Run({"reply", stamp, "--handoff"});
  ASSERT_EQ(handed.status, 0) << handed.err;
  EXPECT_EQ(handed.out, printed.out);
  EXPECT_TRUE(test::Contains(handed.err, "...copying message to clipboard...")) << handed.err;
}

TEST(ReplyCli, UsageAndUnknownStamps) {
  test::TempDir data;
  const test::CliRefusal cases[] = {
      {{"reply"}, 2, "usage: fhr-cli reply STAMP [--handoff]"},
      {{"reply", "12"}, 2, "usage: fhr-cli reply STAMP [--handoff]"},
      {{"reply", "170305142201000", "--bogus"}, 2, "usage: fhr-cli reply STAMP [--handoff]"},
      {{"reply", "170305142201000"}, 1, "no stored message has the stamp 170305142201000"},
  };
  for (const auto& c : cases) {
    const auto r = test::RunCliIn(data.path(), c.args);
    EXPECT_EQ(r.status, c.status) << c.err;
    EXPECT_TRUE(test::Contains(r.err, c.err)) << r.err;
  }
}

}  // namespace
}  // namespace fhr
