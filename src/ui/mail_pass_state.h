#pragma once
// The main window's retrieval state that has rules, without widgets: Get
// Mail under way with its questions and whether a timer started it, the
// retrieval error waiting to be opened with its shaking notice, and the
// timed check's minutes. The window keeps the timers and the status bar and
// asks here what to do with them.
#include <string>

#include "core/stringlist.h"
#include "ui/command_gate.h"
#include "ui/mail_schedule.h"

namespace fhr {

class MailPassState {
 public:
  // Get Mail begins: its questions are under way, and an error still
  // unopened is dropped, since the new pass reports on its own.
  void BeginGetMail();
  // Get Mail has started its pass, or stopped before one.
  void EndGetMail() { getMailAsking_ = false; }
  bool GetMailAsking() const { return getMailAsking_; }
  // A timer rather than the user is running Get Mail: nobody may be there
  // to answer a question about the server's certificate.
  void SetTimed(bool timed) { timed_ = timed; }
  bool Timed() const { return timed_; }

  // A pass reported an error (its pass log): the error waits to be opened
  // and its notice starts shaking.
  void ErrorArrived(const std::string& passLog);
  bool ErrorPending() const { return errorPending_; }
  const StringList& ErrorLines() const { return errorLines_; }
  // One tick of the shake: the text status panel 1 shows next after `shown`.
  std::string NextShake(const std::string& shown);
  // The shake has come to rest and its timer can stop.
  bool ShakeDone() const { return shakeCounter_ > kShakeTicks; }
  // The user opened the error (status panel 1): true when one was waiting,
  // which is no longer pending afterwards.
  bool OpenError();
  // The window went into the tray: the error is no longer waiting there.
  void DropError() { errorPending_ = false; }

  // The start timer fired: the timed check counts from now, and a pass
  // starts at once when the gate lets one start while `steps` are under way.
  bool StartTimerFired(ModalSteps steps);
  // One minute of the timed check (see MailCheckSchedule::OnMinute).
  MailCheckSchedule::Tick CheckMinute(bool checkmail, int minutesBetween, ModalSteps steps) {
    return schedule_.OnMinute(checkmail, minutesBetween, steps);
  }
  // What the "checkmail" setting does to the timers when it is applied:
  // on, with the timed check not counting, the start timer starts; off, a
  // counting timed check stops.
  enum class TimerChange { kNone, kStartStartTimer, kStopCheckTimer };
  static TimerChange ForCheckMailSetting(bool checkmail, bool checkTimerActive);

  // Get Mail's questions and a pending error, as steps for the gate.
  ModalSteps Steps() const;

 private:
  bool getMailAsking_ = false;
  bool timed_ = false;
  bool errorPending_ = false;
  StringList errorLines_;
  int shakeCounter_ = 0;
  MailCheckSchedule schedule_;
};

}  // namespace fhr
