#pragma once
// Runs the built fhr-cli as a separate process, for tests that kill it at
// random instants, run it as another user or on a terminal.
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace fhr::test {

// Starts build/bin/fhr-cli with `args` in a process group of its own (so
// that killing the group takes its gpg children too), standard input from
// `inputFile`, standard output and error to /dev/null, and, when
// `fd3File` is not empty, that file open as descriptor 3 (for
// --passphrase-fd 3).
pid_t StartCliProcess(const std::vector<std::string>& args, const std::string& inputFile,
                      const std::string& fd3File = "");

// Kills the process group started by StartCliProcess with SIGKILL.
void KillCliProcess(pid_t pid);

// Waits for the process and returns its wait status.
int WaitCliProcess(pid_t pid);

struct CliProcessResult {
  int status = -1;  // the exit status; -1 when it did not exit
  std::string out;
  std::string err;
};

// The exit status RunCliProcess gives when `prepare` failed.
inline constexpr int kPrepareFailed = 77;

// Runs build/bin/fhr-cli with `args` (standard input empty) to its end and
// returns what it printed. `prepare` runs in the child first (to give it a
// read-only mount, another user or another environment); when it returns
// false the child ends with kPrepareFailed before the program starts.
// `program` runs a copy of fhr-cli instead, whose program directory holds
// other companion files.
CliProcessResult RunCliProcess(const std::vector<std::string>& args, const std::function<bool()>& prepare,
                               const std::string& program = std::string(FHR_BIN_DIR) + "/fhr-cli");

// Runs build/bin/fhr-cli with `args` on a new pseudo-terminal (its standard
// input, output and error), to its end; `out` holds everything it wrote
// there, terminal line ends (CR LF) included.
CliProcessResult RunCliOnTerminal(const std::vector<std::string>& args);

}  // namespace fhr::test
