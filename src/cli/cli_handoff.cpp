/*
 * Prints clipboard text with each CR LF reduced to LF, and sends only non-blank status texts to
 * standard error.
 */
#include "cli/cli_handoff.h"

#include <ostream>

namespace fhr::cli {

void StdoutClipboard::PutText(const std::string& text, ClipboardUse) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out_ << text[i];
  }
  out_.flush();
}

ShowHandOffStatus StatusOnStderr(Context& ctx) {
  return [&ctx](const std::string& text) {
    if (text.find_first_not_of(' ') != std::string::npos) ctx.err << text << '\n';
  };
}

}  // namespace fhr::cli
