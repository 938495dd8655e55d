#include "ui/widgets/main_window.h"

#include <sys/stat.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextCursor>
#include <QCoreApplication>
#include <QTimer>
#include <future>
#include <optional>

#include "core/msgdialog.h"
#include "core/pacing.h"
#include "core/help_topics.h"
#include "core/settings.h"
#include "core/widgets/display_text.h"
#include "core/widgets/help_window.h"
#include "core/widgets/name_box.h"
#include "core/widgets/settings_widgets.h"
#include "eraser/eraser.h"
#include "gnupg/gpg_conf.h"
#include "gnupg/gpg_program_check.h"
#include "gnupg/pgpcache.h"
#include "gnupg/widgets/keyring_dlg.h"
#include "retrieval/retrieval_results.h"
#include "retrieval/widgets/nntp_err_dlg.h"
#include "nntp/widgets/nntp_man_dlg.h"
#include "nntp/widgets/proxy_man_dlg.h"
#include "nymconfig/nymserver_list.h"
#include "nymconfig/widgets/cfg_msg_dlg.h"
#include "nymconfig/widgets/nym_srv_man_dlg.h"
#include "nymconfig/widgets/subjects_man_dlg.h"
#include "storage/db_packer.h"
#include "storage/fhrdb.h"
#include "subjects/subject_library.h"
#include "ui/caption.h"
#include "ui/first_run_defaults.h"
#include "ui/start_files.h"
#include "nntp/name_boxes.h"
#include "nntp/news_account.h"
#include "ui/widgets/message_commands.h"
#include "ui/widgets/mail_timers.h"
#include "ui/widgets/message_window.h"
#include "ui/widgets/retrieval_runner.h"
#include "ui/widgets/status_panels.h"
#include "ui/widgets/tray_host.h"

Q_LOGGING_CATEGORY(lcMainWindow, "fhr.instance", QtWarningMsg)

namespace fhr {
namespace {

// Present in any form: even a link or a directory under the name means the
// data directory is not new.
bool Present(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

// Shows why the GnuPG program cannot be used; false when it cannot.
bool GpgProgramUsable(const std::optional<std::string>& problem) {
  if (!problem) return true;
  qCWarning(lcMainWindow).noquote() << DisplayText(*problem);
  MsgDialog(*problem, MsgKind::Error, kMbOk);
  return false;
}

// A first run takes the defaults file's settings, accounts and nymservers
// into what is still missing, and logs what it skipped.
void TakeDefaults(const ResolvedPaths& paths, Settings& settings, TFHRDB& db) {
  const FirstRunDefaults taken = TakeFirstRunDefaults(paths.DefsFileName(), settings, db);
  for (const std::string& line : taken.skipped) {
    qCWarning(lcMainWindow).noquote() << "defaults file:" << DisplayText(line);
  }
  qCInfo(lcMainWindow) << "first run: took" << taken.settings << "settings," << taken.accounts << "accounts,"
                       << taken.nymservers << "nymservers from the defaults file";
}

void LoadStatusPane(TFHRDB& db, QPlainTextEdit* status) {
  StringList lines;
  db.ReadStatus(lines);
  status->setPlainText(DisplayLines(lines));
  status->document()->setModified(false);
  status->moveCursor(QTextCursor::Start);
  status->ensureCursorVisible();
}

}  // namespace

TFHRMainWin::TFHRMainWin(const ResolvedPaths& paths, FirstRunWelcome welcome, QWidget* parent)
    : QMainWindow(parent), paths_(paths), settings_(std::make_unique<Settings>(paths.IniFileName())) {
  // gpg answers its version on a thread of its own while the window is
  // built and the database file is read: the check touches no Qt object and
  // nothing the window holds, and reading the file writes nothing, so the
  // start still stops at the check's verdict before anything is shown,
  // opened or written.
  std::future<std::optional<std::string>> gpgCheck =
      std::async(std::launch::async, [paths] { return CheckGpgProgram(paths); });
  setObjectName("FHRMainWin");
  setMinimumSize(200, 150);
  resize(800, 560);
  runner_ = std::make_unique<RetrievalRunner>(
      [this](int pass, WorkerMessage& message) { OnWorkerMessage(pass, message); });
  actions_ = new ActionSet(this, WindowKind::kMain, [this] { return CurrentView(); });
  BuildToolBar();
  BuildPanes();
  // A pass a timer starts is Get Mail without the user: nobody may be there
  // to answer a question about the server's certificate.
  mailTimers_ = new MailTimers(*settings_, statusBar_, [this] { return StepsUnderWay(); },
                               [this] {
                                 mailTimers_->pass().SetTimed(true);
                                 GetMailCommand();
                                 mailTimers_->pass().SetTimed(false);
                               },
                               this);
  ConnectCommands();
  ReplaceTrayHost(std::make_unique<QtTrayHost>());
  UpdateCaption();
  DatabaseFile databaseFile = ReadDatabaseFile(paths_.DbFileName());

  // Every GnuPG operation, secure mode's included, is built for gpg1: a
  // missing program or another version stops the start before anything is
  // opened or written.
  if (!GpgProgramUsable(gpgCheck.get()) || !StartBeforeDatabase(welcome)) {
    startAborted_ = true;
    return;
  }
  ApplyFonts();
  SizeColumns();
  fewerHeaders_->blockSignals(true);
  fewerHeaders_->setChecked(settings_->Flag("fewerheaders"));
  fewerHeaders_->blockSignals(false);
  LoadMainPlacement(this, *settings_, "window", listView_, listView_->horizontalHeader());
  placementFingerprint_ = PlacementFingerprint(this, listView_, listView_->horizontalHeader());
  SelectPane(PaneName::kStatus);
  db_ = OpenMailDatabase(paths_.DbFileName(), std::move(databaseFile));
  if (!db_) {
    MsgDialog("Failed to initialize mail database!    \nQuitting!", MsgKind::Error, kMbOk);
    startAborted_ = true;
    return;
  }
  // A secure save's " encrypting... " and " Encryption FAILED! ".
  db_->SetStatusSink([this](const std::string& text) { ShowStatusText(text); });
  if (firstRun_) TakeDefaults(paths_, *settings_, *db_);
  // An empty nymserver list gets its placeholders and old lines their
  // records; both are stored with the database's next save.
  PrepareNymserverTable(*db_);
  RemoveOldDefaultsFile(paths_);
  cache_ = std::make_unique<TPGPPassphraseCache>(GpgSetupFor(paths_),
                                                 [this] { return db_ ? db_->GetSessionKey() : std::string(); });
  auto* cacheTimer = new QTimer(this);
  cacheTimer->setInterval(static_cast<int>(kCacheTimerInterval.count()));
  connect(cacheTimer, &QTimer::timeout, this, [this] { cache_->OnTimer(); });
  cacheTimer->start();
  commands_ = new MessageCommands(*db_, *settings_, paths_, cache_.get(), this);
  connect(commands_, &MessageCommands::idle, this, [this] {
    // Closed once the command has returned to the event loop.
    if (!close_.CloseWhenIdle()) return;
    QTimer::singleShot(0, this, [this] {
      // A window hidden in the tray does not end the event loop by closing.
      if (close() && close_.QuitWhenClosed()) QCoreApplication::quit();
    });
  });
  account_ = settings_->Text("account");
  LoadAccountProfile(account_);
  FillNameBox(NameBoxKind::kProxy);
  FillNameBox(NameBoxKind::kAccount);
  LoadMessageList();
  LoadStatusPane(*db_, status_);
  toolBar_->setFocus();
  if (firstRun_) {
    // A new user is shown the way in rather than a timed check.
    // The help opens at "Getting started", half a second after start-up.
    QTimer::singleShot(500, this, [this] { ShowHelp(this, help_topic::kStart); });
    return;
  }
  mailTimers_->ApplyCheckMailSetting();
}

bool TFHRMainWin::StartBeforeDatabase(const FirstRunWelcome& welcome) {
  // Decided before anything is written: the welcome's Cancel leaves the
  // data directory as it was.
  firstRun_ = welcome && !Present(paths_.IniFileName()) && !Present(paths_.DbFileName());
  if (firstRun_ && !welcome(this, *settings_)) {
    qCInfo(lcMainWindow) << "first run: the welcome was cancelled";
    return false;
  }
  if (auto missing = MissingCompanionFile(paths_)) {
    qCWarning(lcMainWindow).noquote() << DisplayText(*missing);
    MsgDialog(*missing, MsgKind::Error, kMbOk);
    return false;
  }
  RemoveLeftoverServersFile(paths_);
  // Loaded once for the whole run, so a retrieval pass can test IDEA-form
  // subjects; one already loaded (by an earlier window of a test) stays
  // with its owner.
  const bool subjectLibraryWasLoaded = SubjectLibraryLoaded();
  if (!LoadSubjectLibrary(paths_.appDir)) return false;
  ownsSubjectLibrary_ = !subjectLibraryWasLoaded;
  // The erasing library comes next: secure mode needs it to remove a
  // plain copy, and without it the start stops (it has said why).
  eraserLoaded_ = LoadEraser(paths_.appDir);
  if (!eraserLoaded_) return false;
  std::string error;
  if (!RemoveStaleIdeaExtension(paths_.gnupgHome, &error)) {
    qCWarning(lcMainWindow).noquote() << DisplayText(error);
  }
  return true;
}

TFHRMainWin::~TFHRMainWin() {
  for (const QPointer<TMsgWin>& window : msgWins_) delete window.data();
  // The commands, and then the worker, go before the database they work on.
  delete commands_;
  commands_ = nullptr;
  runner_.reset();
  results_.reset();
  if (trayState_.Leave()) tray_->Remove();
  cache_.reset();
  if (ownsSubjectLibrary_) UnloadSubjectLibrary();
  if (eraserLoaded_) UnloadEraser();
}

void TFHRMainWin::UpdateCaption() {
  CaptionInputs in;
  in.newsgroup = settings_->Text("newsgroup");
  in.account = account_;
  in.proxy = proxy_;
  in.accountBoxHidden = settings_->Flag("hideacctsel");
  in.proxyBoxHidden = settings_->Flag("hideprxysel");
  setWindowTitle(DisplayText(ComposeCaption(in)));
}

void TFHRMainWin::RestoreFromRequest() {
  if (trayState_.InTray()) {
    RestoreFromTray();
  } else if (isMinimized()) {
    showNormal();
  } else {
    show();
  }
  raise();
  activateWindow();
  qCInfo(lcMainWindow) << "shown on request of a second start; visible:" << isVisible();
}

void TFHRMainWin::FillNameBox(NameBoxKind kind) {
  const bool accounts = kind == NameBoxKind::kAccount;
  const char* setting = accounts ? "account" : "nntpproxy";
  NameBox* box = accounts ? serverBox_ : proxyBox_;
  std::string& current = accounts ? account_ : proxy_;
  current = settings_->Text(setting);
  StringList records;
  if (accounts) {
    db_->ReadHosts(records);
  } else {
    db_->ReadProxies(records);
  }
  // Accounts with a blank name are left out; proxies list every record.
  box->SetNames(NameBoxEntries(records, accounts));
  if (!box->SelectName(current)) {
    MsgDialog(accounts ? MissingAccountText(current) : MissingProxyText(current), MsgKind::Warning, kMbOk);
    box->SelectName(kNoneName);
    current = kNoneName;
    settings_->SetText(setting, current);
  }
  UpdateCaption();
}

void TFHRMainWin::LoadAccountProfile(const std::string& name) {
  if (name == kNoneName) return;
  profile_.Clear();
  db_->GetHost(name, profile_);
  if (!profile_.empty()) return;
  MsgDialog(GoneAccountText(name), MsgKind::Information, kMbOk);
  account_ = kNoneName;
  settings_->SetText("account", account_);
  FillNameBox(NameBoxKind::kAccount);
}

void TFHRMainWin::EnableMailControls(bool on) {
  for (QWidget* w : {static_cast<QWidget*>(subjects_), static_cast<QWidget*>(getBtn_),
                     static_cast<QWidget*>(serverBox_), static_cast<QWidget*>(proxyBox_),
                     static_cast<QWidget*>(label1_), static_cast<QWidget*>(label2_)}) {
    SetAvailable(w, on);
  }
}

void TFHRMainWin::OnAccountChosen(const std::string& name) {
  account_ = name;
  LoadAccountProfile(account_);
  settings_->SetText("account", account_);
  UpdateCaption();
}

void TFHRMainWin::OnProxyChosen(const std::string& name) {
  proxy_ = name;
  settings_->SetText("nntpproxy", proxy_);
  UpdateCaption();
}

bool TFHRMainWin::OpenAccountManager() {
  if (!MayStart(GatedCommand::kManager, StepsUnderWay())) return false;
  StringList hosts;
  db_->ReadHosts(hosts);
  const std::vector<std::string> before = StoredNamesExcept(hosts, "");
  TNNTPManDlg manager(*db_, *settings_, paths_, this);
  connect(&manager, &TNNTPManDlg::accountRenamed, this, [this](const std::string& from, const std::string& to) {
    serverBox_->RenameName(from, to);
    account_ = to;
    UpdateCaption();
  });
  const bool accepted = manager.exec() == QDialog::Accepted;
  // Refilled however the manager closed: a rename it reported may have been
  // dropped with its unsaved changes, and the box must show what is stored.
  FillNameBox(NameBoxKind::kAccount);
  // The first account added, with none active, is the one to use.
  hosts.Clear();
  db_->ReadHosts(hosts);
  const std::string first = FirstAddedToChoose(kNewsAccountKind, before, StoredNamesExcept(hosts, ""), account_);
  if (!first.empty() && serverBox_->SelectName(first)) OnAccountChosen(first);
  LoadAccountProfile(account_);
  return accepted;
}

void TFHRMainWin::OpenProxyManager() {
  if (!MayStart(GatedCommand::kManager, StepsUnderWay())) return;
  TProxyManDlg manager(*db_, *settings_, this);
  manager.exec();
  if (manager.Changed()) FillNameBox(NameBoxKind::kProxy);
}

void TFHRMainWin::OpenNymserverManager() {
  if (MayStart(GatedCommand::kManager, StepsUnderWay())) ManageNymservers(*db_, *settings_, this);
}

void TFHRMainWin::OpenSubjectsManager() {
  if (!MayStart(GatedCommand::kManager, StepsUnderWay())) return;
  SubjectEditorContext context{*db_, *settings_, GpgSetupFor(paths_), paths_.ServersFileName()};
  ManageSubjectLines(context, this);
}

void TFHRMainWin::OpenConfigMessages() {
  if (MayStart(GatedCommand::kManager, StepsUnderWay())) ShowConfigMessages(*db_, *settings_, GpgSetupFor(paths_), paths_.appDir, this);
}

void TFHRMainWin::OpenKeyrings() {
  if (MayStart(GatedCommand::kManager, StepsUnderWay())) EditKeyrings(paths_, *settings_, this);
}

bool TFHRMainWin::SaveOnClose() {
  if (status_->document()->isModified()) {
    StringList lines;
    lines.SetText(StoredText(status_->toPlainText()));
    if (db_->WriteStatus(lines)) status_->document()->setModified(false);
  }
  if (close_.PackAtClose()) {
    ShowStatusText("packing database...");
    PackDatabase(db_);
    WaitProcessing(200);
  }
  return !db_->Changed() || db_->SaveDatabase();
}

bool TFHRMainWin::CloseRequest() {
  if (close_.Asking() && trayState_.CloseOffersTray(CurrentTrayChoice())) {
    const int answer = MsgDialog("Minimize to the system tray?   ", MsgKind::Confirmation, kMbYesNoCancel);
    if (answer == kMrCancel) return false;
    if (answer == kMrYes) {
      MinimizeToTray();
      mailTimers_->pass().DropError();
      return false;
    }
  }
  if (RetrievalRunning()) {
    if (close_.Asking() && !AskQuitWhileRetrieving(*settings_, this)) return false;
    // Ended without waiting for the network: the cancel interrupts the
    // worker at once, and one that has not ended within the cancel's wait
    // is given up.
    CancelPass();
    WaitProcessing(200);
  }
  return SaveOnClose();
}

bool TFHRMainWin::CloseWithoutQuestions() {
  const bool asked = close_.Asking();
  close_.StopAsking();
  if (close()) return true;
  // Put off until the message command ends, or refused because the save
  // failed and said so.
  close_.CloseWithoutQuestionsRefused(asked);
  return false;
}

void TFHRMainWin::ExitCommand() {
  if (close()) {
    QCoreApplication::quit();
  } else {
    close_.ExitRefused();
  }
}

void TFHRMainWin::SaveForSessionEnd() {
  if (startAborted_) return;
  close_.StopAsking();
  if (RetrievalRunning()) {
    CancelPass();
    WaitProcessing(200);
  }
  SaveOnClose();
}

void TFHRMainWin::closeEvent(QCloseEvent* event) {
  if (startAborted_) {
    event->accept();
    return;
  }
  // A message command waiting for gpg or the user keeps handling events,
  // and this request is one of them: saving now would leave its result
  // outside the saved file. The window closes when the command has ended.
  if (!close_.MayCloseNow(StepsUnderWay())) {
    event->ignore();
    return;
  }
  if (!CloseRequest()) {
    event->ignore();
    return;
  }
  QHeaderView* columns = listView_->horizontalHeader();
  if (PlacementFingerprint(this, listView_, columns) != placementFingerprint_) {
    SaveMainPlacement(this, *settings_, "window", listView_, columns);
  }
  // Message windows never outlive the main window.
  CloseMessageWindows();
  event->accept();
}

}  // namespace fhr
