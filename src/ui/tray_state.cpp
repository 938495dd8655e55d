/*
 * Keeps the window's tray state in three fields that Enter, Leave, NewMail and Error change. Each
 * of these returns the icon for the window's tray host to show, or nullopt when the state rules it
 * out; NewMail, Error and Reshow leave the fields unchanged when not in the tray. The start and
 * minimise rules combine TrayChoice with inTray_.
 */
#include "ui/tray_state.h"

#include "ui/mail_schedule.h"

namespace fhr {

std::optional<TrayState::Icon> TrayState::Enter(bool usable) {
  if (inTray_ || !usable) return std::nullopt;
  inTray_ = true;
  iconIndex_ = kTrayIconIdle;
  newMailCount_ = 0;
  return Icon{kTrayIconIdle, ""};
}

bool TrayState::Leave() {
  if (!inTray_) return false;
  inTray_ = false;
  newMailCount_ = 0;
  return true;
}

std::optional<TrayState::Icon> TrayState::Reshow() const {
  if (!inTray_) return std::nullopt;
  // Shown again with the window's caption, as on entering.
  return Icon{iconIndex_, ""};
}

std::optional<TrayState::Icon> TrayState::NewMail() {
  if (!inTray_) return std::nullopt;
  // The count grows with each stored message until Enter or Leave resets it to zero; a third
  // message gives the tip NewMailTip(3).
  ++newMailCount_;
  iconIndex_ = kTrayIconNewMail;
  return Icon{kTrayIconNewMail, NewMailTip(newMailCount_)};
}

std::optional<TrayState::Icon> TrayState::Error() {
  if (!inTray_) return std::nullopt;
  iconIndex_ = kTrayIconError;
  return Icon{kTrayIconError, kFatalErrorTip};
}

bool TrayState::MinimizeGoesToTray(const TrayChoice& choice) const {
  return choice.usetray && !inTray_ && choice.usable;
}

bool TrayState::CloseOffersTray(const TrayChoice& choice) const {
  // Mail checking is required on top of the minimise rule, so with checkmail off a close is not
  // offered the tray.
  return choice.checkmail && MinimizeGoesToTray(choice);
}

TrayState::StartShow TrayState::AtStart(bool firstRun, bool startMinimized, const TrayChoice& choice) {
  // A new user is shown the window, whatever the command line asked.
  if (firstRun || !startMinimized) return StartShow::kNormal;
  // With a minimised start asked for, checkmail off gives kNormalWithNotice whatever the tray
  // offers; otherwise usetray with a usable tray gives kTray, else kMinimized.
  if (!choice.checkmail) return StartShow::kNormalWithNotice;
  return choice.usetray && choice.usable ? StartShow::kTray : StartShow::kMinimized;
}

}  // namespace fhr
