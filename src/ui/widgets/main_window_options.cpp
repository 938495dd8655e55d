// The Options dialog from the main window, and the settings applied again
// once it has saved a change.
#include <QAction>
#include <QLabel>
#include <QToolBar>

#include "core/settings.h"
#include "core/widgets/name_box.h"
#include "gnupg/pgpcache.h"
#include "ui/widgets/mail_timers.h"
#include "ui/widgets/main_window.h"
#include "ui/widgets/options_dlg.h"

namespace fhr {

void TFHRMainWin::OpenOptions() {
  if (!MayStart(GatedCommand::kManager, StepsUnderWay()) || !ShowOptions(this, *settings_, cache_.get())) return;
  ApplyOptions();
}

void TFHRMainWin::ApplyOptions() {
  if (cache_) cache_->SetMinutes(settings_->Int("cachemins"));
  // A tool bar shows a widget through its action: hiding the widget alone
  // would leave its room.
  auto* bar = static_cast<QToolBar*>(toolBar_);
  const bool showAccount = !settings_->Flag("hideacctsel");
  const bool showProxy = !settings_->Flag("hideprxysel");
  for (QAction* action : bar->actions()) {
    const QWidget* widget = bar->widgetForAction(action);
    if (widget == label2_ || widget == serverBox_) action->setVisible(showAccount);
    if (widget == label1_ || widget == proxyBox_) action->setVisible(showProxy);
  }
  ApplyFonts();
  UpdateCaption();
  mailTimers_->ApplyCheckMailSetting();
}

}  // namespace fhr
