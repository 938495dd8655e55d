// The desktop shortcut: an Exec line that starts exactly the running program
// whatever its path holds, written executable, never through a link.
#include "ui/desktop_launcher.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace fhr {
namespace {

// Returns the text after the first "\nExec=", up to the next newline or the end, and returns an
// empty string when there is no such line. For "[Desktop Entry]\nExec=x\n", at is 15, the next
// newline is at 22, and the length is 22-15-6 = 1, giving "x".
std::string ExecLine(const std::string& text) {
  const std::size_t at = text.find("\nExec=");
  return at == std::string::npos ? "" : text.substr(at + 6, text.find('\n', at + 1) - at - 6);
}

TEST(DesktopLauncher, ExecLineQuotesEveryPathSafely) {
  struct Case {
    const char* program;
    const char* exec;  // nullptr: refused
  };
  // The expected values are raw literals, so each doubled backslash is two real characters. A
  // quote, a backslash, $ and a backtick each gain a doubled backslash, % is doubled, and ; and '
  // pass unchanged inside the double quotes. A path with a newline or a tab, a relative path and
  // an empty path are all refused.
  const Case cases[] = {
      {"/usr/lib/fhr/fhr", R"("/usr/lib/fhr/fhr")"},
      {"/home/a b/fhr", R"("/home/a b/fhr")"},
      {"/home/a\"b/fhr", R"("/home/a\\"b/fhr")"},
      {"/home/a\\b/fhr", R"("/home/a\\\\b/fhr")"},
      {"/home/$HOME/fhr", R"("/home/\\$HOME/fhr")"},
      {"/home/`id`/fhr", R"("/home/\\`id\\`/fhr")"},
      {"/home/100%f/fhr", R"("/home/100%%f/fhr")"},
      {"/home/a;b'c/fhr", R"("/home/a;b'c/fhr")"},
      {"/home/a\nExec=/bin/sh/fhr", nullptr},
      {"/home/a\tb/fhr", nullptr},
      {"fhr", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> text = LauncherText(c.program);
    if (!c.exec) {
      EXPECT_FALSE(text) << c.program;
      continue;
    }
    ASSERT_TRUE(text) << c.program;
    EXPECT_EQ(ExecLine(*text), c.exec) << c.program;
    // rfind from position 0 only matches at the start, so this checks that the text begins with
    // the fixed header.
    EXPECT_EQ(text->rfind("[Desktop Entry]\nType=Application\nName=Fernhill Diz\n", 0), 0u);
  }
}

TEST(DesktopLauncher, WrittenExecutableAndNeverThroughALink) {
  test::TempDir desktop;
  std::string error;
  ASSERT_TRUE(WriteDesktopLauncher(desktop.path(), "/opt/fhr/fhr", &error)) << error;
  struct stat info;
  ASSERT_EQ(stat(LauncherPath(desktop.path()).c_str(), &info), 0);
  // Only the permission bits are compared: the launcher must be exactly 0755.
  EXPECT_EQ(info.st_mode & 0777, 0755u);
  EXPECT_EQ(ExecLine(desktop.read(kLauncherFileName)), "\"/opt/fhr/fhr\"");

  test::TempDir other;
  other.write("target", "keep");
  // The launcher is replaced by a link to a file in another folder. Writing again must fail and
  // leave the target's contents untouched.
  ASSERT_EQ(unlink(LauncherPath(desktop.path()).c_str()), 0);
  ASSERT_EQ(symlink(other.file("target").c_str(), LauncherPath(desktop.path()).c_str()), 0);
  EXPECT_FALSE(WriteDesktopLauncher(desktop.path(), "/opt/fhr/fhr", &error));
  EXPECT_EQ(other.read("target"), "keep");

  EXPECT_FALSE(WriteDesktopLauncher(desktop.file("no such folder"), "/opt/fhr/fhr", &error));
  // The writer refuses a newline in the program path as well, and the error names the reason.
  EXPECT_FALSE(WriteDesktopLauncher(desktop.path(), "/opt/a\nb", &error));
  EXPECT_NE(error.find("cannot be written into a launcher"), std::string::npos);
}

}  // namespace
}  // namespace fhr
