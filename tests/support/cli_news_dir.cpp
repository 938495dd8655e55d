/*
 * Builds a data directory for command-line news tests: the constructor writes the fixtures'
 * gpg.conf into it, and Run drives the in-process fhr-cli over it with --yes. UseNewsServer issues
 * the account and settings commands in order and stops at the first failing step, reporting its
 * standard error.
 */
#include "support/cli_news_dir.h"

#include <utility>

#include "support/news_traffic.h"

namespace fhr::test {

CliNewsDir::CliNewsDir(const DecryptFixtures& fx) { data.write("gpg.conf", fx.Lines("home/gpg.conf").Text()); }

CliResult CliNewsDir::Run(std::vector<std::string> args, const std::string& input) const {
  return RunCliYes(data.path(), std::move(args), input);
}

::testing::AssertionResult CliNewsDir::UseNewsServer(int port, const std::string& tag, std::string* group) const {
  // The account must be added before it can be used.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"account", "add", "inn", "--host", "127.0.0.1",
                                                                        "--port", std::to_string(port)},
                                               std::vector<std::string>{"account", "use", "inn"}}) {
    const CliResult r = Run(args);
    if (r.status != 0) return ::testing::AssertionFailure() << args[0] << " " << args[1] << ": " << r.err;
  }
  *group = CreateTestGroup(tag);
  // An empty name means CreateTestGroup made no group.
  if (group->empty()) return ::testing::AssertionFailure() << "no group could be made";
  const CliResult set = Run({"settings", "set", "newsgroup", *group});
  if (set.status != 0) return ::testing::AssertionFailure() << "settings set: " << set.err;
  return ::testing::AssertionSuccess();
}

}  // namespace fhr::test
