#pragma once
// fhr-cli's help, written from one set of tables (the global options here,
// the commands in commands.cpp) both as `fhr-cli --help` and as the manual
// page fhr-cli(1), so the two can never tell different stories.
#include <iosfwd>
#include <vector>

namespace fhr::cli {

struct OptionHelp {
  const char* names;    // "--data-dir DIR"
  const char* summary;  // a "\n" marks where --help breaks the line
};

// The options fhr-cli takes before its command, in the order they are listed.
const std::vector<OptionHelp>& GlobalOptions();

// `fhr-cli --help`.
void PrintHelp(std::ostream& out);

// The manual page fhr-cli(1) in roff (man macros).
void WriteManPage(std::ostream& out);

}  // namespace fhr::cli
