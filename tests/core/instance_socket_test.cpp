/*
 * Tests InstanceSocketPath, which turns a data directory into a socket path under the runtime
 * directory named by an injected environment lookup. The same directory always gives the same
 * path, and distinct directories give distinct ones. Every spelling of one directory, whether
 * through a symbolic link, "..", "//" or ".", lands on one socket. A runtime directory readable by
 * others is passed over for a per-user folder under /tmp that is created with no group or other
 * permission bits.
 */
#include "core/instance_socket.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace fhr {
namespace {

TEST(InstanceSocket, OnePrivateSocketPerDataDirectory) {
  test::TempDir t;
  // Mode 0700 makes the runtime directory private. The last test shows that a 0755 one is
  // rejected.
  chmod(t.path().c_str(), 0700);
  // Only XDG_RUNTIME_DIR is answered. Every other variable reads as unset.
  auto env = [&](const std::string& name) -> std::optional<std::string> {
    if (name == "XDG_RUNTIME_DIR") return t.path();
    return std::nullopt;
  };
  auto a = InstanceSocketPath("/data/a/", env);
  auto a2 = InstanceSocketPath("/data/a/", env);
  auto b = InstanceSocketPath("/data/b/", env);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a, a2);
  EXPECT_NE(a, b);
  EXPECT_TRUE(a->starts_with(t.path() + "/fhr-")) << *a;
  // A Unix socket address has a short fixed path field (108 bytes on Linux), so the derived name
  // must stay well below it.
  EXPECT_LT(a->size(), 100u);  // fits a Unix socket address
}

// A second start given the same directory through a symbolic link or a
// ".." once looked for another socket and could not reach the first.
TEST(InstanceSocket, EverySpellingOfADirectoryNamesOneSocket) {
  test::TempDir t;
  chmod(t.path().c_str(), 0700);
  auto env = [&](const std::string& name) -> std::optional<std::string> {
    if (name == "XDG_RUNTIME_DIR") return t.path();
    return std::nullopt;
  };
  ASSERT_EQ(mkdir(t.file("data").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(t.file("other").c_str(), 0700), 0);
  // "link" is a symbolic link to "data", while "other" is a sibling used only for "..".
  ASSERT_EQ(symlink(t.file("data").c_str(), t.file("link").c_str()), 0);
  const auto written = InstanceSocketPath(t.file("data") + "/", env);
  ASSERT_TRUE(written);
  // No trailing slash, the link with and without a slash, "other/../data/", and "//data/." all
  // name the directory written above.
  for (const std::string& spelling :
       {t.file("data"), t.file("link") + "/", t.file("other") + "/../data/", t.path() + "//data/.", t.file("link/")}) {
    EXPECT_EQ(InstanceSocketPath(spelling, env), written) << spelling;
  }
  // A different real directory must still get its own socket.
  EXPECT_NE(InstanceSocketPath(t.file("other") + "/", env), written);
}

TEST(InstanceSocket, RuntimeDirectoryOpenToOthersIsNotUsed) {
  test::TempDir t;
  // 0755 gives group and others read and search access, which is what disqualifies the directory
  // here.
  chmod(t.path().c_str(), 0755);
  auto env = [&](const std::string& name) -> std::optional<std::string> {
    if (name == "XDG_RUNTIME_DIR") return t.path();
    return std::nullopt;
  };
  auto path = InstanceSocketPath("/data/a/", env);
  ASSERT_TRUE(path);
  // Expected fallback: /tmp/fhr-<uid>/, for example /tmp/fhr-1000/ for uid 1000.
  std::string fallback = "/tmp/fhr-" + std::to_string(getuid()) + "/";
  EXPECT_TRUE(path->starts_with(fallback)) << *path;
  struct stat st {};
  ASSERT_EQ(stat(fallback.c_str(), &st), 0);
  // Masking with 077 leaves only group and other bits, and all of them must be clear.
  EXPECT_EQ(st.st_mode & 077, 0u);
}

}  // namespace
}  // namespace fhr
