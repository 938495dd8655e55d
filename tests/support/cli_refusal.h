#pragma once
// One row of a table of command lines that fhr-cli must refuse: the
// arguments, the exit status, what standard error says (all of it, its start
// or a part, as the table's check decides) and what standard input holds.
#include <string>
#include <vector>

namespace fhr::test {

struct CliRefusal {
  std::vector<std::string> args;
  int status;
  std::string err;
  std::string input = "";
};

}  // namespace fhr::test
