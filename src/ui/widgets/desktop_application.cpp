#include "ui/widgets/desktop_application.h"

#include <QLoggingCategory>

#include <string>

#include "core/msgdialog.h"
#include "core/version.h"
#include "core/widgets/display_text.h"

namespace fhr {

Q_LOGGING_CATEGORY(lcEscaped, "fhr.instance", QtWarningMsg)

DesktopApplication::DesktopApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationDisplayName(kApplicationTitle);
  // Ties the windows to the installed desktop entry (its name and icon).
  setDesktopFileName("org.fernhill.fhr");
}

bool DesktopApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    ShowEscapedError(&error);
  } catch (...) {
    ShowEscapedError(nullptr);
  }
  exit(1);
  return false;
}

void ShowEscapedError(const std::exception* error) {
  const std::string text = error ? error->what() : "an error of unknown kind";
  // Also on standard error, for a start from a terminal.
  qCCritical(lcEscaped).noquote() << "stopped by an error:" << DisplayText(text);
  MsgDialog(text, MsgKind::Error, kMbOk);
}

}  // namespace fhr
