// fhr-cli tag: tags made from secrets on standard input or a descriptor.
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "core/datadir_lock.h"
#include "subjects/esub.h"
#include "subjects/hsub.h"
#include "subjects/subject_library.h"
#include "support/cli_refusal.h"
#include "support/cli_runner.h"
#include "support/temp_dir.h"

namespace fhr {
namespace {

using test::RunCli;

// Keeps the text before the first newline; with no newline, find gives npos and substr keeps the
// whole output.
std::string Tag(const std::string& out) { return out.substr(0, out.find('\n')); }

TEST(CliTag, MakesTagsThatTestAsTheirSecrets) {
  test::TempDir t;
  auto esub = RunCli({"--data-dir", t.path(), "tag", "esub", "my subject"}, "pass phrase\n");
  ASSERT_EQ(esub.status, 0) << esub.err;
  // The whole output is 49 bytes, the trailing newline included.
  EXPECT_EQ(esub.out.size(), 49u);
  EXPECT_TRUE(TestEncryptedSubject(Tag(esub.out), "my subject", "pass phrase"));

  // The input ends in "\r\n", yet the tag tests as "pass phrase", so the carriage return is not
  // taken into the passphrase.
  auto idea = RunCli({"--data-dir", t.path(), "tag", "idea", "my subject"}, "pass phrase\r\n");
  ASSERT_EQ(idea.status, 0) << idea.err;
  // LibraryTestSubject needs the library loaded from the build's binary directory; FHR_BIN_DIR
  // gets a trailing slash here.
  ASSERT_TRUE(LoadSubjectLibrary(FHR_BIN_DIR "/"));
  EXPECT_TRUE(LibraryTestSubject(Tag(idea.out), "my subject", "pass phrase"));

  auto hsub = RunCli({"--data-dir", t.path(), "tag", "hsub"}, "the secret\n");
  ASSERT_EQ(hsub.status, 0) << hsub.err;
  EXPECT_TRUE(TestHashedSubject(Tag(hsub.out), "the secret"));
}

TEST(CliTag, MakingATagWorksWhileTheDataDirectoryIsInUse) {
  test::TempDir t;
  std::string holder;
  // This test process holds the lock as "fhr", yet making a tag still exits 0.
  auto lock = DataDirLock::Acquire(t.file("fhr.lock"), "fhr", &holder);
  ASSERT_TRUE(lock);
  auto made = RunCli({"--data-dir", t.path(), "tag", "hsub"}, "the secret\n");
  EXPECT_EQ(made.status, 0) << made.err;
  // Testing reads the subject lines, so it waits for the directory.
  auto tested = RunCli({"--data-dir", t.path(), "tag", "test", Tag(made.out)});
  // Status 2 with the in-use message, unlike the refusals of 1 for empty input below.
  EXPECT_EQ(tested.status, 2);
  EXPECT_NE(tested.err.find("is in use by fhr"), std::string::npos) << tested.err;
}

TEST(CliTag, ReadsTheSecretFromADescriptor) {
  test::TempDir t;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // Writes two lines, 8 + 7 = 15 bytes, then closes the write end so a read ends at end of file.
  ASSERT_EQ(write(fds[1], "from fd\nsecond\n", 15), 15);
  close(fds[1]);
  // Standard input also carries a line, which must be ignored when a descriptor is named.
  auto r = RunCli({"--data-dir", t.path(), "--passphrase-fd", std::to_string(fds[0]), "tag", "esub", "s"},
                  "not this\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(TestEncryptedSubject(Tag(r.out), "s", "from fd"));
  // Only the one line was taken from the descriptor.
  r = RunCli({"--data-dir", t.path(), "--passphrase-fd", std::to_string(fds[0]), "tag", "hsub"});
  EXPECT_TRUE(TestHashedSubject(Tag(r.out), "second"));
  close(fds[0]);
}

TEST(CliTag, Mistakes) {
  test::TempDir t;
  // Each case gives the arguments, the expected status, the start of standard error and,
  // optionally, standard input.
  const test::CliRefusal cases[] = {
      {{"tag"}, 2, "fhr-cli: usage: fhr-cli tag esub SUBJECT"},
      {{"tag", "esub"}, 2, "fhr-cli: usage: fhr-cli tag esub SUBJECT", "key\n"},
      {{"tag", "hsub", "secret-on-command-line"}, 2, "fhr-cli: usage:"},
      {{"tag", "esub", ""}, 2, "fhr-cli: the subject must not be empty", "key\n"},
      {{"tag", "esub", "s"}, 1, "fhr-cli: the passphrase must not be empty", "\n"},
      {{"tag", "esub", "s"}, 1, "fhr-cli: no input for 'Passphrase' on standard input"},
      {{"tag", "hsub"}, 1, "fhr-cli: the secret must not be empty", "\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--data-dir", t.path()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = RunCli(args, c.input);
    EXPECT_EQ(r.status, c.status) << c.err;
    // rfind at position 0 returns 0 only when standard error begins with the expected text.
    EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
    // No refusal writes anything to standard output.
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
}  // namespace fhr
