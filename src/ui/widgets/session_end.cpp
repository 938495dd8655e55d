#include "ui/widgets/session_end.h"

#include <QApplication>
#include <QSessionManager>

#include "core/widgets/unix_signals.h"
#include "ui/widgets/main_window.h"

namespace fhr {

void CloseOnSessionEnd(QApplication& app, TFHRMainWin& window) {
  CloseOnTerminationSignals([&window] {
    // Closing a window hidden in the tray does not end the event loop by
    // itself.
    if (window.CloseWithoutQuestions()) QCoreApplication::quit();
  });
  // The session manager asks for the data first and ends the program
  // afterwards; the close it then requests asks nothing.
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &window,
                   [&window](QSessionManager&) { window.SaveForSessionEnd(); });
  // Whatever ends the event loop, nothing is left unsaved.
  QObject::connect(&app, &QCoreApplication::aboutToQuit, &window, [&window] { window.CloseWithoutQuestions(); });
}

}  // namespace fhr
