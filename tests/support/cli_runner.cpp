/*
 * Runs cli::Run in this process, with string streams for standard input, output and error.
 * RunCliYes prepends "--yes" and calls RunCliIn, which prepends "--data-dir DIR"; the result is
 * "fhr-cli --data-dir DIR --yes args…".
 */
#include "support/cli_runner.h"

#include <sstream>

#include "cli/cli.h"

namespace fhr::test {

CliResult RunCli(const std::vector<std::string>& args, const std::string& input) {
  std::vector<std::string> storage = {"fhr-cli"};
  storage.insert(storage.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into storage, which must outlive the cli::Run call.
  for (std::string& s : storage) argv.push_back(s.data());
  argv.push_back(nullptr);
  std::istringstream in(input);
  std::ostringstream out, err;
  CliResult r;
  r.status = cli::Run(static_cast<int>(storage.size()), argv.data(), in, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

CliResult RunCliIn(const std::string& data_dir, std::vector<std::string> args, const std::string& input) {
  args.insert(args.begin(), {"--data-dir", data_dir});
  return RunCli(args, input);
}

CliResult RunCliYes(const std::string& data_dir, std::vector<std::string> args, const std::string& input) {
  args.insert(args.begin(), "--yes");
  return RunCliIn(data_dir, std::move(args), input);
}

}  // namespace fhr::test
