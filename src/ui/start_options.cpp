#include "ui/start_options.h"

#include "core/text_helpers.h"

namespace fhr {

bool StartMinimizedRequested(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (AsciiLowered(arg).starts_with("-minimize")) return true;
  }
  return false;
}

}  // namespace fhr
