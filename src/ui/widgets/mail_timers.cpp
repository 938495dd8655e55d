/*
 * Runs three Qt timers for unattended mail checks and the error notice, leaving every decision to
 * the MailPassState held in pass_. ApplyCheckMailSetting arms the single-shot start timer, and its
 * shot starts the minute timer. On each minute the pass state answers stop, wait or check now, and
 * check now calls checkNow_. ErrorArrived shows the notice in panel 1 and starts the 25 ms shake
 * timer until the pass state reports the shake done; OpenError clears both.
 */
#include "ui/widgets/mail_timers.h"

#include <QTimer>

#include "core/settings.h"
#include "ui/widgets/status_panels.h"

namespace fhr {

// The three timers are children of this object, so Qt deletes them with it; none is started here.
MailTimers::MailTimers(Settings& settings, StatusPanels* panels, std::function<ModalSteps()> stepsUnderWay,
                       std::function<void()> checkNow, QObject* parent)
    : QObject(parent),
      settings_(settings),
      panels_(panels),
      stepsUnderWay_(std::move(stepsUnderWay)),
      checkNow_(std::move(checkNow)),
      startTimer_(new QTimer(this)),
      checkMailTimer_(new QTimer(this)),
      shakeTimer_(new QTimer(this)) {
  startTimer_->setObjectName("StartTimer");
  startTimer_->setSingleShot(true);
  startTimer_->setInterval(3000);
  checkMailTimer_->setObjectName("CheckMailTimer");
  checkMailTimer_->setInterval(60000);
  shakeTimer_->setObjectName("ShakeTimer");
  shakeTimer_->setInterval(25);
  connect(startTimer_, &QTimer::timeout, this, &MailTimers::StartTimerFired);
  connect(checkMailTimer_, &QTimer::timeout, this, &MailTimers::CheckMailMinute);
  connect(shakeTimer_, &QTimer::timeout, this, &MailTimers::Shake);
}

void MailTimers::ApplyCheckMailSetting() {
  switch (MailPassState::ForCheckMailSetting(settings_.Flag("checkmail"), checkMailTimer_->isActive())) {
    case MailPassState::TimerChange::kStartStartTimer:
      startTimer_->start();
      break;
    case MailPassState::TimerChange::kStopCheckTimer:
      checkMailTimer_->stop();
      break;
    case MailPassState::TimerChange::kNone:
      break;
  }
}

void MailTimers::StartTimerFired() {
  startTimer_->stop();
  // The minute timer starts counting even when the gate refuses the immediate pass.
  checkMailTimer_->start();
  if (pass_.StartTimerFired(stepsUnderWay_())) checkNow_();
}

void MailTimers::CheckMailMinute() {
  // The flag and the minute count are read again on every tick, so a changed setting applies from
  // the next minute without restarting the timer.
  switch (pass_.CheckMinute(settings_.Flag("checkmail"), settings_.Int("checkmailmins"), stepsUnderWay_())) {
    case MailCheckSchedule::Tick::kStop:
      checkMailTimer_->stop();
      break;
    case MailCheckSchedule::Tick::kWait:
      break;
    case MailCheckSchedule::Tick::kCheckNow:
      checkNow_();
      break;
  }
}

bool MailTimers::StartTimerActive() const { return startTimer_->isActive(); }

bool MailTimers::CheckMailTimerActive() const { return checkMailTimer_->isActive(); }

void MailTimers::ErrorArrived(const std::string& passLog) {
  pass_.ErrorArrived(passLog);
  panels_->SetPanelText(1, kErrorNotice);
  shakeTimer_->start();
}

bool MailTimers::OpenError() {
  // With no error waiting, the panel text and the shake timer are left untouched.
  if (!pass_.OpenError()) return false;
  panels_->SetPanelText(1, "");
  shakeTimer_->stop();
  return true;
}

void MailTimers::Shake() {
  // Each tick passes the panel's current text to NextShake and shows what it returns.
  panels_->SetPanelText(1, QString::fromStdString(pass_.NextShake(panels_->PanelText(1).toStdString())));
  if (pass_.ShakeDone()) shakeTimer_->stop();
}

}  // namespace fhr
