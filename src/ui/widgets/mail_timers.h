#pragma once
// The main window's retrieval timers over its pass state: the start timer
// (the first unattended check, 3 s after start-up), the timed check's
// minute, and the shake of the error notice in status panel 1 (25 ms). The
// rules are MailPassState's; this part only runs the timers by them.
#include <QObject>

#include <functional>
#include <string>

#include "ui/command_gate.h"
#include "ui/mail_pass_state.h"

class QTimer;

namespace fhr {

class Settings;
class StatusPanels;

class MailTimers : public QObject {
  Q_OBJECT
 public:
  // `stepsUnderWay` tells what runs when a timer fires; `checkNow` starts
  // Get Mail unattended. `panels` shows the error notice.
  MailTimers(Settings& settings, StatusPanels* panels, std::function<ModalSteps()> stepsUnderWay,
             std::function<void()> checkNow, QObject* parent);

  MailPassState& pass() { return pass_; }
  const MailPassState& pass() const { return pass_; }

  // Starts the start timer when "checkmail" is on and the timed check is
  // not counting; stops the timed check when "checkmail" is off.
  void ApplyCheckMailSetting();
  // The start timer's shot: the timed check starts counting and a pass
  // starts now when the gate allows one.
  void StartTimerFired();
  // One minute of the timed check.
  void CheckMailMinute();
  bool StartTimerActive() const;
  bool CheckMailTimerActive() const;

  // A pass reported an error: the notice shows and shakes.
  void ErrorArrived(const std::string& passLog);
  // The user pressed the notice: true when an error was waiting, whose
  // notice is gone now.
  bool OpenError();

 private:
  void Shake();

  Settings& settings_;
  StatusPanels* panels_;
  std::function<ModalSteps()> stepsUnderWay_;
  std::function<void()> checkNow_;
  MailPassState pass_;
  QTimer* startTimer_;
  QTimer* checkMailTimer_;
  QTimer* shakeTimer_;
};

}  // namespace fhr
