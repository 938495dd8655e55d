// fhr-cli tells of a success that needs the database saved only once the
// save has happened: with the disk full, "get" and "secure on" print no
// success, exit 1, and leave the old file as it was.
#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "storage/fhrdb.h"
#include "subjects/hsub.h"
#include "support/cli_runner.h"
#include "support/faulty_file_layer.h"
#include "support/fake_news_server.h"
#include "support/gpg_fixtures.h"
#include "support/temp_dir.h"
#include "support/text_checks.h"

namespace fhr {
namespace {

using test::Contains;

// Each test gets its own data directory; Cli runs fhr-cli in it.
class SaveReporting : public ::testing::Test {
 protected:
  test::CliResult Cli(std::vector<std::string> args, const std::string& input = "") {
    return test::RunCliIn(dir_.path(), std::move(args), input);
  }
  test::TempDir dir_;
};

// Two tagged articles, numbers 4 and 9, sit in a group of articles 1 to 20 on the fake server.
TEST_F(SaveReporting, GetOnAFullDiskPrintsNoMessagesStoredAndFails) {
  const test::GpgFixtures& gpg = test::SharedGpgFixtures();
  ASSERT_TRUE(gpg.ok) << gpg.log;
  ASSERT_TRUE(test::UseFixtureKeys(gpg, dir_.path()));
  ASSERT_EQ(Cli({"subject", "add", "--hsub", "--keyid", gpg.bob}, "disk secret\n").status, 0);
  test::FakeNewsServer server("alt.anonymous.messages", 1, 20);
  const std::optional<std::string> tag = MakeHashedSubject("disk secret");
  ASSERT_TRUE(tag);
  server.AddArticle(4, *tag, "first");
  server.AddArticle(9, *tag, "second");
  server.FillWithNoise();
  server.Start();
  ASSERT_EQ(Cli({"account", "add", "news", "--host", "127.0.0.1", "--port", std::to_string(server.port())}).status, 0);
  ASSERT_EQ(Cli({"account", "use", "news"}).status, 0);
  // A byte copy of the database taken before the failing pass, compared after it.
  const std::string before = dir_.read("fhr.db");

  test::CliResult get;
  {
    // The failing write layer lives only inside these braces, so the retry below writes normally.
    // failed() equal to 1 shows the one failing write was reached.
    test::FaultyFileLayer disk;
    disk.Fail(test::FileOp::kWrite, ENOSPC);
    get = Cli({"get", "--count", "100"});
    EXPECT_EQ(disk.failed(), 1);
  }
  EXPECT_EQ(get.status, 1) << get.out << get.err;
  EXPECT_FALSE(Contains(get.out, "new messages stored")) << get.out;
  EXPECT_TRUE(Contains(get.err, "I couldn't save the database")) << get.err;
  EXPECT_EQ(dir_.read("fhr.db"), before) << "the old file stays";

  // With room again the same pass stores both.
  get = Cli({"get", "--count", "100"});
  EXPECT_EQ(get.status, 0) << get.err;
  // 20 is the server's highest article, so the retry read to the end.
  EXPECT_TRUE(Contains(get.out, "2 new messages stored, last article 20")) << get.out;
}

TEST_F(SaveReporting, SecureOnOnAFullDiskNeverSaysSecureModeIsSet) {
  // Stores an entry, so the database file has contents to compare.
  ASSERT_EQ(Cli({"db", "put", "notes"}, "private words").status, 0);
  const std::string before = dir_.read("fhr.db");
  test::CliResult on;
  {
    test::FaultyFileLayer disk;
    disk.Fail(test::FileOp::kWrite, ENOSPC);
    // The passphrase is typed twice, as a confirmation.
    on = Cli({"secure", "on"}, "correct horse\ncorrect horse\n");
    EXPECT_EQ(disk.failed(), 1);
  }
  EXPECT_EQ(on.status, 1);
  EXPECT_FALSE(Contains(on.err, "Secure Mode is set!")) << on.err;
  EXPECT_TRUE(Contains(on.err, "could not be saved")) << on.err;
  EXPECT_EQ(dir_.read("fhr.db"), before);

  on = Cli({"secure", "on"}, "correct horse\ncorrect horse\n");
  EXPECT_EQ(on.status, 0) << on.err;
  EXPECT_TRUE(Contains(on.err, "Secure Mode is set!")) << on.err;
}

}  // namespace
}  // namespace fhr
