/*
 * Reads the desktop program's arguments, both for a minimised start and for a help or version text
 * printed instead of starting.
 */
#include "ui/start_options.h"

#include "core/text_helpers.h"
#include "core/version.h"

namespace fhr {

bool StartMinimizedRequested(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    // A prefix match after lowering, so "-Minimized" and "-minimizeX" both count.
    if (AsciiLowered(arg).starts_with("-minimize")) return true;
  }
  return false;
}

std::optional<std::string> CommandLineAnswer(const std::vector<std::string>& args) {
  // Arguments are scanned in order and the first help or version flag decides; "-minimized" and
  // unknown arguments are passed over.
  for (const std::string& arg : args) {
    if (arg == "-h" || arg == "--help") {
      return "usage: fhr [-minimized]\n"
             "The desktop reader for pseudonymous (nym) mail; fhr-cli is its command line.\n"
             "\n"
             "  -minimized     start in the notification area, or minimised\n"
             "  -h, --help     show this help and exit\n"
             "  -V, --version  show the version and exit\n";
    }
    if (arg == "-V" || arg == "--version") return "fhr " + std::string(kVersion) + " (" + ProgramTitle() + ")\n";
  }
  return std::nullopt;
}

}  // namespace fhr
