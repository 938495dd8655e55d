// The desktop program's entry: one instance per data directory, then the
// main window and the event loop.
#include <QApplication>
#include <QDesktopServices>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/broken_pipes.h"
#include "core/datadir_check.h"
#include "core/datadir_lock.h"
#include "core/instance_socket.h"
#include "core/msgdialog.h"
#include "core/pacing.h"
#include "core/paths.h"
#include "core/process.h"
#include "core/process_hardening.h"
#include "core/settings.h"
#include "core/widgets/display_text.h"
#include "core/widgets/dont_show_again_dlg.h"
#include "core/widgets/qt_msgdialog.h"
#include "core/widgets/qt_pacer.h"
#include "core/widgets/single_instance.h"
#include "gnupg/gpg_error_report.h"
#include "gnupg/widgets/gpg_error_dialog.h"
#include "storage/widgets/secmode_dlg.h"
#include "ui/start_options.h"
#include "ui/widgets/desktop_application.h"
#include "ui/widgets/main_window.h"
#include "ui/widgets/session_end.h"
#include "ui/widgets/welcome_dlg.h"

Q_LOGGING_CATEGORY(lcInstance, "fhr.instance", QtWarningMsg)

namespace {

void ShowProblem(const fhr::PathProblem& problem) {
  // Also on standard error, for a start from a terminal or a script.
  qCWarning(lcInstance).noquote() << fhr::DisplayText(problem.text);
  QMessageBox::critical(nullptr, fhr::DisplayText(problem.caption), fhr::DisplayText(problem.text));
}

std::optional<std::string> Env(const std::string& name) {
  const char* v = getenv(name.c_str());
  return v ? std::optional<std::string>(v) : std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  fhr::DisableCoreDumps();
  fhr::IgnoreBrokenPipes();
  // Answered before Qt looks for a display, so they work on any terminal.
  if (auto answer = fhr::CommandLineAnswer(std::vector<std::string>(argv + 1, argv + argc))) {
    fputs(answer->c_str(), stdout);
    return 0;
  }
  fhr::DesktopApplication app(argc, argv);
  // The engine's questions, pauses and folder requests go through the desktop.
  fhr::QtMsgDialogHost msgDialogs;
  fhr::ScopedMsgDialogHost msgDialogHost(&msgDialogs);
  fhr::QtDontShowAgainHost notices;
  fhr::ScopedDontShowAgainHost noticeHost(&notices);
  fhr::QtPacer pacer;
  fhr::ScopedPacer pacerInstall(&pacer);
  // A database in secure mode asks for its passphrase while the window starts.
  fhr::QtSecModePrompt secModePrompt;
  fhr::ScopedPassphrasePrompt secModePromptInstall(&secModePrompt);
  fhr::SetDesktopOpener([](const std::string& dir) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(dir)));
  });
  QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { fhr::SetProgramTerminating(true); });

  fhr::ResolvedPaths paths = fhr::ResolvePaths(fhr::ProcessPathInputs(std::nullopt));
  if (paths.warning) ShowProblem(*paths.warning);
  if (paths.error) {
    ShowProblem(*paths.error);
    return 1;
  }
  if (auto problem = fhr::CheckDataDirectory(paths)) {
    ShowProblem(*problem);
    return 1;
  }

  std::optional<std::string> socketPath = fhr::InstanceSocketPath(paths.dataDir, Env);
  QString socket = socketPath ? QString::fromStdString(*socketPath) : QString();

  // A second start finds the directory locked: ask the running window to
  // show itself. The first may still be starting and not listen yet, so
  // keep asking for a while before calling the directory busy.
  std::string holder;
  bool held = false;
  std::optional<fhr::DataDirLock> lock;
  for (int attempt = 0; attempt < 50; ++attempt) {
    lock = fhr::DataDirLock::Acquire(paths.LockFileName(), "fhr", &holder, &held);
    if (lock || !held) break;
    if (!socket.isEmpty() && fhr::AskRunningInstanceToShow(socket, 1000)) return 0;
    QThread::msleep(100);
  }
  if (!lock) {
    std::string text = fhr::DataDirLockRefusedText(paths.dataDir, holder, held);
    text[0] = static_cast<char>(toupper(text[0]));
    ShowProblem({"ERROR", text + "."});
    return 1;
  }
  // The window writes its settings and the database as it runs: on a
  // directory it cannot write it would fail at every step. fhr-cli reads it.
  if (lock->ReadOnly()) {
    ShowProblem({"ERROR", "The data directory " + paths.dataDir + " cannot be written (" + lock->ReadOnlyReason() +
                              "). fhr keeps your settings and mail there as it runs, so it does not start on it; "
                              "fhr-cli can read it."});
    return 1;
  }

  // Listen before anything that can wait for the user (a problem's message,
  // the secure-mode passphrase), so a second start is answered from the
  // first moment. While the window is still starting, the dialog it waits
  // on comes to the front.
  std::unique_ptr<fhr::TFHRMainWin> window;
  bool showRequested = false;
  // A request that comes while start-up works between its dialogs brings
  // the next one to the front as soon as it is open.
  QTimer raiseStartUpDialog;
  raiseStartUpDialog.setInterval(100);
  const auto raiseDialog = [&window, &raiseStartUpDialog] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (window || dialog != nullptr) raiseStartUpDialog.stop();
    if (window || dialog == nullptr) return;
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    qCInfo(lcInstance) << "start-up dialog brought to the front on request of a second start";
  };
  QObject::connect(&raiseStartUpDialog, &QTimer::timeout, raiseDialog);
  fhr::InstanceServer server;
  QObject::connect(&server, &fhr::InstanceServer::showRequested, [&window, &showRequested, &raiseStartUpDialog,
                                                                   &raiseDialog] {
    if (window) {
      window->RestoreFromRequest();
      return;
    }
    showRequested = true;
    raiseStartUpDialog.start();
    raiseDialog();
  });
  QString listenError;
  if (socket.isEmpty()) {
    qCWarning(lcInstance) << "no private runtime directory: a second start cannot reach this window";
  } else if (!server.Listen(socket, &listenError)) {
    qCWarning(lcInstance) << "cannot listen on" << socket << ":" << listenError;
  } else {
    qCInfo(lcInstance) << "listening on" << socket;
  }

  if (auto problem = fhr::ApplyEnvironment(paths)) ShowProblem(*problem);
  // gpg's failures are reported in the error dialog, with the fonts the
  // settings name when it opens.
  fhr::InstallGpgErrorShower([ini = paths.IniFileName()](const fhr::StringList& errors, const fhr::StringList& status) {
    fhr::ShowGpgErrorDialog(errors, status, fhr::Settings(ini));
  });

  // An error that escapes the window's start-up is shown, and ends the
  // program; one that escapes an event handler ends the event loop the same
  // way (DesktopApplication::notify).
  try {
    auto started = std::make_unique<fhr::TFHRMainWin>(paths, fhr::ShowWelcome);
    if (started->StartAborted()) return 1;
    window = std::move(started);
    fhr::CloseOnSessionEnd(app, *window);
    window->ShowAtStart(fhr::StartMinimizedRequested(std::vector<std::string>(argv + 1, argv + argc)));
    if (showRequested) window->RestoreFromRequest();
    qCInfo(lcInstance) << "the window is up; visible:" << window->isVisible() << "minimized:" << window->isMinimized()
                       << "in tray:" << window->InTray();
  } catch (const std::exception& error) {
    fhr::ShowEscapedError(&error);
    return 1;
  } catch (...) {
    fhr::ShowEscapedError(nullptr);
    return 1;
  }
  return app.exec();
}
