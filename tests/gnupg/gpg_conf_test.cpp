// gpg.conf: the keyring lines are maintained, a line loading an IDEA
// extension file that is not there is dropped, every other line is kept
// where it was.
#include "gnupg/gpg_conf.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace fhr {
namespace {

const char kHeader[] =
    "# FH maintains the values for keyring, secret-keyring,\n"
    "# and default-key. If you add or modify values ABOVE these\n"
    "# entries, do so with extreme care. Items added below these\n"
    "# will be deleted.\n"
    "no-greeting\n"
    "no-mdc-warning\n"
    "no-auto-check-trustdb\n"
    "trust-model always\n"
    "no-default-keyring\n";

// A new file once loaded "idea.dll" from the program directory, a file that
// was never there (gpg 1.4 has IDEA built in).
TEST(GpgConf, FirstWriteGivesTheHeaderThenTheKeyringsAndNoExtension) {
  test::TempDir home;
  EXPECT_FALSE(KeyringsConfigured(home.path()));
  ASSERT_TRUE(WriteGpgConf(home.path(), "/k/sec ring.skr", "/k/pub.pkr"));
  EXPECT_EQ(home.read("gpg.conf"), std::string(kHeader) +
                                       "secret-keyring /k/sec ring.skr\n"
                                       "keyring /k/pub.pkr\n");
  EXPECT_TRUE(KeyringsConfigured(home.path()));
  GpgConfKeyrings keyrings;
  ASSERT_TRUE(ReadGpgConf(home.path(), &keyrings));
  EXPECT_EQ(keyrings.secretKeyring, "/k/sec ring.skr");
  EXPECT_EQ(keyrings.publicKeyring, "/k/pub.pkr");
}

TEST(GpgConf, RewriteReplacesFirstLinesOfEachKindAndKeepsTheRest) {
  test::TempDir home;
  home.write("gpg.conf",
             "# mine\n"
             "no-greeting\n"
             "  Keyring /old/first.pkr\n"
             "personal-digest-preferences SHA256\n"
             "LOAD-EXTENSION /old/dir/idea.dll\n"
             "keyring /old/second.pkr\n"
             "load-extension /elsewhere/rndegd\n");
  GpgConfKeyrings keyrings;
  ASSERT_TRUE(ReadGpgConf(home.path(), &keyrings));
  EXPECT_EQ(keyrings.publicKeyring, "/old/second.pkr");  // the last line wins when read
  EXPECT_EQ(keyrings.secretKeyring, "");
  EXPECT_FALSE(KeyringsConfigured(home.path()));

  ASSERT_TRUE(WriteGpgConf(home.path(), "/new/sec.skr", "/new/pub.pkr"));
  EXPECT_EQ(home.read("gpg.conf"),
            "# mine\n"
            "no-greeting\n"
            "keyring /new/pub.pkr\n"
            "personal-digest-preferences SHA256\n"
            "keyring /old/second.pkr\n"
            "load-extension /elsewhere/rndegd\n"
            "secret-keyring /new/sec.skr\n");
  EXPECT_TRUE(KeyringsConfigured(home.path()));
}

TEST(GpgConf, UnreadableFileIsNotOverwritten) {
  test::TempDir home;
  home.write("gpg.conf/inside", "a directory where the file should be");
  EXPECT_FALSE(WriteGpgConf(home.path(), "/s", "/p"));
  GpgConfKeyrings keyrings;
  std::string error;
  EXPECT_FALSE(ReadGpgConf(home.path(), &keyrings, &error));
  EXPECT_FALSE(error.empty());
}

ino_t InodeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The start-up step once wrote "load-extension .../idea.dll" for a file
// that does not exist; now it only takes such a line away.
TEST(GpgConf, StartUpDropsOnlyExtensionLinesForAMissingIdeaFile) {
  test::TempDir home;
  test::TempDir app;
  app.write("idea.dll", "");
  const std::string present = "load-extension " + app.file("idea.dll");
  struct Case {
    const char* what;
    std::string before;
    std::string after;  // empty: the file is not rewritten
  } cases[] = {
      {"a stale line among the user's", "# c\nno-greeting\nload-extension /gone/idea.dll\nkeyring /p\n",
       "# c\nno-greeting\nkeyring /p\n"},
      {"indented, upper case, trailing blank", "  LOAD-EXTENSION /gone/IDEA.DLL \nkeyring /p\n", "keyring /p\n"},
      {"two stale lines", "load-extension /a/idea.dll\nx\nload-extension idea.dll\n", "x\n"},
      {"an idea.dll that is there", "# c\n" + present + "\n", ""},
      {"another extension", "load-extension /gone/rndegd\n", ""},
      {"no extension line", "# c\nkeyring /p\n", ""},
      {"empty file", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    home.write("gpg.conf", c.before);
    const ino_t before = InodeOf(home.file("gpg.conf"));
    ASSERT_TRUE(RemoveStaleIdeaExtension(home.path()));
    EXPECT_EQ(home.read("gpg.conf"), c.after.empty() ? c.before : c.after);
    if (c.after.empty()) {
      EXPECT_EQ(InodeOf(home.file("gpg.conf")), before) << "rewritten";
    }
  }
  test::TempDir empty;
  ASSERT_TRUE(RemoveStaleIdeaExtension(empty.path()));  // no gpg.conf: none is made
  EXPECT_EQ(InodeOf(empty.file("gpg.conf")), 0u);
}

}  // namespace
}  // namespace fhr
