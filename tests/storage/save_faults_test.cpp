// Every way the database is saved, against a disk that fails: full (ENOSPC)
// or broken (EIO) on write, a failing fsync, rename or link. Whatever fails,
// the old file stays whole and readable with its old contents, the changes
// stay marked unsaved, the user is told, and the next save succeeds once
// the disk works again. Secure saves run the real gpg1 and liberaser.so.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <set>

#include <gtest/gtest.h>

#include "core/msgdialog.h"
#include "storage/db_manager.h"
#include "storage/db_packer.h"
#include "storage/fhrdb.h"
#include "support/faulty_file_layer.h"
#include "support/scripted_msgdialog.h"
#include "support/scripted_passphrase_prompt.h"
#include "support/temp_dir.h"

namespace fhr {
namespace {

using test::FileOp;

constexpr char kPassphrase[] = "correct horse";

enum class SavePath { kPlain, kSecure, kSwitchToSecure, kPackPlain, kPackSecure };

struct Fault {
  const char* name;
  FileOp op;
  int error;
};

const Fault kDiskFull{"DiskFullOnWrite", FileOp::kWrite, ENOSPC};
const Fault kWriteError{"IOErrorOnWrite", FileOp::kWrite, EIO};
const Fault kFailedSync{"FailedFsync", FileOp::kSync, EIO};
const Fault kFailedRename{"FailedRename", FileOp::kRename, EIO};
// Only a plain file that secure mode replaces is linked aside.
const Fault kFailedLink{"FailedLink", FileOp::kLink, EPERM};

struct Case {
  SavePath path;
  Fault fault;
};

const char* PathName(SavePath path) {
  switch (path) {
    case SavePath::kPlain: return "PlainSave";
    case SavePath::kSecure: return "SecureSave";
    case SavePath::kSwitchToSecure: return "SwitchToSecureMode";
    case SavePath::kPackPlain: return "PackPlain";
    case SavePath::kPackSecure: return "PackSecure";
  }
  return "?";
}

void PrintTo(const Case& c, std::ostream* out) { *out << PathName(c.path) << " with " << c.fault.name; }

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (SavePath path : {SavePath::kPlain, SavePath::kSecure, SavePath::kSwitchToSecure, SavePath::kPackPlain,
                        SavePath::kPackSecure}) {
    for (const Fault& fault : {kDiskFull, kWriteError, kFailedSync, kFailedRename}) cases.push_back({path, fault});
  }
  cases.push_back({SavePath::kSwitchToSecure, kFailedLink});
  return cases;
}

// The database's files in `dir` (gpg keeps its own files there too).
std::set<std::string> FilesIn(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("fhr.db")) names.insert(name);
  }
  return names;
}

class SaveFaults : public ::testing::TestWithParam<Case> {
 protected:
  std::string DbFile() const { return dir_.file("fhr.db"); }

  // A database file whose status is "old", encrypted when `secure`.
  void MakeDatabase(bool secure) {
    auto db = OpenMailDatabase(DbFile());
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->WriteStatus({"old"}));
    if (secure) {
      prompt_.TypeTwice(kPassphrase);
      ASSERT_TRUE(db->ToggleSecureMode());
    }
    ASSERT_TRUE(db->SaveDatabase());
  }

  // The database file opened afresh (with the passphrase when it is
  // encrypted); its status, or "unreadable".
  std::string StatusOnDisk(bool* secure = nullptr) {
    if (!dir_.read("fhr.db").starts_with(kDbMagic)) prompt_.Type(kPassphrase);
    auto db = OpenMailDatabase(DbFile());
    std::string text = "unreadable";
    StringList status;
    if (db && db->ReadStatus(status)) text = status.Text();
    if (secure) *secure = db && db->IsSecure();
    return text;
  }

  test::TempDir dir_;
  test::ScriptedMsgDialog dialogs_;
  test::ScriptedPassphrasePrompt prompt_;
};

TEST_P(SaveFaults, TheOldDatabaseAndTheChangesSurvive) {
  const Case c = GetParam();
  const bool packing = c.path == SavePath::kPackPlain || c.path == SavePath::kPackSecure;
  const bool secureBefore = c.path == SavePath::kSecure || c.path == SavePath::kPackSecure;
  MakeDatabase(secureBefore);
  const std::string before = dir_.read("fhr.db");
  const std::string oldStatus = StatusOnDisk();
  ASSERT_EQ(oldStatus, StringList({"old"}).Text());

  if (secureBefore) prompt_.Type(kPassphrase);
  auto db = OpenMailDatabase(DbFile());
  ASSERT_TRUE(db);
  ASSERT_TRUE(db->WriteStatus({"new"}));
  if (c.path == SavePath::kSwitchToSecure) {
    prompt_.TypeTwice(kPassphrase);
    ASSERT_TRUE(db->ToggleSecureMode());
  }
  const std::set<std::string> filesBefore = FilesIn(dir_.path());
  const std::size_t boxesBefore = dialogs_.boxes().size();

  {
    test::FaultyFileLayer disk;
    disk.Fail(c.fault.op, c.fault.error);
    if (packing) {
      EXPECT_EQ(PackDatabase(db), PackOutcome::kSaveFailed);
    } else {
      EXPECT_FALSE(db->SaveDatabase());
    }
    EXPECT_EQ(disk.failed(), 1) << "no " << test::FileOpName(c.fault.op) << " was made to fail";
  }

  EXPECT_TRUE(dir_.read("fhr.db") == before) << "the old file changed";
  EXPECT_EQ(FilesIn(dir_.path()), filesBefore) << "a temporary or plain copy was left";
  EXPECT_EQ(StatusOnDisk(), oldStatus);
  EXPECT_TRUE(db->Changed()) << "the changes no longer count as unsaved";

  const std::vector<std::string> texts = dialogs_.texts();
  ASSERT_GT(texts.size(), boxesBefore) << "the user was not told";
  const std::string& problem = texts[boxesBefore];
  EXPECT_TRUE(problem.starts_with("Problem! I couldn't save the database! The error reported was:")) << problem;
  EXPECT_NE(problem.find(std::strerror(c.fault.error)), std::string::npos) << problem;
  if (packing) {
    EXPECT_TRUE(texts.back().starts_with("I failed to save packed database. I'm keeping the original!"))
        << texts.back();
  }

  // The disk works again: the same changes are saved.
  ASSERT_TRUE(db->SaveDatabase());
  EXPECT_FALSE(db->Changed());
  const bool secureAfter = c.path != SavePath::kPlain && c.path != SavePath::kPackPlain;
  bool secure = false;
  EXPECT_EQ(StatusOnDisk(&secure), StringList({"new"}).Text());
  EXPECT_EQ(secure, secureAfter);
  EXPECT_EQ(FilesIn(dir_.path()).count("fhr.db.plain"), 0u);
}

std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
  return std::string(PathName(param.param.path)) + "_" + param.param.fault.name;
}

INSTANTIATE_TEST_SUITE_P(EverySavePath, SaveFaults, ::testing::ValuesIn(AllCases()), CaseName);

// Switching to secure mode, the encrypted file has taken the name but its
// folder cannot be flushed: the plain copy linked aside must still be
// erased, not merely unlinked with its bytes left on the disk.
TEST_F(SaveFaults, ThePlainCopyIsErasedEvenWhenTheFolderCannotBeFlushed) {
  MakeDatabase(false);
  auto db = OpenMailDatabase(DbFile());
  ASSERT_TRUE(db);
  ASSERT_TRUE(db->WriteStatus({"new"}));
  prompt_.TypeTwice(kPassphrase);
  ASSERT_TRUE(db->ToggleSecureMode());
  // Holds the plain file's bytes, to look at them after its names are gone.
  const int plain = ::open(DbFile().c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(plain, 0);
  const std::size_t boxesBefore = dialogs_.boxes().size();
  {
    test::FaultyFileLayer disk;
    disk.Fail(FileOp::kSyncDirectory, EIO);
    EXPECT_FALSE(db->SaveDatabase());
    EXPECT_EQ(disk.failed(), 1);
  }
  std::string left(4096, '\0');
  const ssize_t n = ::pread(plain, left.data(), left.size(), 0);
  ::close(plain);
  left.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  EXPECT_FALSE(left.starts_with(kDbMagic)) << "the plain database's bytes are still on the disk";
  EXPECT_EQ(FilesIn(dir_.path()).count("fhr.db.plain"), 0u);
  EXPECT_TRUE(db->Changed());
  ASSERT_GT(dialogs_.texts().size(), boxesBefore);
  EXPECT_NE(dialogs_.texts()[boxesBefore].find(std::strerror(EIO)), std::string::npos);

  ASSERT_TRUE(db->SaveDatabase());
  bool secure = false;
  EXPECT_EQ(StatusOnDisk(&secure), StringList({"new"}).Text());
  EXPECT_TRUE(secure);
}

}  // namespace
}  // namespace fhr
