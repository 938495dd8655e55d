/*
 * Builds the notice shown once a hand-off's text is on a clipboard that may be cleared later.
 */
#include "handoff/clipboard.h"

namespace fhr {

std::string ClipboardHandOffNotice(int clearSeconds) {
  std::string text = "The message is on the clipboard. Paste it into your mail program";
  if (clearSeconds <= 0) return text + ".";
  // 30 gives "...cleared in 30 seconds." and 1 gives "1 second."; 0 or below ends at the first
  // period.
  return text + "; the clipboard will be cleared in " + std::to_string(clearSeconds) +
         (clearSeconds == 1 ? " second." : " seconds.");
}

}  // namespace fhr
