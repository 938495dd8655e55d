// fhr-cli db and pack: key paths with escapes, record bytes through stdin
// and stdout, refusals, and saving only when something changed.
#include <gtest/gtest.h>

#include "cli/db_path.h"
#include "storage/fhrdb.h"
#include "support/cli_refusal.h"
#include "support/cli_runner.h"
#include "support/temp_dir.h"

namespace fhr {
namespace {

using test::RunCli;

// Each pair is a raw record name and the escaped form EscapeDbName must give: letters and the
// space stay as they are, while '/', '\' and the bytes 0x87, 0x01, 0x7F and 0xFF become \xHH with
// upper-case hex digits. The escaped form is then parsed back under the folder "f".
TEST(CliDbPath, NamesAreEscapedAndPathsParsedBack) {
  const std::pair<std::string, std::string> names[] = {
      {"inbox", "inbox"},
      {"a b", "a b"},
      {"a/b\\c", "a\\x2Fb\\x5Cc"},
      {std::string("\x87\x01\x7F\xFF", 4), "\\x87\\x01\\x7F\\xFF"},
  };
  for (const auto& [name, escaped] : names) {
    EXPECT_EQ(cli::EscapeDbName(name), escaped);
    std::string error;
    const auto key = cli::ParseDbPath("f/" + escaped, &error);
    if (name.find('\xFF') != std::string::npos) {
      EXPECT_FALSE(key) << escaped;  // the separator cannot be inside a name
    } else {
      // Any other name parses back to one key: the folder "f", the byte 0xFF, then the unescaped
      // name. For example, "f/a b" gives "f\xFFa b".
      EXPECT_EQ(key, std::string("f\xFF") + name) << error;
    }
  }
  // Each of these paths must fail with a nonempty error: an empty name between slashes, an escape
  // with one hex digit, a backslash without x, an escaped carriage return, and a path of 17 names.
  struct Bad {
    const char* path;
    const char* why;
  } bad[] = {{"a//b", "empty name"}, {"a\\x4", "short escape"}, {"a\\q", "bad escape"}, {"a\\x0Db", "CR"},
             {"1/2/3/4/5/6/7/8/9/10/11/12/13/14/15/16/17", "17 names"}};
  for (const Bad& b : bad) {
    std::string error;
    EXPECT_FALSE(cli::ParseDbPath(b.path, &error)) << b.why;
    EXPECT_FALSE(error.empty());
  }
  std::string error;
  // An empty path is not an error; it gives the empty key. Slashes at either end are dropped, so
  // "/inbox/" is the single name "inbox".
  EXPECT_EQ(cli::ParseDbPath("", &error), "");
  EXPECT_EQ(cli::ParseDbPath("/inbox/", &error), "inbox");
}

// The lambda puts "--data-dir DIR db" in front of every command, so all the steps below share one
// fhr.db in dir.
TEST(CliDb, PutCatLsRmOverTheDataDirectory) {
  test::TempDir dir;
  const auto db = [&](std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), {"--data-dir", dir.path(), "db"});
    return RunCli(args, input);
  };
  // These are 24 bytes, holding CR LF, a NUL, 0xFF and 0x87. The length argument keeps the
  // constructor from stopping at the NUL.
  const std::string bytes("line one\r\nbinary \0\xFF\x87 end", 24);
  EXPECT_EQ(db({"put", "inbox/a\\x2Fb"}, bytes).status, 0);
  EXPECT_EQ(db({"put", "settings"}, "nextsubject=2001\r\n").status, 0);
  // The path is written in other letter case and with lower-case hex, yet it finds the record put
  // above.
  EXPECT_EQ(db({"cat", "INBOX/A\\x2fB"}).out, bytes);
  // ls with no path lists the top-level names, one per line, and ls of a folder prints its names
  // escaped.
  EXPECT_EQ(db({"ls"}).out, "inbox\nsettings\n");
  EXPECT_EQ(db({"ls", "inbox"}).out, "a\\x2Fb\n");

  // What fhr-cli wrote is what the program reads.
  {
    // The program's own database code opens the file fhr-cli wrote. The raw "nextsubject=2001\r\n"
    // record reads as a setting, and the escaped slash comes back as "a/b".
    auto mail = OpenMailDatabase(dir.file("fhr.db"));
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->GetDbSetting("nextsubject", ""), "2001");
    StringList keys;
    mail->ListInbox(keys);
    EXPECT_EQ(keys, StringList({"a/b"}));
  }

  // Status 1 is a request the database cannot meet, and 2 a usage or path syntax error. Each case
  // must print exactly this stderr text.
  const test::CliRefusal refused[] = {
      {{"cat", "nothing"}, 1, "fhr-cli: the database has no record 'nothing'\n"},
      {{"rm", "nothing"}, 1, "fhr-cli: the database has no record 'nothing'\n"},
      {{"ls", "settings"}, 1, "fhr-cli: 'settings' is not a folder of the database\n"},
      {{"rm", "inbox"}, 1, "fhr-cli: 'inbox' is a folder that is not empty\n"},
      {{"put", "inbox"}, 1, "fhr-cli: 'inbox' is a folder, not a record\n"},
      {{"cat"}, 2, "fhr-cli: usage: fhr-cli db ls [PATH] | cat PATH | put PATH | rm PATH\n"},
      {{"cat", "a\\q"}, 2, "fhr-cli: in 'a\\q' a \\ must start \\xHH (two hexadecimal digits)\n"},
  };
  const std::string before = dir.read("fhr.db");
  for (const test::CliRefusal& r : refused) {
    // Every case gets "x" on stdin, so put has a body and is refused only because "inbox" is a
    // folder.
    const auto result = db(r.args, "x");
    EXPECT_EQ(result.status, r.status) << r.args[0];
    EXPECT_EQ(result.err, r.err);
  }
  EXPECT_EQ(dir.read("fhr.db"), before);  // nothing changed, nothing written

  // Once its last record is gone, the folder is empty and rm of "inbox" now succeeds where it was
  // refused above.
  EXPECT_EQ(db({"rm", "inbox/a\\x2Fb"}).status, 0);
  EXPECT_EQ(db({"ls", "inbox"}).out, "");
  EXPECT_EQ(db({"rm", "inbox"}).status, 0);
  EXPECT_EQ(db({"ls"}).out, "settings\n");
}

TEST(CliDb, ADataDirectoryWithoutDatabaseListsNothingAndCreatesNoFile) {
  test::TempDir dir;
  const auto result = RunCli({"--data-dir", dir.path(), "db", "ls"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
  // Reading fhr.db must give no bytes, so ls neither made nor filled a database file.
  EXPECT_EQ(dir.read("fhr.db"), "");
}

// A file in place of fhr.db that lacks the database format makes put fail with status 1 and leaves
// the file's text untouched.
TEST(CliDb, SomethingElseInPlaceOfTheDatabaseIsRefusedAndKept) {
  test::TempDir dir;
  dir.write("fhr.db", "plain text");
  const auto result = RunCli({"--data-dir", dir.path(), "db", "put", "x"}, "y");
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("isn't a FH database!"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("fhr-cli: I can't open the database"), std::string::npos);
  EXPECT_EQ(dir.read("fhr.db"), "plain text");
}

// Ten records of about 20000 bytes are put, and the five even-numbered ones are removed, leaving
// unused space. pack must shrink the file and keep the odd records with their content.
TEST(CliPack, PackShrinksTheFileAndKeepsTheRecords) {
  test::TempDir dir;
  const auto cli = [&](std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), {"--data-dir", dir.path()});
    return RunCli(args, input);
  };
  const std::string big(20000, 'x');
  // Each body ends with its index, so cat of m7 can be told from the other records.
  for (int i = 0; i < 10; ++i) ASSERT_EQ(cli({"db", "put", "inbox/m" + std::to_string(i)}, big + std::to_string(i)).status, 0);
  for (int i = 0; i < 10; i += 2) ASSERT_EQ(cli({"db", "rm", "inbox/m" + std::to_string(i)}).status, 0);
  const std::size_t before = dir.read("fhr.db").size();
  const auto packed = cli({"pack"});
  EXPECT_EQ(packed.status, 0) << packed.err;
  EXPECT_LT(dir.read("fhr.db").size(), before);
  EXPECT_EQ(cli({"db", "ls", "inbox"}).out, "m1\nm3\nm5\nm7\nm9\n");
  EXPECT_EQ(cli({"db", "cat", "inbox/m7"}).out, big + "7");
  // An argument after pack is a usage error.
  EXPECT_EQ(cli({"pack", "extra"}).status, 2);
}

}  // namespace
}  // namespace fhr
