// The files the desktop program needs beside itself: the first one missing
// is named, in the order checked; leftovers of older releases are removed
// where they can be and left where they cannot.
#include "ui/start_files.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace fhr {
namespace {

ResolvedPaths ProgramIn(const test::TempDir& dir) {
  ResolvedPaths paths;
  paths.appDir = dir.path() + "/";
  return paths;
}

bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

TEST(CompanionFiles, FirstMissingFileIsNamedInCheckOrder) {
  struct Case {
    std::vector<std::string> present;
    const char* named;  // nullptr: all there
  };
  const Case cases[] = {
      {{"libhidtag32.so", "liberaser.so", "fhr.defs.txt"}, nullptr},
      {{}, "libhidtag32.so"},
      {{"libhidtag32.so"}, "liberaser.so"},
      {{"libhidtag32.so", "liberaser.so"}, "fhr.defs.txt"},
      {{"liberaser.so", "fhr.defs.txt"}, "libhidtag32.so"},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    for (const std::string& name : c.present) dir.write(name, "");
    const std::optional<std::string> text = MissingCompanionFile(ProgramIn(dir));
    if (!c.named) {
      EXPECT_FALSE(text) << *text;
      continue;
    }
    ASSERT_TRUE(text) << c.named;
    EXPECT_EQ(*text, std::string("Problem! The file '") + c.named +
                         "' is missing from my home directory!   Reinstalling the program should solve the problem.");
  }
}

TEST(CompanionFiles, LeftoversAreRemovedWhereTheyCanBe) {
  test::TempDir dir;
  const ResolvedPaths paths = ProgramIn(dir);
  dir.write("fhr.servers.txt", "[a.invalid]\n");
  dir.write("fhrdefs.ini", "[settings]\n");
  RemoveOldDefaultsFile(paths);  // no current defaults file: the old one stays
  EXPECT_TRUE(Exists(paths.OldDefsFileName()));
  dir.write("fhr.defs.txt", "[settings]\n");
  RemoveOldDefaultsFile(paths);
  RemoveLeftoverServersFile(paths);
  EXPECT_FALSE(Exists(paths.OldDefsFileName()));
  EXPECT_FALSE(Exists(paths.ServersFileName()));
  EXPECT_TRUE(Exists(paths.DefsFileName()));

  // Something that cannot be unlinked is left, and nothing else happens.
  ASSERT_EQ(mkdir(paths.ServersFileName().c_str(), 0700), 0);
  RemoveLeftoverServersFile(paths);
  EXPECT_TRUE(Exists(paths.ServersFileName()));
}

}  // namespace
}  // namespace fhr
