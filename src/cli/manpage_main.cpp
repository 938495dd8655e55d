// Build-time tool: writes the manual page fhr-cli(1) to standard output,
// from the same tables as fhr-cli --help.
#include <iostream>

#include "cli/help_text.h"

int main() {
  fhr::cli::WriteManPage(std::cout);
  return std::cout.good() ? 0 : 1;
}
