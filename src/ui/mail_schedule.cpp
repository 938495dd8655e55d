/*
 * Counts the timed check's minutes against the command gate and builds the texts of status panel
 * 1's shake and the tray tip.
 */
#include "ui/mail_schedule.h"

#include "core/text_helpers.h"

namespace fhr {

MailCheckSchedule::Tick MailCheckSchedule::OnMinute(bool checkmail, int minutesBetween, ModalSteps steps) {
  if (!checkmail) return Tick::kStop;
  // The count stops at minutesBetween, so a check the gate blocks stays due without the counter
  // growing. With 5, the fifth minute gives kCheckNow.
  if (minutes_ < minutesBetween) ++minutes_;
  if (minutes_ < minutesBetween || !MayStart(GatedCommand::kTimedCheck, steps)) return Tick::kWait;
  minutes_ = 0;
  return Tick::kCheckNow;
}

std::string ShakenErrorText(const std::string& shown, int counter) {
  const std::string trimmed = std::string(Trim(shown, " "));
  if (counter > kShakeTicks) return trimmed;
  // Alternating sides: leading blanks become trailing ones, and back again on the next tick.
  return !shown.empty() && shown.front() == ' ' ? trimmed + "  " : "  " + trimmed;
}

std::string NewMailTip(int count) {
  return "You have " + std::to_string(count) + " new " + (count == 1 ? "email" : "emails");
}

}  // namespace fhr
