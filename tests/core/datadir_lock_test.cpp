/*
 * Exercises DataDirLock::Acquire, which takes a lock file by path and a program name and reports
 * through an out-string either who holds the lock or why it could not be taken. An optional
 * out-flag tells a lock held by another holder from one that cannot be taken at all, and
 * DataDirInUseText and DataDirLockRefusedText turn either case into a message. The tests cover a
 * second holder, a holder that died, a missing folder, a folder or symbolic link at the lock path,
 * and a read-only directory. Tests that need a different user fork a child and pass its result
 * back through a pipe.
 */
#include "core/datadir_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "support/temp_dir.h"

namespace fhr {
namespace {

TEST(DataDirLock, SecondHolderIsRefusedAndToldWhoHoldsIt) {
  test::TempDir t;
  std::string holder;
  auto first = DataDirLock::Acquire(t.file("fhr.lock"), "fhr", &holder);
  ASSERT_TRUE(first);
  // Refused even within the same process; holder names the first program and this pid.
  EXPECT_FALSE(DataDirLock::Acquire(t.file("fhr.lock"), "fhr-cli", &holder));
  EXPECT_EQ(holder, "fhr, pid " + std::to_string(getpid()));
  EXPECT_EQ(DataDirInUseText("/d/", holder),
            "the data directory /d/ is in use by " + holder + "; close that program first, so no mail is lost");

  // Destroying the first lock releases it for the next Acquire.
  first.reset();
  EXPECT_TRUE(DataDirLock::Acquire(t.file("fhr.lock"), "fhr-cli", &holder));
}

TEST(DataDirLock, LockOfADeadProcessDoesNotBlock) {
  test::TempDir t;
  pid_t child = fork();
  if (child == 0) {
    std::string holder;
    auto lock = DataDirLock::Acquire(t.file("fhr.lock"), "fhr", &holder);
    // _exit skips destructors, so the lock is never released explicitly.
    _exit(lock ? 0 : 1);  // dies holding the lock, as a crash would
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Exit status 0 shows the child did get the lock before dying.
  ASSERT_EQ(WEXITSTATUS(status), 0);
  std::string holder;
  EXPECT_TRUE(DataDirLock::Acquire(t.file("fhr.lock"), "fhr", &holder)) << holder;
}

TEST(DataDirLock, UnusableLockFileIsAnError) {
  std::string holder;
  EXPECT_FALSE(DataDirLock::Acquire("/nonexistent-dir/fhr.lock", "fhr", &holder));
  // An open failure is reported in the holder text with the path.
  EXPECT_NE(holder.find("cannot open /nonexistent-dir/fhr.lock"), std::string::npos) << holder;
}

TEST(DataDirLock, LockThatCannotBeTakenSaysWhyNotWhoHoldsIt) {
  test::TempDir t;
  // A directory at the lock path cannot be opened as a lock file.
  ASSERT_EQ(mkdir(t.file("fhr.lock").c_str(), 0700), 0);
  std::string why;
  bool held = true;
  // held comes back false: nobody holds it, it just cannot be taken, so the refusal text gives the
  // reason alone.
  EXPECT_FALSE(DataDirLock::Acquire(t.file("fhr.lock"), "fhr", &why, &held));
  EXPECT_FALSE(held);
  EXPECT_EQ(DataDirLockRefusedText("/d/", why, held), "I can't lock the data directory /d/: " + why);
  EXPECT_NE(why.find("Is a directory"), std::string::npos) << why;

  // A symbolic link is refused even though its target does not exist.
  ASSERT_EQ(symlink(t.file("elsewhere").c_str(), t.file("linked.lock").c_str()), 0);
  EXPECT_FALSE(DataDirLock::Acquire(t.file("linked.lock"), "fhr", &why, &held));
  EXPECT_FALSE(held);
  EXPECT_NE(why.find("is a symbolic link"), std::string::npos) << why;
}

// Runs `check` in a child that has given root's privileges up (root may
// write anywhere) and returns what it returned: empty when all was well.
std::string AsAnotherUser(const std::function<std::string()>& check) {
  int out[2];
  if (pipe(out) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(out[0]);
    // Non-root runs the check as itself; root sets group 65534 before user 65534, since after
    // setuid it could no longer change group.
    std::string result = geteuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0) ? check()
                                                                                    : "cannot drop privileges";
    // The prefix lets the caller tell an empty, successful result from a child that wrote nothing.
    result = "result:" + result;
    [[maybe_unused]] ssize_t n = write(out[1], result.data(), result.size());
    _exit(0);
  }
  close(out[1]);
  std::string result;
  char buf[256];
  // Reads until end of file, which comes when the child exits and the write end closes.
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) result.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return result;
}

// A directory nobody here may write to is read, not refused: an existing
// lock file is still locked (through a descriptor open for reading), and
// without one there is nothing a writer could hold.
TEST(DataDirLock, ReadOnlyDirectoryIsLockedForReading) {
  test::TempDir t;
  ASSERT_EQ(mkdir(t.file("with").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(t.file("without").c_str(), 0755), 0);
  {
    std::string holder;
    // The scope ends the lock at once, leaving only the lock file on disk.
    ASSERT_TRUE(DataDirLock::Acquire(t.file("with/fhr.lock"), "fhr", &holder));
  }
  ASSERT_EQ(chmod(t.file("with/fhr.lock").c_str(), 0644), 0);
  // With the file at 0644 and the folders at 0755, the other user can read both but write neither.
  ASSERT_EQ(chmod(t.path().c_str(), 0755), 0);
  EXPECT_EQ(AsAnotherUser([&]() -> std::string {
              std::string why;
              bool held = false;
              auto first = DataDirLock::Acquire(t.file("with/fhr.lock"), "fhr", &why, &held);
              if (!first) return "refused with a lock file: " + why;
              // The reason returned must be the system's "Permission denied" text.
              if (!first->ReadOnly() || first->ReadOnlyReason() != "Permission denied") return "not marked read-only";
              // A second reader is refused and held is set, so the lock is still exclusive.
              if (DataDirLock::Acquire(t.file("with/fhr.lock"), "fhr-cli", &why, &held) || !held)
                return "a second reader was not refused";
              // With no lock file to open, Acquire still succeeds, marked read-only.
              auto none = DataDirLock::Acquire(t.file("without/fhr.lock"), "fhr", &why, &held);
              if (!none) return "refused without a lock file: " + why;
              if (!none->ReadOnly()) return "not marked read-only without a lock file";
              return "";
            }),
            "result:");
}

}  // namespace
}  // namespace fhr
