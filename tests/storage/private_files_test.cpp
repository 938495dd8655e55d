// Every file the program writes in its data directory is readable by the
// user alone, whatever the umask: the plain and the encrypted database, the
// packed one, the settings, gpg.conf, the time-out log and the lock; the
// data directory it creates is the user's alone too.
#include <sys/stat.h>

#include <ctime>
#include <functional>

#include <gtest/gtest.h>

#include "core/datadir_lock.h"
#include "core/paths.h"
#include "core/settings.h"
#include "gnupg/gpg_conf.h"
#include "nntp/pass_log.h"
#include "storage/db_packer.h"
#include "storage/fhrdb.h"
#include "support/scripted_msgdialog.h"
#include "support/scripted_passphrase_prompt.h"
#include "support/temp_dir.h"

namespace fhr {
namespace {

// Sets the umask for the test's lifetime.
class ScopedUmask {
 public:
  // umask sets the mask for the whole process and returns the old one, which is kept here so the
  // destructor can put it back; without that, every later test would run with the mask given.
  explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(previous_); }

 private:
  mode_t previous_;
};

// A plain mail database with one status line at `path`.
void MakePlainDatabase(const std::string& path) {
  // An ASSERT failing here only returns from this helper, so the caller's lambda carries on and
  // the mode check still runs.
  TFHRDB db(path);
  db.Open();
  ASSERT_EQ(db.OpenError(), 0);
  ASSERT_TRUE(db.WriteStatus({"status"}));
  ASSERT_TRUE(db.SaveDatabase());
}

struct Write {
  const char* what;
  // Writes into the data directory `dir` and gives the name written.
  std::function<std::string(const test::TempDir& dir, test::ScriptedPassphrasePrompt& prompt)> run;
  // Owner read and write only; the data directory's row overrides it with 0700, since a directory
  // also needs the owner's execute bit to be entered.
  mode_t expected = 0600;
};

const Write kWrites[] = {
    {"plain database save",
     [](const test::TempDir& dir, test::ScriptedPassphrasePrompt&) {
       MakePlainDatabase(dir.file("fhr.db"));
       return std::string("fhr.db");
     }},
    {"secure-mode database save",
     [](const test::TempDir& dir, test::ScriptedPassphrasePrompt& prompt) {
       // Secure mode is switched on over an existing plain file. The passphrase is typed twice for
       // the set-up's confirmation, and a second save after a change checks later encrypted saves
       // too.
       MakePlainDatabase(dir.file("fhr.db"));
       TFHRDB db(dir.file("fhr.db"));
       db.Open();
       prompt.TypeTwice("correct horse");
       EXPECT_TRUE(db.ToggleSecureMode());
       EXPECT_TRUE(db.SaveDatabase());
       EXPECT_TRUE(db.WriteStatus({"changed"}));
       EXPECT_TRUE(db.SaveDatabase());
       return std::string("fhr.db");
     }},
    {"packed database",
     [](const test::TempDir& dir, test::ScriptedPassphrasePrompt&) {
       MakePlainDatabase(dir.file("fhr.db"));
       auto db = OpenMailDatabase(dir.file("fhr.db"));
       EXPECT_EQ(PackDatabase(db), PackOutcome::kPacked);
       return std::string("fhr.db");
     }},
    {"settings",
     [](const test::TempDir& dir, test::ScriptedPassphrasePrompt&) {
       EXPECT_TRUE(Settings(dir.file("fhr.ini")).SetFlag("savetimeouts", true));
       return std::string("fhr.ini");
     }},
    {"gpg.conf",
     [](const test::TempDir& dir, test::ScriptedPassphrasePrompt&) {
       EXPECT_TRUE(WriteGpgConf(dir.path(), "secring.gpg", "pubring.gpg"));
       return std::string("gpg.conf");
     }},
    {"news server time-out log",
     [](const test::TempDir& dir, test::ScriptedPassphrasePrompt&) {
       Settings(dir.file("fhr.ini")).SetFlag("savetimeouts", true);
       EXPECT_TRUE(RecordTimeout(Settings(dir.file("fhr.ini")), dir.path(), std::time(nullptr)));
       return std::string("timeouts.txt");
     }},
    {"lock",
     [](const test::TempDir& dir, test::ScriptedPassphrasePrompt&) {
       std::string holder;
       EXPECT_TRUE(DataDirLock::Acquire(dir.file("fhr.lock"), "fhr", &holder).has_value()) << holder;
       return std::string("fhr.lock");
     }},
    {"data directory",
     [](const test::TempDir& dir, test::ScriptedPassphrasePrompt&) {
       // The data directory is given as new/data, which does not exist yet, so ResolvePaths has to
       // create it; no environment lookup is passed.
       const ResolvedPaths paths = ResolvePaths({.programPath = dir.file("program/fhr"),
                                                 .getenv = nullptr,
                                                 .dataDirOption = dir.file("new/data")});
       EXPECT_FALSE(paths.error.has_value());
       return std::string("new/data");
     },
     0700},
};

TEST(PrivateFiles, EveryFileWrittenInTheDataDirectoryIsPrivate) {
  // With a mask of 0, modes come out exactly as the code asks: a file created 0666 would stay
  // 0666, so only modes chosen by the code itself pass.
  const ScopedUmask permissive(0);
  for (const Write& write : kWrites) {
    SCOPED_TRACE(write.what);
    test::TempDir dir;
    test::ScriptedMsgDialog dialogs;
    test::ScriptedPassphrasePrompt prompt;
    const std::string name = write.run(dir, prompt);
    struct stat st {};
    ASSERT_EQ(::stat(dir.file(name).c_str(), &st), 0) << name;
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file type, so a
    // regular file at 0100600 compares as 0600.
    EXPECT_EQ(st.st_mode & 07777, write.expected) << name;
    // The only box allowed is the notice that the secure-mode save shows last.
    EXPECT_TRUE(dialogs.boxes().empty() || dialogs.texts().back().starts_with("Secure Mode is set!"))
        << dialogs.texts().back();
  }
}

}  // namespace
}  // namespace fhr
