#pragma once
// The hand-off as the command line does it: the clipboard is standard
// output, and the hand-off's progress goes to standard error.
#include <iosfwd>

#include "cli/command.h"
#include "handoff/clipboard.h"
#include "handoff/companion.h"

namespace fhr::cli {

// Prints the text it is given, its CR LF line ends as the terminal's.
class StdoutClipboard : public ClipboardHost {
 public:
  explicit StdoutClipboard(std::ostream& out) : out_(out) {}
  void PutText(const std::string& text, ClipboardUse use) override;
  // The text is printed in front of the user: nothing to tell.
  std::string HandOffNotice() const override { return {}; }

 private:
  std::ostream& out_;
};

// The hand-off's progress texts on standard error, blank ones left out.
ShowHandOffStatus StatusOnStderr(Context& ctx);

}  // namespace fhr::cli
