#include <iostream>

#include "cli/cli.h"
#include "core/process_hardening.h"

int main(int argc, char** argv) {
  fhr::DisableCoreDumps();
  return fhr::cli::Run(argc, argv, std::cin, std::cout, std::cerr);
}
