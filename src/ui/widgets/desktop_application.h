#pragma once
// The desktop program's application object: its title and desktop entry,
// and the last line of defence against an error that escapes an event
// handler.
#include <QApplication>

#include <exception>

namespace fhr {

class DesktopApplication : public QApplication {
 public:
  DesktopApplication(int& argc, char** argv);

  // Delivers events; an exception that escapes a handler is shown with its
  // text and ends the event loop with exit code 1, instead of tearing the
  // program down half-way through whatever it was doing.
  bool notify(QObject* receiver, QEvent* event) override;
};

// Shows an error that escaped start-up or the event loop: the exception's
// text (`error` null: one of unknown type).
void ShowEscapedError(const std::exception* error);

}  // namespace fhr
