// File > Secure mode: switching the database's secure mode on, changing its
// passphrase or switching it off, through the engine's secure-mode dialogs.
#include <QAction>

#include "core/msgdialog.h"
#include "storage/fhrdb.h"
#include "ui/widgets/main_window.h"

namespace fhr {

void TFHRMainWin::SecureModeCommand() {
  std::string notice;
  // The file takes its new form at once rather than at the close, so a
  // crash cannot leave a plain file behind a user who asked for secure mode;
  // the notice is told only once the save has succeeded (a failed save has
  // shown its reason, and the close tries again).
  if (db_ && db_->ToggleSecureMode(&notice) && db_->SaveDatabase() && !notice.empty()) {
    MsgDialog(notice, MsgKind::Information, kMbOk);
  }
  actions_->Action(ActionId::kSecureMode)->setChecked(db_ && db_->IsSecure());
}

}  // namespace fhr
