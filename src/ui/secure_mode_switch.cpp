/*
 * Saves only after a successful toggle; either step failing yields an empty notice.
 */
#include "ui/secure_mode_switch.h"

namespace fhr {

std::string SwitchSecureModeAndSave(const SecureModeSteps& steps) {
  std::string notice;
  if (!steps.toggle(&notice) || !steps.save()) return {};
  return notice;
}

}  // namespace fhr
