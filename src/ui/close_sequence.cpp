/*
 * Holds the close state between calls: MayCloseNow records whether a close must wait, the refusal
 * handlers then decide whether the program quits, and PackAtSave hands out a pending pack once.
 */
#include "ui/close_sequence.h"

namespace fhr {

bool CloseSequence::MayCloseNow(ModalSteps steps) {
  closeWhenIdle_ = !MayStart(GatedCommand::kCloseMainWindow, steps);
  return !closeWhenIdle_;
}

void CloseSequence::CloseWithoutQuestionsRefused(bool askedBefore) {
  if (closeWhenIdle_) {
    quitWhenClosed_ = true;
  } else {
    asking_ = askedBefore;
  }
}

void CloseSequence::ExitRefused() {
  if (closeWhenIdle_) quitWhenClosed_ = true;
}

bool CloseSequence::PackAtSave(bool passRunning) {
  if (!needsPacking_ || passRunning) return false;
  needsPacking_ = false;
  return true;
}

}  // namespace fhr
