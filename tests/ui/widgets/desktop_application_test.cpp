// The desktop program's application object: the title the desktop shows,
// and an error that escapes an event handler shown with its text before
// the event loop ends with exit code 1.
#include <QTimer>
#include <QtTest>

#include <stdexcept>

#include "support/scripted_msgdialog.h"
#include "ui/widgets/desktop_application.h"

namespace fhr {
namespace {

// Throws from its event handler, as a fault in a command would.
class Faulty : public QObject {
 public:
  explicit Faulty(bool standard) : standard_(standard) {}
  bool event(QEvent* event) override {
    if (event->type() != QEvent::User) return QObject::event(event);
    if (standard_) throw std::runtime_error("the list key has no stamp");
    throw 42;
  }

 private:
  bool standard_;
};

class DesktopApplicationTest : public QObject {
  Q_OBJECT
 private slots:
  void theApplicationHasItsTitle() {
    QCOMPARE(QGuiApplication::applicationDisplayName(), QString("Fernhill DIZ"));
    QCOMPARE(QGuiApplication::desktopFileName(), QString("org.fernhill.fhr"));
  }

  void anEscapedErrorIsShownAndEndsTheEventLoop_data() {
    QTest::addColumn<bool>("standard");
    QTest::addColumn<QString>("text");
    QTest::newRow("standard exception") << true << "the list key has no stamp";
    QTest::newRow("anything else") << false << "an error of unknown kind";
  }
  void anEscapedErrorIsShownAndEndsTheEventLoop() {
    QFETCH(bool, standard);
    QFETCH(QString, text);
    test::ScriptedMsgDialog boxes;
    Faulty faulty(standard);
    QTimer neverEnded;
    neverEnded.setSingleShot(true);
    connect(&neverEnded, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    neverEnded.start(10000);
    QCoreApplication::postEvent(&faulty, new QEvent(QEvent::User));
    QCOMPARE(QCoreApplication::exec(), 1);
    QCOMPARE(boxes.boxes().size(), 1u);
    QCOMPARE(boxes.boxes()[0].kind, MsgKind::Error);
    QCOMPARE(QString::fromStdString(boxes.texts()[0]), text);
  }
};

}  // namespace
}  // namespace fhr

int main(int argc, char** argv) {
  fhr::DesktopApplication app(argc, argv);
  fhr::DesktopApplicationTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "desktop_application_test.moc"
