// The main window's side of retrieval: Get Mail, Check, Catch up and
// Cancel, the reactions to the worker's messages, the error notice and the
// unattended checks.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include "core/dont_show_again.h"
#include "core/msgdialog.h"
#include "core/pacing.h"
#include "core/settings.h"
#include "core/widgets/display_text.h"
#include "core/widgets/name_box.h"
#include "gnupg/gpg_conf.h"
#include "gnupg/gpg_setup.h"
#include "gnupg/widgets/keyring_dlg.h"
#include "retrieval/retrieval_job.h"
#include "retrieval/retrieval_results.h"
#include "retrieval/widgets/article_count_dlg.h"
#include "retrieval/widgets/nntp_err_dlg.h"
#include "storage/db_packer.h"
#include "storage/fhrdb.h"
#include "nntp/name_boxes.h"
#include "ui/widgets/main_window.h"
#include "ui/widgets/message_list_model.h"
#include "ui/widgets/painted_icons.h"
#include "ui/widgets/retrieval_runner.h"
#include "ui/widgets/status_panels.h"
#include "ui/widgets/tray_host.h"

namespace fhr {
namespace {

constexpr const char* kGetCaption = " Get Mail  ";
constexpr const char* kCheckCaption = " Chk Mail  ";
constexpr const char* kCancelCaption = " Cancel  ";

constexpr const char* kCheckNotice =
    "NOTICE: When you tick this box, you'll find the 'Get Mail' button caption changes to 'Chk Mail'. In this mode "
    "FHR will only download message subjects and check to see if any are yours. The messages waiting will be "
    "reported. It will still be necessary to download all messages to get those belonging to you.\n\nIMPORTANT: If "
    "you use this feature, don't be tempted to 'catch up' the newsgroup when you don't have mail. Its a bad idea. "
    "Your goal should be to download every message posted to a.a.m.";

constexpr const char* kCatchUpQuestion =
    "Catching up the newsgroup skips over all messages from the last   \ntime you downloaded mail to the current last "
    "article on the   \nserver. It's a convenience you can use on occassion, but don't   \nover-do it. Your goal is "
    "to download every message from a.a.m.   \n\nCatch up the newsgroup now?";

void SetItalic(QPushButton* button, bool italic) {
  QFont font = button->font();
  font.setItalic(italic);
  button->setFont(font);
}

}  // namespace

bool TFHRMainWin::RetrievalRunning() const { return runner_ && runner_->Running(); }

int TFHRMainWin::CurrentPass() const { return runner_ ? runner_->CurrentPass() : 0; }

PassGate TFHRMainWin::CurrentGate() const {
  PassGate gate;
  gate.running = RetrievalRunning();
  gate.modalOpen = QApplication::activeModalWidget() != nullptr;
  gate.errorPending = errorPending_;
  gate.getMailBusy = getMailBusy_;
  return gate;
}

bool TFHRMainWin::HasActiveSubjectLine() {
  StringList stored;
  if (!db_->ReadSubjects(stored)) return false;
  return !ActiveSubjectLines(stored).empty();
}

void TFHRMainWin::GetMailCommand() {
  // While a pass runs the button cancels it only when it says so; a
  // catch-up keeps " Get Mail  " or, after Check was ticked, " Chk Mail  ".
  if (RetrievalRunning() && getBtn_->text() != kCancelCaption) return;
  // The steps below show boxes and wait: a second click, a timer or the
  // menu meanwhile must not start a second pass.
  if (getMailBusy_) return;
  getMailBusy_ = true;
  errorPending_ = false;
  getBtn_->setEnabled(false);
  subjects_->setEnabled(false);
  if (getBtn_->text() == kCancelCaption) {
    CancelPass();
    getMailBusy_ = false;
    return;
  }
  const auto stop = [this] {
    EnableMailControls(true);
    getMailBusy_ = false;
  };
  if (!KeyringsConfigured(paths_.gnupgHome)) {
    MsgDialog("You need to tell me where your PGP Keyrings are located!   \nI'll open the dialog for you.",
              MsgKind::Information, kMbOk);
    if (!EditKeyrings(paths_, *settings_, this)) return stop();
    WaitProcessing(300);
  }
  if (account_ == kNoneName) {
    MsgDialog("You don't have a NEWS account selected!   \nI'll open the dialog for you.", MsgKind::Information,
              kMbOk);
    if (!OpenAccountManager()) return stop();
    if (account_ == kNoneName) {
      MsgDialog("You still don't have a NEWS account selected!   \nChoose one in the Account box, then Get Mail again.",
                MsgKind::Information, kMbOk);
      return stop();
    }
    WaitProcessing(300);
  }
  if (!HasActiveSubjectLine()) {
    MsgDialog("You don't have any DIZ subject lines defined!   \nI'll open the dialog for you.",
              MsgKind::Information, kMbOk);
    OpenSubjectsManager();
    WaitProcessing(300);
    // A get pass without a subject line would move the account past every
    // article unread, so nothing starts until a subject line is active.
    if (!HasActiveSubjectLine()) return stop();
  }
  WaitProcessing(300);
  SetItalic(getBtn_, false);
  getBtn_->setText(kCancelCaption);
  getBtn_->setEnabled(true);
  for (QWidget* w : {static_cast<QWidget*>(serverBox_), static_cast<QWidget*>(proxyBox_),
                     static_cast<QWidget*>(label1_), static_cast<QWidget*>(label2_)}) {
    w->setEnabled(false);
  }
  status_->clear();
  SetAvailable(copyMsgBtn_, false);
  StartPass(subjects_->isChecked() ? RetrievalMode::kCheck : RetrievalMode::kGet);
  getMailBusy_ = false;
}

void TFHRMainWin::CancelPass() {
  const int pass = CurrentPass();
  if (pass != 0) {
    runner_->Cancel();
    SetItalic(getBtn_, true);
    getBtn_->setText(kGetCaption);
    // The cancel interrupts the worker at once; its last messages arrive
    // during the wait. One that has not ended by then is given up without
    // waiting for it.
    WaitProcessing(500);
    ReleasePass(pass);
  }
  SetItalic(getBtn_, true);
  getBtn_->setText(subjects_->isChecked() ? kCheckCaption : kGetCaption);
  EnableMailControls(true);
}

void TFHRMainWin::ReleasePass(int pass) {
  if (pass == 0 || pass != CurrentPass()) return;
  runner_->Release(pass);
  results_.reset();
  ApplyPaneRules();
}

void TFHRMainWin::CatchUpCommand() {
  if (RetrievalRunning() || getMailBusy_ || account_ == kNoneName) return;
  if (MsgDialog(kCatchUpQuestion, MsgKind::Confirmation, kMbOkCancel) != kMrOk) return;
  if (RetrievalRunning() || getMailBusy_) return;  // a timer started one while the question was open
  status_->clear();
  StartPass(RetrievalMode::kCatchUp);
  subjects_->setChecked(false);
}

void TFHRMainWin::StartPass(RetrievalMode mode) {
  // The running pass keeps its results: they store its articles and move
  // its account's last article.
  if (RetrievalRunning()) return;
  RetrievalJob job = MakeRetrievalJob(*db_, *settings_, paths_.IniFileName(), paths_.dataDir, account_, mode);
  // Nobody may be at the screen during a timed pass: a certificate it would
  // have to ask about is refused instead, and the error tells what to do.
  job.can_confirm_certificate = !timedPass_;
  job.can_accept_changed_certificate = !timedPass_;
  results_ = std::make_unique<RetrievalResults>(account_, GnuPGNymLookup(GpgSetupFor(paths_)),
                                                settings_->Int("loglines"));
  if (runner_->Start(std::move(job)) == 0) results_.reset();
}

void TFHRMainWin::OnSubjectsToggled(bool on) {
  if (!RetrievalRunning() || getBtn_->text() != kCancelCaption) {
    getBtn_->setText(on ? kCheckCaption : kGetCaption);
  }
  if (on) ShowDontShowAgain(*settings_, {"chkmail", "Checking Mail", kCheckNotice, false, 0, 300});
}

void TFHRMainWin::OnWorkerMessage(int pass, WorkerMessage& message) {
  if (pass != CurrentPass() || !results_) return;
  // Results go to the database the window has now.
  const std::string key = results_->Apply(*db_, message);
  std::visit(Overloaded{
                 [&](const worker::StatusText& status) { ShowStatusText(status.text); },
                 [&](const worker::NewArticle&) {
                   if (!key.empty()) AddNewMessageRow(key);
                   if (!results_->skipped_line().empty()) {
                     status_->appendPlainText(DisplayText(results_->skipped_line()));
                   }
                   ShowMessageCount(static_cast<int>(mail().size()));
                   if (inTray_ && !key.empty()) {
                     ++newMailCount_;
                     SetTrayIcon(1, QString::fromStdString(NewMailTip(newMailCount_)));
                   }
                 },
                 [&](const worker::RunFinished&) { OnRunFinished(); },
                 [&](const worker::Progress& progress) {
                   if (!errorPending_) statusBar_->SetPanelText(1, DisplayText(progress.text));
                   statusBar_->SetProgress(progress.percent);
                 },
                 [&](const worker::Error& error) { OnWorkerError(error.pass_log); },
                 [&](const worker::StatusLine& status) {
                   if (status.clear) {
                     status_->clear();
                   } else {
                     status_->appendPlainText(DisplayText(status.line));
                   }
                 },
                 [&](const worker::MessageRequest& request) {
                   const int answer = MsgDialog(request.text, request.kind, request.buttons);
                   if (request.reply) request.reply->Answer(answer);
                 },
                 [&](const worker::ArticleCountQuestion& question) {
                   const long long answer = AskArticleCount(this, question.available);
                   if (question.reply) question.reply->Answer(answer);
                 },
                 [&](const worker::SaveRequest& save) {
                   // A save while the pass runs keeps its mail and its last
                   // article safe from a kill in either mode; the one at its
                   // end is the Save database command.
                   if (save.last_article && !db_->IsSecure()) {
                     db_->SaveDatabase();
                   } else {
                     SaveDatabaseCommand();
                   }
                 },
                 [&](const worker::CertificateQuestion& question) {
                   MsgBox box =
                       MakeMsgBox(question.text, question.changed ? MsgKind::Warning : MsgKind::Confirmation, kMbYesNo);
                   // Enter on a changed certificate must not trust it.
                   if (question.changed) box.default_button = kMrNo;
                   const int answer = ShowMsgBox(box);
                   if (question.reply) question.reply->Answer(answer);
                 },
                 // Applied to the account by the results; the next pass reads it from there.
                 [&](const worker::CertificatePinned&) {},
                 [&](const worker::WorkerEnded&) {
                   ReleasePass(pass);
                   // The pass's lines have joined the stored log: a Log pane in view shows them.
                   if (PaneShown(PaneName::kLog)) ReloadLogPane();
                 },
             },
             message);
}

void TFHRMainWin::AddNewMessageRow(const std::string& key) {
  listModel_->InsertAtTop(key);
  listView_->scrollToTop();
}

void TFHRMainWin::OnRunFinished() {
  SetItalic(getBtn_, true);
  getBtn_->setText(kGetCaption);
  ShowMessageCount(static_cast<int>(mail().size()));
  subjects_->blockSignals(true);
  subjects_->setChecked(false);
  subjects_->blockSignals(false);
  EnableMailControls(true);
  // The account's last article has moved: the profile follows the store.
  if (account_ != kNoneName) {
    profile_.Clear();
    db_->GetHost(account_, profile_);
  }
  ApplyPaneRules();
}

void TFHRMainWin::OnWorkerError(const std::string& text) {
  errorLines_.SetText(text);
  errorPending_ = true;
  shakeCounter_ = 0;
  statusBar_->SetPanelText(1, kErrorNotice);
  timer4_->start();
  QApplication::beep();
  if (inTray_) SetTrayIcon(2, kFatalErrorTip);
}

void TFHRMainWin::ShakeErrorText() {
  ++shakeCounter_;
  statusBar_->SetPanelText(1, QString::fromStdString(ShakenErrorText(statusBar_->PanelText(1).toStdString(),
                                                                     shakeCounter_)));
  if (shakeCounter_ > kShakeTicks) timer4_->stop();
}

void TFHRMainWin::OnStatusPanelPressed(int panel) {
  if (panel != 1 || !errorPending_) return;
  statusBar_->SetPanelText(1, "");
  timer4_->stop();
  errorPending_ = false;
  TNntpErrDlg dialog(errorLines_, *settings_, this);
  dialog.exec();
}

void TFHRMainWin::SaveDatabaseCommand() {
  if (!db_ || !db_->IsSecure()) return;
  ShowStatusText("");
  WaitProcessing(200);
  ShowStatusText(" Saving database... ");
  // Packing replaces the database object; while a pass runs its results
  // keep arriving, so packing waits until no pass runs (at the latest, the
  // close packs).
  if (needsPacking_ && !RetrievalRunning()) {
    WaitProcessing(200);
    PackDatabase(db_);
    needsPacking_ = false;
  } else {
    db_->SaveDatabase();
  }
  WaitProcessing(200);
  ShowStatusText("");
}

void TFHRMainWin::StartTimerFired() {
  startTimer_->stop();
  checkMailTimer_->start();
  schedule_.Restart();
  if (MayStartUnattendedPass(CurrentGate())) TimedGetMail();
}

void TFHRMainWin::TimedGetMail() {
  timedPass_ = true;
  GetMailCommand();
  timedPass_ = false;
}

void TFHRMainWin::CheckMailMinute() {
  switch (schedule_.OnMinute(settings_->Flag("checkmail"), settings_->Int("checkmailmins"), CurrentGate())) {
    case MailCheckSchedule::Tick::kStop:
      checkMailTimer_->stop();
      break;
    case MailCheckSchedule::Tick::kWait:
      break;
    case MailCheckSchedule::Tick::kCheckNow:
      TimedGetMail();
      break;
  }
}

void TFHRMainWin::ApplyCheckMailSetting() {
  const bool on = settings_->Flag("checkmail");
  if (on && !checkMailTimer_->isActive()) startTimer_->start();
  if (!on && checkMailTimer_->isActive()) checkMailTimer_->stop();
}

bool TFHRMainWin::StartTimerActive() const { return startTimer_->isActive(); }

bool TFHRMainWin::CheckMailTimerActive() const { return checkMailTimer_->isActive(); }

}  // namespace fhr
