/*
 * Records message boxes and answers them from a queue. With the queue empty, Show notes the box's
 * index as unscripted and returns the default button. Reading boxes() or texts() moves read_back_
 * to the current count. The destructor, after restoring the previous host, reports only the
 * unscripted boxes at or past that mark.
 */
#include "support/scripted_msgdialog.h"

#include <algorithm>

#include "support/test_failure.h"

namespace fhr::test {
namespace {

std::string WithoutBoxPadding(const std::string& text) {
  // Strips exactly five trailing blanks when present, so "Saved.     " becomes "Saved."; text with
  // fewer blanks is returned as it is.
  return text.ends_with("     ") ? text.substr(0, text.size() - 5) : text;
}

std::string Described(const MsgBox& box) { return "[" + box.caption + "] \"" + WithoutBoxPadding(box.text) + "\""; }

}  // namespace

ScriptedMsgDialog::ScriptedMsgDialog() : previous_(InstallMsgDialogHost(this)) {}

ScriptedMsgDialog::~ScriptedMsgDialog() {
  InstallMsgDialogHost(previous_);
  std::vector<const MsgBox*> unexpected;
  for (const std::size_t index : unscripted_) {
    // Say boxes 0 and 2 were unscripted and the test read back after two boxes, so read_back_ is
    // 2: only box 2 is reported.
    if (index >= read_back_) unexpected.push_back(&boxes_[index]);
  }
  if (unexpected.empty()) return;
  std::string message = std::to_string(unexpected.size()) +
                        " message box(es) shown that the test did not script nor read back:";
  for (const MsgBox* box : unexpected) message += "\n  " + Described(*box);
  FailRunningTest(message);
}

void ScriptedMsgDialog::Answer(int result) { script_.push_back(result); }

void ScriptedMsgDialog::TakeDefault() { script_.push_back(std::nullopt); }

const std::vector<MsgBox>& ScriptedMsgDialog::boxes() const {
  read_back_ = boxes_.size();
  return boxes_;
}

std::vector<std::string> ScriptedMsgDialog::texts() const {
  read_back_ = boxes_.size();
  std::vector<std::string> result;
  for (const MsgBox& box : boxes_) result.push_back(WithoutBoxPadding(box.text));
  return result;
}

int ScriptedMsgDialog::Show(const MsgBox& box) {
  boxes_.push_back(box);
  if (script_.empty()) {
    unscripted_.push_back(boxes_.size() - 1);
    return box.default_button;
  }
  const std::optional<int> answer = script_.front();
  script_.pop_front();
  // A queued TakeDefault entry returns the default button without the button check.
  if (!answer) return box.default_button;
  if (std::find(box.buttons.begin(), box.buttons.end(), *answer) == box.buttons.end()) {
    FailRunningTest(std::string("scripted answer ") + MsgButtonName(*answer) + " is not a button of the box " +
                    Described(box));
  }
  return *answer;
}

}  // namespace fhr::test
