// The erasing plugin through its binding: real erasure of files and hard
// links, refusal of symbolic links, and each failure path of a job played
// by a stand-in library that fails at a chosen step, or by a disk that
// fails the plain deletion.
#include "eraser/eraser.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "eraser/plugin/eraser.h"
#include "support/faulty_file_layer.h"
#include "support/scripted_msgdialog.h"
#include "support/temp_dir.h"

namespace fhr {
namespace {

// lstat does not follow a symbolic link, so a link counts as existing even after its target is
// gone.
bool Exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

// The names are sorted so the comparison does not depend on the order the directory is listed in.
std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Before each test the fixture loads the real liberaser.so from FHR_BIN_DIR, and the ASSERT stops
// the test if loading fails. dialogs_ records every box, and answers queued with Answer are used
// in order.
class Eraser : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(LoadEraser(std::string(FHR_BIN_DIR) + "/")); }
  test::TempDir dir_;
  test::ScriptedMsgDialog dialogs_;
};

TEST_F(Eraser, OverwritesTheFileRemovesItsNameAndLeavesNoTrace) {
  const std::string secret(200000, 'S');
  dir_.write("secret", secret);
  // The hard link shares the file's data, so it shows whether the content was overwritten and
  // emptied or only the "secret" name was removed.
  ASSERT_EQ(::link(dir_.file("secret").c_str(), dir_.file("other-name").c_str()), 0);
  EraseFile(dir_.file("secret"));
  EXPECT_TRUE(dialogs_.boxes().empty());
  // Only the other link is left (no renamed leftover), and it shares the
  // overwritten, emptied file.
  EXPECT_EQ(Names(dir_.path()), std::vector<std::string>{"other-name"});
  EXPECT_EQ(dir_.read("other-name"), "");
}

// The real library refuses a symbolic link when the job starts. The error box is followed by a
// question offering plain deletion, and answering No must leave both the link and its target.
TEST_F(Eraser, RefusesSymbolicLinksAndOffersNothingOnNo) {
  dir_.write("target", "keep me");
  ASSERT_EQ(::symlink(dir_.file("target").c_str(), dir_.file("link").c_str()), 0);
  dialogs_.Answer(kMrOk);
  dialogs_.Answer(kMrNo);
  EraseFile(dir_.file("link"));
  EXPECT_EQ(dialogs_.texts(),
            (std::vector<std::string>{"I failed starting eraser thread. Eraser reports: \n\nOperation not permitted",
                                      "Eraser failed to remove the following file(s). Shall I just \n"
                                      "go aheadand delete them? \n\n" +
                                          dir_.file("link")}));
  EXPECT_EQ(dir_.read("target"), "keep me");
  EXPECT_TRUE(Exists(dir_.file("link")));
}

// A stand-in library: each function can be made to fail.
struct FakeLibrary {
  // These statics keep their values across tests, so EraserFailures::SetUp resets every one of
  // them.
  static inline int32_t createResult = 0;
  static inline int32_t startResult = 0;
  static inline bool startRemovesFiles = false;
  static inline std::vector<std::string> added;
  static inline int destroyed = 0;
  // A handle is written even when creation is made to fail, because the code under test still
  // destroys a context it never got.
  static int32_t Create(uint32_t* handle, uint16_t, uint16_t, uint8_t) {
    *handle = 7;
    return createResult;
  }
  static int32_t SetType(uint32_t, uint16_t) { return 0; }
  // Every name passed to the library is recorded using the given length, so a test can check
  // exactly which files were handed over.
  static int32_t Add(uint32_t, const char* name, uint16_t length) {
    added.emplace_back(name, length);
    return 0;
  }
  // With startRemovesFiles set, the added files are unlinked before the failure code is returned,
  // which acts as a library that removed the files and then reported an error.
  static int32_t Start(uint32_t) {
    if (startRemovesFiles) {
      for (const std::string& name : added) ::unlink(name.c_str());
    }
    return startResult;
  }
  static int32_t Destroy(uint32_t) {
    ++destroyed;
    return 0;
  }
};

// Replaces symbol lookup so that every library function comes from FakeLibrary; TearDown puts the
// previous resolver back so later tests use the real library again.
class EraserFailures : public Eraser {
 protected:
  void SetUp() override {
    FakeLibrary::createResult = 0;
    FakeLibrary::startResult = 0;
    FakeLibrary::startRemovesFiles = false;
    FakeLibrary::added.clear();
    FakeLibrary::destroyed = 0;
    // The lambda captures this and reads missing_ on every call, so a name set in the test body
    // after SetUp still resolves to null.
    previous_ = InstallEraserResolver([this](const char* name) -> void* {
      const std::string n = name;
      if (n == missing_) return nullptr;
      if (n == "eraserCreateContextEx") return reinterpret_cast<void*>(&FakeLibrary::Create);
      if (n == "eraserSetDataType") return reinterpret_cast<void*>(&FakeLibrary::SetType);
      if (n == "eraserAddItem") return reinterpret_cast<void*>(&FakeLibrary::Add);
      if (n == "eraserStartSync") return reinterpret_cast<void*>(&FakeLibrary::Start);
      if (n == "eraserDestroyContext") return reinterpret_cast<void*>(&FakeLibrary::Destroy);
      return nullptr;
    });
    dir_.write("a", "secret a");
    dir_.write("b", "secret b");
  }
  void TearDown() override { InstallEraserResolver(previous_); }
  EraserResolver previous_;
  std::string missing_;
};

// When creating the context fails, an error box appears, followed by one question listing both
// files joined by "\r\n". Answering Yes deletes both files.
TEST_F(EraserFailures, AContextThatCannotBeMadeOffersPlainDeletion) {
  FakeLibrary::createResult = ERASER_ERROR_INIT;
  dialogs_.Answer(kMrOk);
  dialogs_.Answer(kMrYes);
  EraseFiles({dir_.file("a"), dir_.file("b")});
  EXPECT_EQ(dialogs_.texts(),
            (std::vector<std::string>{"I failed creating eraser context. Eraser reports: \n\nLibrary not initialized",
                                      "Eraser failed to remove the following file(s). Shall I just \n"
                                      "go aheadand delete them? \n\n" +
                                          dir_.file("a") + "\r\n" + dir_.file("b")}));
  // Destroy is expected to run exactly once, even though creation failed.
  EXPECT_EQ(FakeLibrary::destroyed, 1) << "the context is destroyed even when it was never made";
  EXPECT_FALSE(Exists(dir_.file("a")));
  EXPECT_FALSE(Exists(dir_.file("b")));
}

// Three answers are queued in order: OK for the library error, Yes to plain deletion, and OK for
// the box reporting the failed deletion.
TEST_F(EraserFailures, AFailedPlainDeletionIsReportedAndTheNextFileStillGoes) {
  FakeLibrary::createResult = ERASER_ERROR_INIT;
  test::FaultyFileLayer disk;
  disk.Fail(test::FileOp::kUnlink, EIO);
  dialogs_.Answer(kMrOk);
  dialogs_.Answer(kMrYes);
  dialogs_.Answer(kMrOk);
  EraseFiles({dir_.file("a"), dir_.file("b")});
  ASSERT_EQ(dialogs_.texts().size(), 3u);
  // The report names the file and appends strerror's text for the injected error; file a stays,
  // but the loop still deletes b.
  EXPECT_EQ(dialogs_.texts()[2], "Deleting the file, " + dir_.file("a") + ", failed!  \n\n" + std::strerror(EIO));
  EXPECT_EQ(dir_.read("a"), "secret a");
  EXPECT_FALSE(Exists(dir_.file("b")));
}

// When the start fails but the files are already gone, only the error box must appear and no
// deletion question.
TEST_F(EraserFailures, NoQuestionWhenTheFilesAreGoneAnyway) {
  FakeLibrary::startResult = ERASER_ERROR_THREAD;
  FakeLibrary::startRemovesFiles = true;
  EraseFile(dir_.file("a"));
  EXPECT_EQ(dialogs_.texts(),
            std::vector<std::string>{"I failed starting eraser thread. Eraser reports: \n\nFailed to start thread"});
  // Exactly one name was handed to the library: file a's full path.
  EXPECT_EQ(FakeLibrary::added, std::vector<std::string>{dir_.file("a")});
}

// With eraserAddItem resolving to null, the test expects three boxes: a library access error, then
// a failure to add the file, then the deletion question, which is answered No so the file stays.
TEST_F(EraserFailures, AMissingFunctionEndsTheJobAsFailed) {
  missing_ = "eraserAddItem";
  dialogs_.Answer(kMrOk);
  dialogs_.Answer(kMrOk);
  dialogs_.Answer(kMrNo);
  EraseFile(dir_.file("a"));
  ASSERT_EQ(dialogs_.texts().size(), 3u);
  EXPECT_TRUE(dialogs_.texts()[0].starts_with("liberaser.so access error:\n")) << dialogs_.texts()[0];
  EXPECT_EQ(dialogs_.texts()[1],
            "I failed adding erase filename, " + dir_.file("a") + "! Eraser reports: \n\nFunction not implemented");
  EXPECT_TRUE(Exists(dir_.file("a")));
}

// Each text ends with three spaces; a code the table does not know, such as -20, is expected to
// give the same text as 0.
TEST(EraserErrorTexts, KnownAndUnknownCodes) {
  EXPECT_EQ(EraserErrorText(-1), "Unspecified error   ");
  EXPECT_EQ(EraserErrorText(-12), "Library not initialized   ");
  EXPECT_EQ(EraserErrorText(-32), "Function not implemented   ");
  EXPECT_EQ(EraserErrorText(-20), "No error   ");
  EXPECT_EQ(EraserErrorText(0), "No error   ");
}

// The library loaded by earlier fixtures is unloaded first, so each LoadEraser call here really
// tries the given directory.
TEST(EraserLoading, MissingAndForeignLibrariesStopTheLoad) {
  UnloadEraser();
  test::ScriptedMsgDialog dialogs;
  test::TempDir dir;
  EXPECT_FALSE(LoadEraser(dir.path() + "/"));
  // A library without a version: any other shared library will do.
  std::filesystem::copy_file(std::string(FHR_BIN_DIR) + "/libhidtag32.so", dir.file("liberaser.so"));
  EXPECT_FALSE(LoadEraser(dir.path() + "/"));
  EXPECT_FALSE(EraserReady());
  UnloadEraser();
  EXPECT_EQ(dialogs.texts(),
            (std::vector<std::string>{
                "Problem, the file liberaser.so is missing from my home directory.  \n"
                "Reinstalling the program will solve the problem.",
                "The file liberaser.so in my home directory has been replaced with an  \nunknow version. You must "
                "use the liberaser.so that came with FH.  \nReinstalling the program will solve the problem."}));
  // After the failed loads, loading from the build directory must succeed and leave the eraser
  // ready.
  EXPECT_TRUE(LoadEraser(std::string(FHR_BIN_DIR) + "/"));
  EXPECT_TRUE(EraserReady());
}

}  // namespace
}  // namespace fhr
