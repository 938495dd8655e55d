// fhr-cli account, proxy and nymserver refuse names and values that would
// break their stored records, and ports outside 1..65535, with one line
// naming the field, and store nothing.
#include <gtest/gtest.h>

#include "support/cli_runner.h"
#include "support/temp_dir.h"
#include "support/text_checks.h"

namespace fhr {
namespace {

using test::Contains;

// The raw hosts, proxies and nymservers records are captured after setup. They are compared again
// after all the refusals to show nothing was written.
TEST(RecordRefusalsCli, BrokenNamesValuesAndPortsAreRefusedAndNothingIsStored) {
  test::TempDir data;
  auto cli = [&data](std::vector<std::string> args) { return test::RunCliIn(data.path(), std::move(args)); };
  ASSERT_EQ(cli({"account", "add", "news", "--host", "news.example"}).status, 0);
  ASSERT_EQ(cli({"proxy", "add", "tor", "--host", "127.0.0.1", "--port", "9050", "--socks", "4a", "--tor"}).status, 0);
  ASSERT_EQ(cli({"nymserver", "ls"}).status, 0);  // the list is filled on first use
  const std::string hosts = cli({"db", "cat", "hosts"}).out;
  const std::string proxies = cli({"db", "cat", "proxies"}).out;
  const std::string servers = cli({"db", "cat", "nymservers"}).out;

  struct Case {
    std::vector<std::string> args;
    const char* err;
  };
  // Each refusal exits 1 and names the field it rejects. A CR LF inside a name or server would
  // otherwise start a bogus record line. A 20-digit port is refused and quoted as given. A control
  // character is reported by its hex value.
  const Case cases[] = {
      {{"account", "add", "evil=key", "--host", "h.example"}, "The name may not hold \"=\"."},
      {{"account", "add", "a,b", "--host", "h.example"}, "The name may not hold \",\"."},
      {{"account", "add", "a\r\nbogus=host=x", "--host", "h.example"}, "The name may not hold a line break."},
      {{"account", "add", "other", "--host", "h.example\nbogus=host=x"}, "The server may not hold a line break."},
      {{"account", "add", "other", "--host", "h.example", "--port", "99999999999999999999"},
       "The port must be a number from 1 to 65535, not '99999999999999999999'."},
      {{"account", "set", "news", "--port", "70000"}, "The port must be a number from 1 to 65535, not '70000'."},
      {{"account", "set", "news", "--user", "me\x1b[2J"}, "The user ID may not hold a control character (0x1B)."},
      {{"proxy", "add", "p2", "--host", "h", "--port", "-1", "--socks", "5"},
       "The port must be a number from 1 to 65535, not '-1'."},
      {{"proxy", "set", "tor", "--name", "tor=2"}, "The name may not hold \"=\"."},
      {{"nymserver", "add", "a,b.example", "--type", "vell"}, "The nymserver domain is not valid."},
  };
  for (const Case& c : cases) {
    const auto r = cli(c.args);
    EXPECT_EQ(r.status, 1) << c.err;
    EXPECT_TRUE(Contains(r.err, c.err)) << r.err;
  }
  EXPECT_EQ(cli({"db", "cat", "hosts"}).out, hosts);
  EXPECT_EQ(cli({"db", "cat", "proxies"}).out, proxies);
  EXPECT_EQ(cli({"db", "cat", "nymservers"}).out, servers);

  // The edges of the range are ports.
  EXPECT_EQ(cli({"account", "set", "news", "--port", "65535"}).status, 0);
  EXPECT_EQ(cli({"proxy", "set", "tor", "--port", "1"}).status, 0);
  EXPECT_TRUE(Contains(cli({"account", "ls"}).out, "news news.example 65535 ")) << cli({"account", "ls"}).out;
}

}  // namespace
}  // namespace fhr
