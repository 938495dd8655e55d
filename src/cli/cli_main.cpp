/*
 * Turns off core dumps, ignores broken pipes, then runs fhr-cli on the standard streams.
 */
#include <iostream>

#include "cli/cli.h"
#include "core/broken_pipes.h"
#include "core/process_hardening.h"

int main(int argc, char** argv) {
  fhr::DisableCoreDumps();
  fhr::IgnoreBrokenPipes();
  return fhr::cli::Run(argc, argv, std::cin, std::cout, std::cerr);
}
