/*
 * Holds the main window's retrieval flags and hands them to the command gate as ModalSteps, while
 * the minute counting is left to MailCheckSchedule.
 */
#include "ui/mail_pass_state.h"

namespace fhr {

void MailPassState::BeginGetMail() {
  getMailAsking_ = true;
  errorPending_ = false;
}

void MailPassState::ErrorArrived(const std::string& passLog) {
  errorLines_.SetText(passLog);
  errorPending_ = true;
  // Resetting the counter makes each new error shake again from tick 1.
  shakeCounter_ = 0;
}

// Because of the pre-increment, the first call is tick 1. From the 21st call the text rests
// trimmed and ShakeDone turns true.
std::string MailPassState::NextShake(const std::string& shown) { return ShakenErrorText(shown, ++shakeCounter_); }

bool MailPassState::OpenError() {
  if (!errorPending_) return false;
  errorPending_ = false;
  return true;
}

bool MailPassState::StartTimerFired(ModalSteps steps) {
  // The count restarts whether or not the gate lets this pass start.
  schedule_.Restart();
  return MayStart(GatedCommand::kTimedCheck, steps);
}

MailPassState::TimerChange MailPassState::ForCheckMailSetting(bool checkmail, bool checkTimerActive) {
  if (checkmail && !checkTimerActive) return TimerChange::kStartStartTimer;
  if (!checkmail && checkTimerActive) return TimerChange::kStopCheckTimer;
  return TimerChange::kNone;
}

ModalSteps MailPassState::Steps() const {
  return ModalSteps().With(ModalStep::kGetMailAsking, getMailAsking_).With(ModalStep::kErrorPending, errorPending_);
}

}  // namespace fhr
