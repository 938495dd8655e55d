#pragma once
// A data directory for the command-line tests that fetch from the loopback
// news server and then decrypt with the decryption fixtures' keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cli_runner.h"
#include "support/decrypt_fixtures.h"
#include "support/temp_dir.h"

namespace fhr::test {

class CliNewsDir {
 public:
  // gpg there reads the fixtures' configuration.
  explicit CliNewsDir(const DecryptFixtures& fx);

  // fhr-cli over the directory, every question answered yes.
  CliResult Run(std::vector<std::string> args, const std::string& input = "") const;

  // Adds the account "inn" (the news server at 127.0.0.1:`port`), uses it,
  // and makes a new group of the test's own, named after `tag`, the
  // newsgroup; `*group` is its name.
  ::testing::AssertionResult UseNewsServer(int port, const std::string& tag, std::string* group) const;

  TempDir data;
};

}  // namespace fhr::test
