// File > Secure mode: switching the database's secure mode on, changing its
// passphrase or switching it off, through the engine's secure-mode dialogs.
#include <QAction>

#include "core/msgdialog.h"
#include "storage/fhrdb.h"
#include "ui/secure_mode_switch.h"
#include "ui/widgets/main_window.h"

namespace fhr {

void TFHRMainWin::SecureModeCommand() {
  if (!MayStart(GatedCommand::kSecureMode, StepsUnderWay())) return;
  if (db_) {
    const std::string notice = SwitchSecureModeAndSave(
        {[this](std::string* told) { return db_->ToggleSecureMode(told); }, [this] { return db_->SaveDatabase(); }});
    if (!notice.empty()) MsgDialog(notice, MsgKind::Information, kMbOk);
  }
  actions_->Action(ActionId::kSecureMode)->setChecked(db_ && db_->IsSecure());
}

}  // namespace fhr
