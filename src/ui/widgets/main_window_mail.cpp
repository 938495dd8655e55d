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
#include "ui/widgets/mail_timers.h"
#include "ui/widgets/main_window.h"
#include "ui/widgets/message_commands.h"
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

bool HasActiveSubjectLine(TFHRDB& db) {
  StringList stored;
  if (!db.ReadSubjects(stored)) return false;
  return !ActiveSubjectLines(stored).empty();
}

void SetItalic(QPushButton* button, bool italic) {
  QFont font = button->font();
  font.setItalic(italic);
  button->setFont(font);
}

}  // namespace

bool TFHRMainWin::RetrievalRunning() const { return runner_ && runner_->Running(); }

int TFHRMainWin::CurrentPass() const { return runner_ ? runner_->CurrentPass() : 0; }

ModalSteps TFHRMainWin::StepsUnderWay() const {
  return ModalSteps()
      .With(ModalStep::kMessageCommand, commands_ && commands_->Busy())
      .With(ModalStep::kDialog, QApplication::activeModalWidget() != nullptr)
      .With(ModalStep::kPass, RetrievalRunning())
      .With(mailTimers_->pass().Steps())
      .With(close_.Steps());
}

void TFHRMainWin::GetMailCommand() {
  // While a pass runs the button cancels it only when it says so; a
  // catch-up keeps " Get Mail  " or, after Check was ticked, " Chk Mail  ".
  // The steps below show boxes and wait: a second click, a timer or the
  // menu meanwhile must not start a second pass.
  const bool cancels = RetrievalRunning() && getBtn_->text() == kCancelCaption;
  if (!MayStart(cancels ? GatedCommand::kCancelPass : GatedCommand::kGetMail, StepsUnderWay())) return;
  mailTimers_->pass().BeginGetMail();
  getBtn_->setEnabled(false);
  subjects_->setEnabled(false);
  if (getBtn_->text() == kCancelCaption) {
    CancelPass();
    mailTimers_->pass().EndGetMail();
    return;
  }
  const auto stop = [this] {
    EnableMailControls(true);
    mailTimers_->pass().EndGetMail();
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
  if (!HasActiveSubjectLine(*db_)) {
    MsgDialog("You don't have any DIZ subject lines defined!   \nI'll open the dialog for you.",
              MsgKind::Information, kMbOk);
    OpenSubjectsManager();
    WaitProcessing(300);
    // A get pass without a subject line would move the account past every
    // article unread, so nothing starts until a subject line is active.
    if (!HasActiveSubjectLine(*db_)) return stop();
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
  mailTimers_->pass().EndGetMail();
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
  if (!MayStart(GatedCommand::kCatchUp, StepsUnderWay()) || account_ == kNoneName) return;
  if (MsgDialog(kCatchUpQuestion, MsgKind::Confirmation, kMbOkCancel) != kMrOk) return;
  if (!MayStart(GatedCommand::kCatchUp, StepsUnderWay())) return;  // a timer started one while the question was open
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
  job.can_confirm_certificate = !mailTimers_->pass().Timed();
  job.can_accept_changed_certificate = !mailTimers_->pass().Timed();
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
                   if (!key.empty()) {
                     listModel_->InsertAtTop(key);
                     listView_->scrollToTop();
                   }
                   if (!results_->skipped_line().empty()) {
                     status_->appendPlainText(DisplayText(results_->skipped_line()));
                   }
                   ShowMessageCount(static_cast<int>(mail().size()));
                   if (!key.empty()) ShowTrayIcon(trayState_.NewMail());
                 },
                 [&](const worker::RunFinished&) { OnRunFinished(); },
                 [&](const worker::Progress& progress) {
                   if (!mailTimers_->pass().ErrorPending()) statusBar_->SetPanelText(1, DisplayText(progress.text));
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
  mailTimers_->ErrorArrived(text);
  QApplication::beep();
  ShowTrayIcon(trayState_.Error());
}

void TFHRMainWin::OnStatusPanelPressed(int panel) {
  if (panel != 1 || !mailTimers_->OpenError()) return;
  TNntpErrDlg dialog(mailTimers_->pass().ErrorLines(), *settings_, this);
  dialog.exec();
}

void TFHRMainWin::SaveDatabaseCommand() {
  if (!db_ || !db_->IsSecure() || !MayStart(GatedCommand::kSaveDatabase, StepsUnderWay())) return;
  ShowStatusText("");
  WaitProcessing(200);
  ShowStatusText(" Saving database... ");
  // Packing replaces the database object; while a pass runs its results
  // keep arriving, so packing waits until no pass runs (at the latest, the
  // close packs).
  if (close_.PackAtSave(RetrievalRunning())) {
    WaitProcessing(200);
    PackDatabase(db_);
  } else {
    db_->SaveDatabase();
  }
  WaitProcessing(200);
  ShowStatusText("");
}

}  // namespace fhr
