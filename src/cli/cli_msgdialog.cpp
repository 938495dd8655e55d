/*
 * Answers a message box on standard error. A one-button box returns its button; --yes picks the
 * first button and --no the box's refusal. Input that is not a terminal refuses, and otherwise the
 * user is asked until an answer matches a button.
 */
#include "cli/cli_msgdialog.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <string>

#include "core/text_helpers.h"

namespace fhr::cli {
namespace {

bool Has(const MsgBox& box, int result) {
  return std::find(box.buttons.begin(), box.buttons.end(), result) != box.buttons.end();
}

// The answer meaning "no" in this box: No where there is one, else Cancel.
int Refusal(const MsgBox& box) { return Has(box, kMrNo) ? kMrNo : kMrCancel; }

}  // namespace

int CliMsgDialogHost::Show(const MsgBox& box) {
  err_ << box.caption << ": " << TrimEnd(box.text, kBlanksAndControls) << "\n";
  if (box.buttons.size() == 1) return box.buttons.front();
  if (yes_) return *yes_ ? box.buttons.front() : Refusal(box);
  if (!interactive_) {
    err_ << "fhr-cli: this needs an answer; run on a terminal or give --yes or --no\n";
    return Refusal(box);
  }
  for (;;) {
    err_ << "[";
    for (size_t i = 0; i < box.buttons.size(); ++i) err_ << (i ? "/" : "") << MsgButtonName(box.buttons[i]);
    err_ << "]? " << std::flush;
    std::string line;
    // End of input counts as a refusal, so a closed stdin cannot keep the loop asking.
    if (!std::getline(in_, line)) return Refusal(box);
    for (int button : box.buttons) {
      std::string name = MsgButtonName(button);
      const std::string_view answer = TrimEnd(line, kBlanksAndControls);
      // Buttons are tried in order, and an answer matches when it is a case-blind prefix of a
      // button's name; when nothing matches, the question is asked again.
      if (!answer.empty() && StartsWithIgnoringCase(name, answer)) {
        return button;
      }
    }
  }
}

}  // namespace fhr::cli
