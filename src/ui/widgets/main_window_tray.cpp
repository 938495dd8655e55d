// The main window in the notification area: minimising into it when the
// user wants that and the desktop has one, its icon and tips, its menu, and
// the way back.
#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QTimer>

#include "core/msgdialog.h"
#include "core/settings.h"
#include "ui/start_options.h"
#include "ui/widgets/main_window.h"
#include "ui/widgets/painted_icons.h"
#include "ui/widgets/tray_host.h"

namespace fhr {

void TFHRMainWin::ReplaceTrayHost(std::unique_ptr<TrayHost> host) {
  if (tray_ && tray_->Shown()) tray_->Remove();
  tray_ = std::move(host);
  tray_->SetMenu(actions_->Menu(MenuId::kTray));
  connect(tray_.get(), &TrayHost::restoreRequested, this, &TFHRMainWin::RestoreFromTray);
  ShowTrayIcon(trayState_.Reshow());
}

TrayChoice TFHRMainWin::CurrentTrayChoice() const {
  return {settings_->Flag("usetray"), settings_->Flag("checkmail"), tray_ && tray_->Available()};
}

void TFHRMainWin::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || !isMinimized()) return;
  if (!trayState_.MinimizeGoesToTray(CurrentTrayChoice())) return;  // an ordinary minimise
  // Hidden after the state change has been handled, not inside it.
  QTimer::singleShot(0, this, &TFHRMainWin::MinimizeToTray);
}

void TFHRMainWin::ShowAtStart(bool startMinimized) {
  switch (TrayState::AtStart(firstRun_, startMinimized, CurrentTrayChoice())) {
    case TrayState::StartShow::kNormalWithNotice:
      MsgDialog(kMinimizedWithoutCheckMailText, MsgKind::Information, kMbOk);
      show();
      break;
    case TrayState::StartShow::kNormal:
      show();
      break;
    case TrayState::StartShow::kTray:
      MinimizeToTray();  // never shown: straight into the tray
      break;
    case TrayState::StartShow::kMinimized:
      showMinimized();
      break;
  }
}

void TFHRMainWin::MinimizeToTray() {
  const std::optional<TrayState::Icon> icon = trayState_.Enter(CurrentTrayChoice().usable);
  if (!icon) return;
  // Only hidden: a state change on the hidden window would ask the window
  // manager to map it again, and it would stand there unpainted. The way
  // back (showNormal) clears the minimised state.
  hide();
  ShowTrayIcon(icon);
}

void TFHRMainWin::RestoreFromTray() {
  showNormal();
  raise();
  activateWindow();
  if (trayState_.Leave()) tray_->Remove();
}

void TFHRMainWin::ShowTrayIcon(const std::optional<TrayState::Icon>& icon) {
  if (!icon) return;
  tray_->Show(TrayIcon(icon->index), icon->tip.empty() ? windowTitle() : QString::fromStdString(icon->tip));
}

}  // namespace fhr
