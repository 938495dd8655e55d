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
  if (inTray_) AddTrayIcon(trayIconIndex_);
}

bool TFHRMainWin::TrayUsable() const { return tray_ && tray_->Available(); }

void TFHRMainWin::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || !isMinimized()) return;
  if (!settings_->Flag("usetray") || inTray_ || !TrayUsable()) return;  // an ordinary minimise
  // Hidden after the state change has been handled, not inside it.
  QTimer::singleShot(0, this, &TFHRMainWin::MinimizeToTray);
}

void TFHRMainWin::ShowAtStart(bool startMinimized) {
  // A new user is shown the window, whatever the command line asked.
  if (firstRun_) startMinimized = false;
  if (startMinimized && !settings_->Flag("checkmail")) {
    MsgDialog(kMinimizedWithoutCheckMailText, MsgKind::Information, kMbOk);
    startMinimized = false;
  }
  if (!startMinimized) {
    show();
  } else if (settings_->Flag("usetray") && TrayUsable()) {
    MinimizeToTray();  // never shown: straight into the tray
  } else {
    showMinimized();
  }
}

void TFHRMainWin::MinimizeToTray() {
  if (inTray_ || !TrayUsable()) return;
  // Only hidden: a state change on the hidden window would ask the window
  // manager to map it again, and it would stand there unpainted. The way
  // back (showNormal) clears the minimised state.
  hide();
  AddTrayIcon(0);
  newMailCount_ = 0;
  inTray_ = true;
}

void TFHRMainWin::RestoreFromTray() {
  showNormal();
  raise();
  activateWindow();
  if (!inTray_) return;
  RemoveTrayIcon();
  inTray_ = false;
  newMailCount_ = 0;
}

void TFHRMainWin::AddTrayIcon(int index) {
  trayIconIndex_ = index;
  tray_->Show(TrayIcon(index), windowTitle());
}

void TFHRMainWin::SetTrayIcon(int index, const QString& tip) {
  trayIconIndex_ = index;
  tray_->Show(TrayIcon(index), tip);
}

void TFHRMainWin::RemoveTrayIcon() {
  tray_->Remove();
  newMailCount_ = 0;
}

}  // namespace fhr
