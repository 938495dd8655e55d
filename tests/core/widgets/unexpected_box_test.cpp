// In a Qt Test program, as in fhr_tests, a message box that the test did not
// script fails the test function that showed it, naming the box. The failing
// function runs in a second process of this program, so that this one can
// read its verdict.
#include <QCoreApplication>
#include <QProcess>
#include <QtTest>

#include "core/msgdialog.h"
#include "support/scripted_msgdialog.h"

namespace fhr {
namespace {

// Set for the second process: it runs ShowsBoxes instead of the checks.
constexpr char kShowBoxes[] = "FHR_UNEXPECTED_BOX_TEST_SHOWS_BOXES";

class ShowsBoxes : public QObject {
  Q_OBJECT

 private slots:
  void showsABoxItDidNotScript() {
    test::ScriptedMsgDialog boxes;
    MsgDialog("Disk full", MsgKind::Error, kMbOk);
  }
  void answersWithAButtonTheBoxLacks() {
    test::ScriptedMsgDialog boxes;
    boxes.Answer(kMrYes);
    MsgDialog("Saved.", MsgKind::Information, kMbOk);
  }
  void showsOnlyScriptedBoxes() {
    test::ScriptedMsgDialog boxes;
    boxes.Answer(kMrNo);
    boxes.TakeDefault();
    MsgDialog("Delete it?", MsgKind::Confirmation, kMbYesNo);
    MsgDialog("Deleted.", MsgKind::Information, kMbOk);
  }
};

class UnexpectedBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void failsTheFunctionThatShowedTheBox() {
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kShowBoxes, "1");
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(run.waitForFinished(60000));
    const QString output = QString::fromUtf8(run.readAll());
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QVERIFY2(run.exitCode() == 2, qPrintable(output));  // Qt Test counts the failed functions
    const struct {
      const char* function;
      const char* shown;  // what the failure names, or nullptr for a pass
    } cases[] = {
        {"showsABoxItDidNotScript", "1 message box(es) shown that the test did not script nor read back:\n  [Error] \"Disk full\""},
        {"answersWithAButtonTheBoxLacks", "scripted answer Yes is not a button of the box [Information] \"Saved.\""},
        {"showsOnlyScriptedBoxes", nullptr},
    };
    for (const auto& c : cases) {
      const QString verdict = QString(c.shown ? "FAIL!  : fhr::ShowsBoxes::%1() " : "PASS   : fhr::ShowsBoxes::%1()")
                                  .arg(c.function);
      QVERIFY2(output.contains(verdict + (c.shown ? QString::fromUtf8(c.shown) : QString())),
               qPrintable(c.function + QString("\n") + output));
    }
  }
};

}  // namespace
}  // namespace fhr

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (qEnvironmentVariableIsSet(fhr::kShowBoxes)) {
    fhr::ShowsBoxes boxes;
    return QTest::qExec(&boxes, argc, argv);
  }
  fhr::UnexpectedBoxTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "unexpected_box_test.moc"
