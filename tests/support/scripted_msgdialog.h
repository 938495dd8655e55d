#pragma once
// A message-box host for tests: installed for its lifetime, it records every
// box the code under test shows and answers from a script, so a test can say
// "answer Yes to the next question" and then check exactly what was asked.
// A box that finds the script empty takes its default button. Unless the
// test reads it back afterwards (boxes(), texts()) to check it, it was not
// expected: the running test fails when the host goes, naming the box.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/msgdialog.h"

namespace fhr::test {

class ScriptedMsgDialog : public MsgDialogHost {
 public:
  // Installs itself; the destructor puts the previous host back, and fails
  // the running test for every box that the script did not answer and the
  // test did not read back.
  ScriptedMsgDialog();
  ~ScriptedMsgDialog() override;
  ScriptedMsgDialog(const ScriptedMsgDialog&) = delete;
  ScriptedMsgDialog& operator=(const ScriptedMsgDialog&) = delete;

  // Queues the answer to the next unanswered box (kMrYes, kMrNo, ...). An
  // answer that is not one of that box's buttons fails the running test.
  void Answer(int result);
  // Queues a box that the user closes with its default button: for a test
  // whose subject is which button a box offers as the default.
  void TakeDefault();

  // Every box shown so far, in order. Reading them is checking them: the
  // boxes shown so far are no longer unexpected.
  const std::vector<MsgBox>& boxes() const;
  // The texts of those boxes, without the five blanks every box gets; read
  // as boxes() is.
  std::vector<std::string> texts() const;
  // Scripted answers that no box has used yet.
  std::size_t pending() const { return script_.size(); }

  int Show(const MsgBox& box) override;

 private:
  MsgDialogHost* previous_;
  std::deque<std::optional<int>> script_;  // nullopt: the box's default button
  std::vector<MsgBox> boxes_;
  std::vector<std::size_t> unscripted_;  // indexes into boxes_
  mutable std::size_t read_back_ = 0;    // boxes_ the test has read
};

}  // namespace fhr::test
