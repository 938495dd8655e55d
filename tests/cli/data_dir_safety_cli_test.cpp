// What fhr-cli does with a data directory that is not safe or not writable:
// a directory others may write to or another user owns is refused with the
// fix named; a file of the program's that is a symbolic link is refused
// before anything is written, and so is a settings file that cannot be read;
// a read-only directory is read, and a lock
// that cannot be taken says why.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "support/cli_process.h"
#include "support/cli_runner.h"
#include "support/read_only_mount.h"
#include "support/temp_dir.h"
#include "support/text_checks.h"
#include "support/unreadable_files.h"

namespace fhr {
namespace {

using test::Contains;
using test::RunCli;

std::vector<std::string> Listing(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A data directory holding a plain database with the record "notes" and a
// settings file.
void FillDataDirectory(const std::string& data) {
  ASSERT_EQ(RunCli({"--data-dir", data, "db", "put", "notes"}, "private words").status, 0);
  ASSERT_EQ(RunCli({"--data-dir", data, "settings", "set", "loglines", "10"}).status, 0);
}

TEST(CliDataDirectory, DirectoryOthersCanWriteOrAnotherUserOwnsWasUsedWithoutAWord) {
  const struct passwd* nobody = ::getpwnam("nobody");
  struct Case {
    const char* what;
    mode_t mode;
    bool foreign;
    const char* text;
  } cases[] = {
      {"the group may write", 0770, false, "can be written by others (mode 0770)"},
      {"anyone may write", 01777, false, "can be written by others (mode 1777)"},
      {"another user owns it", 0700, true, "belongs to nobody (uid "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir t;
    const std::string data = t.file("data");
    ASSERT_EQ(::mkdir(data.c_str(), 0700), 0);
    FillDataDirectory(data);
    const std::vector<std::string> before = Listing(data);
    ASSERT_EQ(::chmod(data.c_str(), c.mode), 0);
    if (c.foreign) {
      if (::geteuid() != 0 || nobody == nullptr) continue;  // only root can give a folder away
      ASSERT_EQ(::chown(data.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"ls"}, {"settings", "set", "loglines", "20"}}) {
      std::vector<std::string> args{"--data-dir", data};
      args.insert(args.end(), command.begin(), command.end());
      const auto r = RunCli(args);
      EXPECT_EQ(r.status, 1);
      EXPECT_TRUE(Contains(r.err, c.text)) << r.err;
      EXPECT_TRUE(Contains(r.err, "chmod 700 " + data)) << r.err;
      EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(Listing(data), before);
    EXPECT_TRUE(Contains(t.read("data/fhr.ini"), "loglines=10"));
  }
  // Made private again, it is used.
  test::TempDir t;
  ASSERT_EQ(::chmod(t.path().c_str(), 0755), 0);
  EXPECT_EQ(RunCli({"--data-dir", t.path(), "paths"}).status, 0);
}

TEST(CliDataDirectory, SecureOnOverALinkedDatabaseSaidSetAndLeftThePlainDatabaseAtTheTarget) {
  struct Case {
    const char* linked;
    std::vector<std::string> command;
    const char* input;
  } cases[] = {
      {"fhr.db", {"secure", "on"}, "correct horse\ncorrect horse\n"},
      {"fhr.db", {"db", "put", "notes"}, "changed"},
      {"fhr.ini", {"settings", "set", "loglines", "20"}, ""},
      {"fhr.lock", {"ls"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.linked) + " for " + c.command[0]);
    test::TempDir data;
    test::TempDir elsewhere;
    FillDataDirectory(data.path());
    ASSERT_EQ(::rename(data.file(c.linked).c_str(), elsewhere.file("target").c_str()), 0);
    ASSERT_EQ(::symlink(elsewhere.file("target").c_str(), data.file(c.linked).c_str()), 0);
    const std::string target = elsewhere.read("target");
    const std::vector<std::string> before = Listing(data.path());

    std::vector<std::string> args{"--data-dir", data.path()};
    args.insert(args.end(), c.command.begin(), c.command.end());
    const auto r = RunCli(args, c.input);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Contains(r.err, data.file(c.linked) + "\" is a symbolic link")) << r.err;
    EXPECT_FALSE(Contains(r.err, "Secure Mode is set!")) << r.err;
    EXPECT_EQ(elsewhere.read("target"), target);
    EXPECT_EQ(Listing(data.path()), before);
    struct stat st {};
    ASSERT_EQ(::lstat(data.file(c.linked).c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
  }
}

// Taken for the defaults, an unreadable settings file let a command go on
// and a later change replace every setting in it.
TEST(CliDataDirectory, UnreadableSettingsFileWasTakenForTheDefaults) {
  test::TempDir data;
  FillDataDirectory(data.path());
  const std::string settings = data.read("fhr.ini");
  const std::string database = data.read("fhr.db");
  ASSERT_EQ(::chmod(data.file("fhr.ini").c_str(), 0), 0);
  {
    test::PermissionsBindRoot permissions;
    ASSERT_TRUE(permissions.ok()) << "the test cannot make a file unreadable here";
    for (const std::vector<std::string>& command : {std::vector<std::string>{"settings", "ls"},
                                                    {"settings", "set", "loglines", "20"},
                                                    {"account", "add", "news", "--host", "news.example"},
                                                    {"db", "put", "notes"}}) {
      SCOPED_TRACE(command[0] + " " + command[1]);
      std::vector<std::string> args{"--data-dir", data.path()};
      args.insert(args.end(), command.begin(), command.end());
      const auto r = RunCli(args, "changed");
      EXPECT_EQ(r.status, 1);
      EXPECT_TRUE(Contains(r.err, "fhr-cli: I can't open \"" + data.file("fhr.ini") + "\": Permission denied. That is "
                                  "your settings file"))
          << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
      EXPECT_EQ(r.out, "");
    }
  }
  ASSERT_EQ(::chmod(data.file("fhr.ini").c_str(), 0600), 0);
  EXPECT_EQ(data.read("fhr.ini"), settings);
  EXPECT_EQ(data.read("fhr.db"), database);
  // A missing settings file is a first run: the defaults.
  ASSERT_EQ(::unlink(data.file("fhr.ini").c_str()), 0);
  EXPECT_EQ(RunCli({"--data-dir", data.path(), "settings", "ls"}).status, 0);
}

TEST(CliDataDirectory, ReadOnlyDirectorySaidInUseByCannotOpenTheLock) {
  for (const bool lockFileLeft : {true, false}) {
    SCOPED_TRACE(lockFileLeft ? "with the lock file of an earlier run" : "without a lock file");
    test::TempDir data;
    FillDataDirectory(data.path());
    if (!lockFileLeft) {
      ASSERT_EQ(::unlink(data.file("fhr.lock").c_str()), 0);
    }
    const std::vector<std::string> before = Listing(data.path());
    const auto cli = [&](std::vector<std::string> args) {
      args.insert(args.begin(), {"--data-dir", data.path()});
      return test::RunCliProcess(args, [&] { return test::MountReadOnlyForThisProcess(data.path()); });
    };

    auto r = cli({"paths"});
    if (r.status == test::kPrepareFailed) GTEST_SKIP() << "no read-only mount can be made here";
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Contains(r.out, data.path())) << r.out;
    r = cli({"db", "cat", "notes"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "private words");
    r = cli({"settings", "get", "loglines"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "10\n");
    EXPECT_EQ(cli({"ls"}).status, 0);

    // A write fails with its own reason, not with a holder.
    r = cli({"settings", "set", "loglines", "20"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Contains(r.err, "Read-only file system")) << r.err;
    EXPECT_FALSE(Contains(r.err, "in use by")) << r.err;
    EXPECT_EQ(Listing(data.path()), before);
  }
}

TEST(CliDataDirectory, LockThatCannotBeTakenSaysWhyNotWhoHoldsIt) {
  test::TempDir data;
  // The lock in a folder this process cannot open: refused with the
  // reason, never "in use by".
  ASSERT_EQ(::mkdir(data.file("fhr.lock").c_str(), 0700), 0);
  const auto r = RunCli({"--data-dir", data.path(), "ls"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Contains(r.err, data.file("fhr.lock") + "\" is not a regular file")) << r.err;
  EXPECT_FALSE(Contains(r.err, "in use by")) << r.err;
}

}  // namespace
}  // namespace fhr
