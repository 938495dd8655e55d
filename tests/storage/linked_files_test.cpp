// A symbolic link planted in the data directory in place of one of the
// program's files is refused before anything is written: the save fails
// with a sentence that says so, the file the link points at keeps its bytes
// and the link stays a link. (A save once replaced a linked fhr.db by a
// regular file, and secure mode left the plain database at the link's
// target.)
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/atomic_file.h"
#include "core/datadir_lock.h"
#include "core/settings.h"
#include "gnupg/gpg_conf.h"
#include "nntp/pass_log.h"
#include "storage/fhrdb.h"
#include "support/scripted_msgdialog.h"
#include "support/scripted_passphrase_prompt.h"
#include "support/temp_dir.h"

namespace fhr {
namespace {

const char kTarget[] = "the target's own bytes";

// Puts a symbolic link to `target` in the place of `name`.
void LinkInPlaceOf(const test::TempDir& dir, const std::string& name, const std::string& target) {
  ::unlink(dir.file(name).c_str());
  ASSERT_EQ(::symlink(target.c_str(), dir.file(name).c_str()), 0);
}

struct LinkedWrite {
  const char* file;
  // Writes `file` in `dir`, where a link to a file elsewhere was put in its
  // place (after the database was opened, for the saves); true when the
  // program reported success.
  std::function<bool(const test::TempDir& dir, const std::string& target, test::ScriptedPassphrasePrompt& prompt)>
      run;
  // How the boxes shown on the way begin, in order.
  std::vector<std::string> boxes = {};
};

// A database opened from a regular file, whose name then becomes a link.
std::unique_ptr<TFHRDB> OpenThenLink(const test::TempDir& dir, const std::string& target) {
  auto db = OpenMailDatabase(dir.file("fhr.db"));
  EXPECT_TRUE(db);
  if (!db) return db;
  db->WriteStatus({"new status"});
  LinkInPlaceOf(dir, "fhr.db", target);
  return db;
}

const LinkedWrite kWrites[] = {
    {"fhr.db",
     [](const test::TempDir& dir, const std::string& target, test::ScriptedPassphrasePrompt&) {
       auto db = OpenThenLink(dir, target);
       const bool saved = db && db->SaveDatabase();
       if (db) db->SetChanged(false);
       return saved;
     },
     {"Problem! I couldn't save the database!"}},
    {"fhr.db",  // secure mode switched on: the link's target must not stay the plain copy
     [](const test::TempDir& dir, const std::string& target, test::ScriptedPassphrasePrompt& prompt) {
       auto db = OpenThenLink(dir, target);
       if (!db) return false;
       prompt.TypeTwice("correct horse");
       const bool saved = db->ToggleSecureMode() && db->SaveDatabase();
       db->SetChanged(false);
       return saved;
     },
     {"Secure Mode is set!", "Problem! I couldn't save the database!"}},
    {"fhr.db",  // opened through the link
     [](const test::TempDir& dir, const std::string& target, test::ScriptedPassphrasePrompt&) {
       LinkInPlaceOf(dir, "fhr.db", target);
       return OpenMailDatabase(dir.file("fhr.db")) != nullptr;
     },
     {" Database read exception!"}},
    {"fhr.ini",
     [](const test::TempDir& dir, const std::string&, test::ScriptedPassphrasePrompt&) {
       return Settings(dir.file("fhr.ini")).SetFlag("savetimeouts", true);
     }},
    {"gpg.conf",
     [](const test::TempDir& dir, const std::string&, test::ScriptedPassphrasePrompt&) {
       return WriteGpgConf(dir.path(), "secring.gpg", "pubring.gpg");
     }},
    {"timeouts.txt",
     [](const test::TempDir& dir, const std::string&, test::ScriptedPassphrasePrompt&) {
       // The setting lives in a regular fhr.ini; only the log is linked.
       Settings(dir.file("fhr.ini")).SetFlag("savetimeouts", true);
       return RecordTimeout(Settings(dir.file("fhr.ini")), dir.path(), std::time(nullptr));
     }},
    {"fhr.lock",
     [](const test::TempDir& dir, const std::string&, test::ScriptedPassphrasePrompt&) {
       std::string holder;
       return DataDirLock::Acquire(dir.file("fhr.lock"), "fhr", &holder).has_value();
     }},
};

TEST(LinkedDataFiles, LinkedFileWasWrittenThroughOrReplacedByARegularFile) {
  for (const LinkedWrite& write : kWrites) {
    SCOPED_TRACE(write.file);
    test::TempDir dir;
    test::TempDir elsewhere;
    test::ScriptedMsgDialog dialogs;
    test::ScriptedPassphrasePrompt prompt;
    {
      auto db = OpenMailDatabase(dir.file("fhr.db"));
      ASSERT_TRUE(db);
      ASSERT_TRUE(db->WriteStatus({"stored status"}));
      ASSERT_TRUE(db->SaveDatabase());
    }
    // The target holds a plain database where the database is linked, so
    // that a secure save could leave it behind.
    const std::string target = elsewhere.file("target");
    const std::string bytes = std::string(write.file) == "fhr.db" ? dir.read("fhr.db") : std::string(kTarget);
    elsewhere.write("target", bytes);
    if (std::string(write.file) != "fhr.db") LinkInPlaceOf(dir, write.file, target);

    EXPECT_FALSE(write.run(dir, target, prompt));
    const std::vector<std::string> shown = dialogs.texts();
    ASSERT_EQ(shown.size(), write.boxes.size());
    for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_TRUE(shown[i].starts_with(write.boxes[i])) << shown[i];
    EXPECT_EQ(elsewhere.read("target"), bytes);
    struct stat st {};
    ASSERT_EQ(::lstat(dir.file(write.file).c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
  }
}

TEST(LinkedDataFiles, ReadingAndWritingNameTheLink) {
  test::TempDir dir;
  dir.write("target", kTarget);
  ASSERT_EQ(::symlink(dir.file("target").c_str(), dir.file("fhr.ini").c_str()), 0);
  std::string bytes;
  std::string error;
  EXPECT_FALSE(ReadWholeFile(dir.file("fhr.ini"), &bytes, &error));
  EXPECT_NE(error.find("\"" + dir.file("fhr.ini") + "\" is a symbolic link"), std::string::npos) << error;
  error.clear();
  EXPECT_FALSE(WriteFileAtomically(dir.file("fhr.ini"), "new", &error));
  EXPECT_NE(error.find("is a symbolic link"), std::string::npos) << error;
  // A FIFO in a file's place neither hangs the read nor is written.
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  EXPECT_FALSE(ReadWholeFile(dir.file("fifo"), &bytes, &error));
  EXPECT_NE(error.find("is not a regular file"), std::string::npos) << error;
  EXPECT_FALSE(WriteFileAtomically(dir.file("fifo"), "new", &error));
  EXPECT_NE(error.find("is not a regular file"), std::string::npos) << error;
}

}  // namespace
}  // namespace fhr
