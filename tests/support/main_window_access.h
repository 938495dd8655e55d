#pragma once
// What the window tests read of the main window beyond its controls (which
// they find by object name): its rule objects, the state behind its boxes
// and panes, and its timers' handlers, which a test calls instead of
// waiting minutes for them.
#include <QList>
#include <QPointer>

#include <string>

#include "ui/widgets/mail_timers.h"
#include "ui/widgets/main_window.h"

namespace fhr::test {

class MainWindowAccess {
 public:
  static const MailPassState& Pass(const TFHRMainWin& window) { return window.mailTimers_->pass(); }
  static const TrayState& Tray(const TFHRMainWin& window) { return window.trayState_; }
  static TrayHost* TrayHostOf(const TFHRMainWin& window) { return window.tray_.get(); }
  // Neither the settings file nor the database existed when the window was
  // built, and a welcome was given to greet the user.
  static bool FirstRun(const TFHRMainWin& window) { return window.firstRun_; }
  static const std::string& AccountName(const TFHRMainWin& window) { return window.account_; }
  // The key of the message the Message pane shows.
  static const std::string& CurrentMessageKey(const TFHRMainWin& window) { return window.curmsgkey_; }
  static TPGPPassphraseCache* PassphraseCache(const TFHRMainWin& window) { return window.cache_.get(); }
  static const QList<QPointer<TMsgWin>>& MessageWindows(const TFHRMainWin& window) { return window.msgWins_; }
  static void FillAccountBox(TFHRMainWin& window) { window.FillNameBox(TFHRMainWin::NameBoxKind::kAccount); }

  static MailTimers& Timers(const TFHRMainWin& window) { return *window.mailTimers_; }
};

}  // namespace fhr::test
