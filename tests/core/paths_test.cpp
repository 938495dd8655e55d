// How the data directory is chosen: the command line, the environment,
// datadir.ini beside the program, then where the program is installed.
#include "core/paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "support/temp_dir.h"

namespace fhr {
namespace {

// One data-directory scenario. Its name labels the instantiated test.
struct PathCase {
  const char* name;
  const char* program;  // "{T}" is the test's temporary directory
  // Environment visible to the resolver. Values may contain "{T}".
  std::map<std::string, std::string> env;
  const char* dataDirIni;  // contents of datadir.ini beside the program, or null
  const char* option;      // --data-dir, or null
  // Expected source. It is not checked when dataDir is null, because the test returns before that.
  DataDirSource source;
  const char* dataDir;  // expected; null when resolution must fail
  const char* warning;  // expected warning text, or null
};

// Lets GoogleTest print a failing row by its name rather than as raw bytes.
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

// Replaces every "{T}" with root, so "{T}/prog/fhr" with root "/tmp/x" becomes "/tmp/x/prog/fhr".
std::string Expand(std::string text, const std::string& root) {
  for (size_t at; (at = text.find("{T}")) != std::string::npos;) text.replace(at, 3, root);
  return text;
}

class PathRules : public testing::TestWithParam<PathCase> {};

TEST_P(PathRules, ChoosesTheDataDirectory) {
  const PathCase& c = GetParam();
  test::TempDir t;
  mkdir(t.file("prog").c_str(), 0755);
  mkdir(t.file("prog/Data Dir").c_str(), 0755);
  mkdir(t.file("elsewhere").c_str(), 0755);
  std::string program = Expand(c.program, t.path());
  // Only a program inside the temporary directory is created. The substr drops the root and its
  // slash to get a relative name. Installed cases such as /usr/lib/fhr/fhr are never written.
  if (program.starts_with(t.path())) t.write(program.substr(t.path().size() + 1), "program");
  if (c.dataDirIni) t.write("prog/datadir.ini", Expand(c.dataDirIni, t.path()));

  PathInputs in;
  in.programPath = program;
  // Unset variables read as nullopt. Set ones are expanded, so an empty value still reaches the
  // resolver.
  in.getenv = [&](const std::string& name) -> std::optional<std::string> {
    auto it = c.env.find(name);
    if (it == c.env.end()) return std::nullopt;
    return Expand(it->second, t.path());
  };
  if (c.option) in.dataDirOption = Expand(c.option, t.path());

  ResolvedPaths p = ResolvePaths(in);
  // appDir is the program's directory with its trailing slash.
  EXPECT_EQ(p.appDir, program.substr(0, program.rfind('/') + 1));
  if (c.warning) {
    ASSERT_TRUE(p.warning);
    EXPECT_EQ(p.warning->caption, "ERROR");
    EXPECT_EQ(p.warning->text, c.warning);
  } else {
    EXPECT_FALSE(p.warning) << p.warning->text;
  }
  // On failure the error is set and dataDir is empty, and nothing else is checked.
  if (!c.dataDir) {
    EXPECT_TRUE(p.error);
    EXPECT_EQ(p.dataDir, "");
    return;
  }
  ASSERT_FALSE(p.error) << p.error->text;
  std::string expected = Expand(c.dataDir, t.path());
  EXPECT_EQ(p.source, c.source);
  EXPECT_EQ(p.dataDir, expected);
  // gnupgHome is the data directory without its trailing slash.
  EXPECT_EQ(p.gnupgHome + "/", expected);
  EXPECT_EQ(p.IniFileName(), expected + "fhr.ini");
  EXPECT_EQ(p.DbFileName(), expected + "fhr.db");
  // The chosen directory must exist afterwards. Resolution creates it where needed, as with
  // "{T}/opt-dir" and "{T}/env/deeper".
  struct stat st {};
  ASSERT_EQ(stat(expected.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
}

// The same warning covers a missing directory and a datadir.ini without the value.
const char* kMissingIni = "The 'appdatadir' directory specified in datadir.ini doesn't exist!";
using S = DataDirSource;

// Precedence is --data-dir, then FHR_DATA_DIR, then datadir.ini, then portable or installed.
// Programs under /usr or /opt use XDG_DATA_HOME or HOME/.local/share, plus fernhill/fhl/. A
// relative XDG_DATA_HOME is ignored, and a FHR_DATA_DIR below a regular file fails.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathRules,
    testing::Values(
        PathCase{"PortableKeepsEverythingBesideTheProgram", "{T}/prog/fhr", {}, nullptr, nullptr, S::Portable,
                 "{T}/prog/", nullptr},
        PathCase{"OptionWinsOverEnvironmentAndIni", "{T}/prog/fhr", {{"FHR_DATA_DIR", "{T}/env"}},
                 "[settings]\nappdatadir={T}/elsewhere/\n", "{T}/opt-dir", S::Option, "{T}/opt-dir/", nullptr},
        PathCase{"EnvironmentWinsOverIni", "{T}/prog/fhr", {{"FHR_DATA_DIR", "{T}/env/deeper"}},
                 "[settings]\nappdatadir={T}/elsewhere/\n", nullptr, S::Environment, "{T}/env/deeper/", nullptr},
        PathCase{"EmptyEnvironmentIsIgnored", "{T}/prog/fhr", {{"FHR_DATA_DIR", ""}}, nullptr, nullptr,
                 S::Portable, "{T}/prog/", nullptr},
        PathCase{"IniNamesAnExistingDirectory", "{T}/prog/fhr", {}, "[Settings]\nAppDataDir={T}/elsewhere/\n",
                 nullptr, S::DataDirIni, "{T}/elsewhere/", nullptr},
        // Without a trailing separator the files still go inside the
        // directory, never beside it as "elsewherefhr.ini".
        PathCase{"IniWithoutTrailingSeparator", "{T}/prog/fhr", {}, "[settings]\nappdatadir={T}/elsewhere\n",
                 nullptr, S::DataDirIni, "{T}/elsewhere/", nullptr},
        PathCase{"IniRelativeToTheProgram", "{T}/prog/fhr", {}, "[settings]\nappdatadir=Data Dir\n", nullptr,
                 S::DataDirIni, "{T}/prog/Data Dir/", nullptr},
        PathCase{"IniNamingAMissingDirectoryWarnsAndFallsBack", "{T}/prog/fhr", {},
                 "[settings]\nappdatadir={T}/missing/\n", nullptr, S::Portable, "{T}/prog/", kMissingIni},
        PathCase{"IniWithoutTheValueWarns", "{T}/prog/fhr", {}, "[settings]\nother=1\n", nullptr, S::Portable,
                 "{T}/prog/", kMissingIni},
        PathCase{"InstalledUnderUsrUsesXdgDataHome", "/usr/lib/fhr/fhr", {{"XDG_DATA_HOME", "{T}/xdg"}}, nullptr,
                 nullptr, S::Installed, "{T}/xdg/fernhill/fhl/", nullptr},
        PathCase{"InstalledUnderOptDefaultsToHome", "/opt/fhr/fhr", {{"HOME", "{T}/home"}}, nullptr, nullptr,
                 S::Installed, "{T}/home/.local/share/fernhill/fhl/", nullptr},
        PathCase{"RelativeXdgDataHomeIsIgnored", "/usr/bin/fhr", {{"XDG_DATA_HOME", "rel"}, {"HOME", "{T}/h"}},
                 nullptr, nullptr, S::Installed, "{T}/h/.local/share/fernhill/fhl/", nullptr},
        PathCase{"InstalledWithoutHomeFails", "/usr/bin/fhr", {}, nullptr, nullptr, S::Installed, nullptr,
                 nullptr},
        PathCase{"UsrPrefixMustBeAWholeFolder", "{T}/usrx/fhr", {}, nullptr, nullptr, S::Portable, "{T}/usrx/",
                 nullptr},
        PathCase{"UncreatableDataDirFails", "{T}/prog/fhr", {{"FHR_DATA_DIR", "{T}/prog/fhr/sub"}}, nullptr,
                 nullptr, S::Environment, nullptr, nullptr}),
    [](const testing::TestParamInfo<PathCase>& row) { return std::string(row.param.name); });

// Every directory the resolver creates on the way must have mode 0700.
TEST(Paths, NewDataDirectoryIsPrivate) {
  test::TempDir t;
  PathInputs in;
  in.programPath = "/usr/bin/fhr";
  in.getenv = [&](const std::string& name) -> std::optional<std::string> {
    if (name == "XDG_DATA_HOME") return t.file("a/b");
    return std::nullopt;
  };
  ResolvedPaths p = ResolvePaths(in);
  ASSERT_FALSE(p.error);
  for (const char* dir : {"a", "a/b/fernhill", "a/b/fernhill/fhl"}) {
    struct stat st {};
    ASSERT_EQ(stat(t.file(dir).c_str(), &st), 0) << dir;
    EXPECT_EQ(st.st_mode & 0777, 0700u) << dir;
  }
}

// Sets variables in the test process itself: GNUPGHOME without a trailing slash and LANGUAGE as
// "en".
TEST(Paths, ApplyEnvironmentExportsGnupgHomeAndLanguage) {
  ResolvedPaths p;
  p.dataDir = "/some where/";
  p.gnupgHome = "/some where";
  EXPECT_FALSE(ApplyEnvironment(p));
  EXPECT_STREQ(getenv("GNUPGHOME"), "/some where");
  EXPECT_STREQ(getenv("LANGUAGE"), "en");
}

TEST(Paths, IncludeTrailingSeparator) {
  // An empty path stays empty rather than becoming "/", and a slash is never doubled.
  EXPECT_EQ(IncludeTrailingSeparator(""), "");
  EXPECT_EQ(IncludeTrailingSeparator("/a"), "/a/");
  EXPECT_EQ(IncludeTrailingSeparator("/a/"), "/a/");
}

// Everything up to and including the last slash is kept. A name without a slash gives "", and a
// path ending in a slash comes back whole.
TEST(Paths, DirectoryPartKeepsItsSlash) {
  EXPECT_EQ(DirectoryPart("/usr/lib/fhr/fhr"), "/usr/lib/fhr/");
  EXPECT_EQ(DirectoryPart("/fhr"), "/");
  EXPECT_EQ(DirectoryPart("data/fhr.db"), "data/");
  EXPECT_EQ(DirectoryPart("fhr.db"), "");
  EXPECT_EQ(DirectoryPart("dir/"), "dir/");
}

}  // namespace
}  // namespace fhr
