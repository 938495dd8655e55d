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
  startTimer_ = new QTimer(this);
  startTimer_->setSingleShot(true);
  startTimer_->setInterval(3000);
  checkMailTimer_ = new QTimer(this);
  checkMailTimer_->setInterval(60000);
  timer4_ = new QTimer(this);
  timer4_->setInterval(25);
  cacheTimer_ = new QTimer(this);
  cacheTimer_->setInterval(static_cast<int>(kCacheTimerInterval.count()));
  connect(startTimer_, &QTimer::timeout, this, &TFHRMainWin::StartTimerFired);
  connect(checkMailTimer_, &QTimer::timeout, this, &TFHRMainWin::CheckMailMinute);
  connect(timer4_, &QTimer::timeout, this, &TFHRMainWin::ShakeErrorText);
  actions_ = new ActionSet(this, WindowKind::kMain, [this] { return CurrentView(); });
  BuildToolBar();
  BuildPanes();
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
  if (!OpenDatabase(std::move(databaseFile))) {
    MsgDialog("Failed to initialize mail database!    \nQuitting!", MsgKind::Error, kMbOk);
    startAborted_ = true;
    return;
  }
  if (firstRun_) TakeDefaults();
  // An empty nymserver list gets its placeholders and old lines their
  // records; both are stored with the database's next save.
  PrepareNymserverTable(*db_);
  RemoveOldDefaultsFile(paths_);
  cache_ = std::make_unique<TPGPPassphraseCache>(GpgSetupFor(paths_),
                                                 [this] { return db_ ? db_->GetSessionKey() : std::string(); });
  connect(cacheTimer_, &QTimer::timeout, this, [this] { cache_->OnTimer(); });
  cacheTimer_->start();
  commands_ = new MessageCommands(*db_, *settings_, paths_, cache_.get(), this);
  connect(commands_, &MessageCommands::idle, this, [this] {
    // Closed once the command has returned to the event loop.
    if (!closeWhenIdle_) return;
    QTimer::singleShot(0, this, [this] {
      // A window hidden in the tray does not end the event loop by closing.
      if (close() && quitWhenClosed_) QCoreApplication::quit();
    });
  });
  account_ = settings_->Text("account");
  LoadAccountProfile(account_);
  FillProxyBox();
  FillAccountBox();
  LoadMessageList();
  LoadStatusPane();
  toolBar_->setFocus();
  if (firstRun_) {
    // A new user is shown the way in rather than a timed check.
    QTimer::singleShot(500, this, &TFHRMainWin::OpenFirstRunHelp);
    return;
  }
  ApplyCheckMailSetting();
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

void TFHRMainWin::TakeDefaults() {
  const FirstRunDefaults taken = TakeFirstRunDefaults(paths_.DefsFileName(), *settings_, *db_);
  for (const std::string& line : taken.skipped) {
    qCWarning(lcMainWindow).noquote() << "defaults file:" << DisplayText(line);
  }
  qCInfo(lcMainWindow) << "first run: took" << taken.settings << "settings," << taken.accounts << "accounts,"
                       << taken.nymservers << "nymservers from the defaults file";
}

void TFHRMainWin::OpenFirstRunHelp() { ShowHelp(this, help_topic::kStart); }

TFHRMainWin::~TFHRMainWin() {
  for (const QPointer<TMsgWin>& window : msgWins_) delete window.data();
  // The commands, and then the worker, go before the database they work on.
  delete commands_;
  commands_ = nullptr;
  runner_.reset();
  results_.reset();
  if (inTray_) RemoveTrayIcon();
  cache_.reset();
  if (ownsSubjectLibrary_) UnloadSubjectLibrary();
  if (eraserLoaded_) UnloadEraser();
}

bool TFHRMainWin::OpenDatabase(DatabaseFile file) {
  db_ = OpenMailDatabase(paths_.DbFileName(), std::move(file));
  // A secure save's " encrypting... " and " Encryption FAILED! ".
  if (db_) db_->SetStatusSink([this](const std::string& text) { ShowStatusText(text); });
  return db_ != nullptr;
}

void TFHRMainWin::LoadStatusPane() {
  StringList lines;
  db_->ReadStatus(lines);
  status_->setPlainText(DisplayLines(lines));
  status_->document()->setModified(false);
  status_->moveCursor(QTextCursor::Start);
  status_->ensureCursorVisible();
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
  if (inTray_) {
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

void TFHRMainWin::FillAccountBox() {
  account_ = settings_->Text("account");
  StringList hosts;
  db_->ReadHosts(hosts);
  serverBox_->SetNames(NameBoxEntries(hosts, true));
  if (!serverBox_->SelectName(account_)) {
    MsgDialog(MissingAccountText(account_), MsgKind::Warning, kMbOk);
    serverBox_->SelectName(kNoneName);
    account_ = kNoneName;
    settings_->SetText("account", account_);
  }
  UpdateCaption();
}

void TFHRMainWin::FillProxyBox() {
  proxy_ = settings_->Text("nntpproxy");
  StringList proxies;
  db_->ReadProxies(proxies);
  proxyBox_->SetNames(NameBoxEntries(proxies, false));
  if (!proxyBox_->SelectName(proxy_)) {
    MsgDialog(MissingProxyText(proxy_), MsgKind::Warning, kMbOk);
    proxyBox_->SelectName(kNoneName);
    proxy_ = kNoneName;
    settings_->SetText("nntpproxy", proxy_);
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
  FillAccountBox();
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
  FillAccountBox();
  // The first account added, with none active, is the one to use.
  hosts.Clear();
  db_->ReadHosts(hosts);
  const std::string first = FirstAddedToChoose(kNewsAccountKind, before, StoredNamesExcept(hosts, ""), account_);
  if (!first.empty() && serverBox_->SelectName(first)) OnAccountChosen(first);
  LoadAccountProfile(account_);
  return accepted;
}

void TFHRMainWin::OpenProxyManager() {
  TProxyManDlg manager(*db_, *settings_, this);
  manager.exec();
  if (manager.Changed()) FillProxyBox();
}

void TFHRMainWin::OpenNymserverManager() { ManageNymservers(*db_, *settings_, this); }

void TFHRMainWin::OpenSubjectsManager() {
  SubjectEditorContext context{*db_, *settings_, GpgSetupFor(paths_), paths_.ServersFileName()};
  ManageSubjectLines(context, this);
}

void TFHRMainWin::OpenConfigMessages() {
  ShowConfigMessages(*db_, *settings_, GpgSetupFor(paths_), paths_.appDir, this);
}

void TFHRMainWin::OpenKeyrings() { EditKeyrings(paths_, *settings_, this); }

bool TFHRMainWin::SaveOnClose() {
  if (status_->document()->isModified()) {
    StringList lines;
    lines.SetText(StoredText(status_->toPlainText()));
    if (db_->WriteStatus(lines)) status_->document()->setModified(false);
  }
  if (needsPacking_) {
    ShowStatusText("packing database...");
    PackDatabase(db_);
    needsPacking_ = false;
    WaitProcessing(200);
  }
  return !db_->Changed() || db_->SaveDatabase();
}

bool TFHRMainWin::CloseRequest() {
  if (askOnClose_ && settings_->Flag("checkmail") && settings_->Flag("usetray") && !inTray_ && TrayUsable()) {
    const int answer = MsgDialog("Minimize to the system tray?   ", MsgKind::Confirmation, kMbYesNoCancel);
    if (answer == kMrCancel) return false;
    if (answer == kMrYes) {
      MinimizeToTray();
      errorPending_ = false;
      return false;
    }
  }
  if (RetrievalRunning()) {
    if (askOnClose_ && !AskQuitWhileRetrieving(*settings_, this)) return false;
    // Ended without waiting for the network: the cancel interrupts the
    // worker at once, and one that has not ended within the cancel's wait
    // is given up.
    CancelPass();
    WaitProcessing(200);
  }
  return SaveOnClose();
}

bool TFHRMainWin::CloseWithoutQuestions() {
  const bool ask = askOnClose_;
  askOnClose_ = false;
  if (close()) return true;
  if (closeWhenIdle_) {
    // Put off until the message command ends; that close asks nothing.
    quitWhenClosed_ = true;
    return false;
  }
  // Refused: the save failed and said so; the window carries on as it was.
  askOnClose_ = ask;
  return false;
}

void TFHRMainWin::ExitCommand() {
  if (close()) {
    QCoreApplication::quit();
  } else if (closeWhenIdle_) {
    quitWhenClosed_ = true;  // the close waits for the message command
  }
}

void TFHRMainWin::SaveForSessionEnd() {
  if (startAborted_) return;
  askOnClose_ = false;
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
  if (commands_ && commands_->Busy()) {
    closeWhenIdle_ = true;
    event->ignore();
    return;
  }
  closeWhenIdle_ = false;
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
