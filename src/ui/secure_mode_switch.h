#pragma once
// File > Secure mode from the desktop, without widgets: the switch (secure
// mode on, a new passphrase, or off, through the installed passphrase
// dialogs) and the save that gives the file its new form at once.
#include <functional>
#include <string>

namespace fhr {

// The database's side of the switch.
struct SecureModeSteps {
  // Asks and switches; false when nothing changed. Fills the notice to
  // tell the user, if any.
  std::function<bool(std::string* notice)> toggle;
  // Saves the database in its new form; false when the save failed (it has
  // said why).
  std::function<bool()> save;
};

// Switches and saves at once, so a crash cannot leave a plain file behind a
// user who asked for secure mode. Returns the notice to show: only once the
// save has succeeded (a failed save has shown its reason, and the close
// tries again), and empty when there is none.
std::string SwitchSecureModeAndSave(const SecureModeSteps& steps);

}  // namespace fhr
