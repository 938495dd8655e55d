#include "ui/widgets/session_end.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QSessionManager>

#include <cstdlib>

#include "core/widgets/unix_signals.h"
#include "ui/widgets/main_window.h"

namespace fhr {

Q_LOGGING_CATEGORY(lcSessionEnd, "fhr.instance", QtWarningMsg)

void CloseOnSessionEnd(QApplication& app, TFHRMainWin& window) {
  CloseOnTerminationSignals([&window] {
    const QWidget* dialog = QApplication::activeModalWidget();
    const QString caption = dialog ? dialog->windowTitle() : QString();
    if (!window.CloseWithoutQuestions()) return;
    if (dialog != nullptr) {
      // A dialog was open (a manager, a question): returning to it would
      // let its code act after the save, on a closed window, and a dialog
      // it opened next would hold the program. Everything is saved, so the
      // program ends here.
      qCInfo(lcSessionEnd).noquote() << "ended by a signal while the dialog" << caption << "was open";
      std::_Exit(0);
    }
    // Closing a window hidden in the tray does not end the event loop by
    // itself.
    QCoreApplication::quit();
  });
  // The session manager asks for the data first and ends the program
  // afterwards; the close it then requests asks nothing.
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &window,
                   [&window](QSessionManager&) { window.SaveForSessionEnd(); });
  // Whatever ends the event loop, nothing is left unsaved.
  QObject::connect(&app, &QCoreApplication::aboutToQuit, &window, [&window] { window.CloseWithoutQuestions(); });
}

}  // namespace fhr
