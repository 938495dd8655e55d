// Help > About as the user sees it: the desktop's message box with the
// program title and the notice line, whole at the ordinary and a large font.
// Pictures go to build/screenshots/ and, when FHR_SHOTS_DIR is set, there.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <QtTest>

#include "core/msgdialog.h"
#include "core/paths.h"
#include "core/widgets/qt_msgdialog.h"
#include "support/data_dir_paths.h"
#include "support/temp_dir.h"
#include "support/widget_helpers.h"
#include "ui/about_text.h"
#include "ui/widgets/main_window.h"

namespace fhr {
namespace {

class AboutBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void aboutBoxIsWholeAndLegible_data();
  void aboutBoxIsWholeAndLegible();
};

void AboutBoxTest::aboutBoxIsWholeAndLegible_data() {
  QTest::addColumn<int>("pointSize");
  QTest::newRow("ordinary font") << 0;
  QTest::newRow("large font") << 20;
}

void AboutBoxTest::aboutBoxIsWholeAndLegible() {
  QFETCH(int, pointSize);
  const QFont ordinary = QApplication::font();
  if (pointSize > 0) {
    QFont large = ordinary;
    large.setPointSize(pointSize);
    QApplication::setFont(large);
  }
  test::TempDir dir;
  const ResolvedPaths paths = test::DataDirPaths(dir);
  QtMsgDialogHost host;
  ScopedMsgDialogHost installed(&host);
  TFHRMainWin window(paths);
  QVERIFY(!window.StartAborted());
  window.resize(1024, 768);
  window.show();

  QString shown;
  bool whole = false;
  QTimer poll;
  poll.setInterval(5);
  connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    poll.stop();
    auto* text = test::Find<QLabel>(box, "text");
    shown = text->text();
    whole = text->width() >= text->sizeHint().width() && text->height() >= text->sizeHint().height();
    const QString name = QString("about_box_%1").arg(pointSize > 0 ? "large" : "ordinary");
    QVERIFY(test::SaveScreenshot(box, name));
    const QByteArray shots = qgetenv("FHR_SHOTS_DIR");
    if (!shots.isEmpty()) QVERIFY(box->grab().save(QString::fromLocal8Bit(shots) + "/" + name + ".png"));
    box->accept();
  });
  poll.start();
  test::Find<QAction>(window, "HelpAboutItem")->trigger();
  QApplication::setFont(ordinary);

  // The box keeps its own blanks at the end of the text.
  QCOMPARE(shown.trimmed(), QString::fromStdString(AboutText()).trimmed());
  QVERIFY(shown.startsWith("Fernhill DIZ Mail  0.9d11\n"));
  QVERIFY2(whole, "the text is cut");
}

}  // namespace
}  // namespace fhr

QTEST_MAIN(fhr::AboutBoxTest)
#include "about_box_test.moc"
