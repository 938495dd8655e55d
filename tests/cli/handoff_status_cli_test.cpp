// fhr-cli reply --handoff and config --handoff tell whether the text arrived:
// with a companion beside the program that refuses it and nobody to answer
// the clipboard question, the text reaches neither route and the command
// fails; told --yes, it goes to the clipboard (standard output) and the
// command succeeds. The companion lies beside a copy of fhr-cli, since the
// program looks for it in its own directory.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/cli_process.h"
#include "support/cli_runner.h"
#include "support/companion_peer.h"
#include "support/decrypt_fixtures.h"
#include "support/gpg_fixtures.h"
#include "support/nym_store.h"
#include "support/temp_dir.h"
#include "support/text_checks.h"

namespace fhr {
namespace {

using test::Contains;

class HandOffStatusCli : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(std::string(FHR_BIN_DIR) + "/fhr-cli", app_.file("fhr-cli"));
    ASSERT_EQ(::chmod(app_.file("fhr-cli").c_str(), 0755), 0);
    test::InstallDeadCompanion(app_.path());
    ASSERT_EQ(::chmod(runtime_.path().c_str(), 0700), 0);
  }

  // The copy of fhr-cli over `data`, the refusing companion found through
  // the private runtime directory.
  test::CliProcessResult Run(const test::TempDir& data, std::vector<std::string> args) {
    args.insert(args.begin(), {"--data-dir", data.path()});
    const std::string runtime = runtime_.path();
    return test::RunCliProcess(
        args, [runtime] { return ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1) == 0; }, app_.file("fhr-cli"));
  }

  // Runs the command with the refusing companion: without an answer it
  // fails and prints nothing; with --yes the text is printed.
  void ExpectStatusTold(const test::TempDir& data, const std::vector<std::string>& command, const std::string& what,
                        const std::string& text) {
    test::CompanionPeer companion(runtime_.file("fhl.sock"), record_.file("record"), {"--refuse"});
    ASSERT_TRUE(companion.running());

    const auto lost = Run(data, command);
    EXPECT_EQ(lost.status, 1) << lost.out << lost.err;
    EXPECT_TRUE(Contains(lost.err, "I failed to send FHL the pipe name for data transfer!")) << lost.err;
    EXPECT_TRUE(Contains(lost.err, what + " reached neither the companion program nor the clipboard")) << lost.err;
    EXPECT_EQ(lost.out, "");

    std::vector<std::string> answered = command;
    answered.insert(answered.begin(), "--yes");
    const auto copied = Run(data, answered);
    EXPECT_EQ(copied.status, 0) << copied.err;
    EXPECT_TRUE(Contains(copied.out, text)) << copied.out;
  }

  test::TempDir app_, runtime_, record_;
};

TEST_F(HandOffStatusCli, AConfigMessageThatReachedNeitherRouteFails) {
  const test::GpgFixtures& fx = test::SharedGpgFixtures();
  ASSERT_TRUE(fx.ok) << fx.log;
  test::TempDir data;
  data.write("gpg.conf", fx.Lines("home/gpg.conf").Text());
  ASSERT_EQ(test::RunCliIn(data.path(), {"subject", "add", "--hsub", "--keyid", fx.vellNym}, "vell secret\n").status,
            0);
  ExpectStatusTold(data, {"config", "delete", "vellnym@vell1.invalid", "--handoff"}, "the configuration message",
                   "Nym-Commands: delete\n");
}

TEST_F(HandOffStatusCli, AReplyThatReachedNeitherRouteFails) {
  const test::DecryptFixtures& fx = test::SharedDecryptFixtures();
  ASSERT_TRUE(fx.ok) << fx.log;
  test::TempDir data;
  const std::string stamp = "170305142207123";
  test::PrepareNymStore(fx, data, {{test::NymMessageKey(stamp, "plain"), ""}}, false);
  data.write("gpg.conf", fx.Lines("home/gpg.conf").Text());
  ExpectStatusTold(data, {"reply", stamp, "--handoff"}, "the reply to " + stamp, "A letter in plain text.\n");
}

}  // namespace
}  // namespace fhr
