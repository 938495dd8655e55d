// The main window as the user sees it: the Log pane opens at its end and
// moves with the keyboard, the list's columns fit the window, and the tool
// bar never lays its controls over each other. Screenshots for a human look
// land in build/screenshots.
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTableView>
#include <QToolBar>
#include <QtTest>

#include "core/paths.h"
#include "storage/fhrdb.h"
#include "support/data_dir_paths.h"
#include "support/scripted_msgdialog.h"
#include "support/temp_dir.h"
#include "support/widget_helpers.h"
#include "ui/widgets/main_window.h"

namespace fhr {
namespace {

// A news-server log far longer than the pane.
void StoreLongLog(const ResolvedPaths& paths) {
  auto db = OpenMailDatabase(paths.DbFileName());
  QVERIFY(db);
  StringList log;
  for (int i = 1; i <= 400; ++i) log.push_back("221 " + std::to_string(i) + " <article" + std::to_string(i) + ">");
  db->WriteLog(log);
  QVERIFY(db->SaveDatabase());
}

using test::Find;

// The caret at the end of the text, and its line inside the visible part.
bool ShowsItsLastLine(QPlainTextEdit* pane) {
  return pane->verticalScrollBar()->value() > 0 && pane->textCursor().atEnd() &&
         pane->viewport()->rect().contains(pane->cursorRect());
}

class MainWindowViewTest : public QObject {
  Q_OBJECT

 private slots:
  void nntpLogOpensAtItsEnd() {
    test::TempDir dir;
    const ResolvedPaths paths = test::DataDirPaths(dir);
    StoreLongLog(paths);
    test::ScriptedMsgDialog boxes;
    TFHRMainWin window(paths);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.findChild<QAction*>("Nntplog1")->trigger();
    auto* log = Find<QPlainTextEdit>(window, "Log");
    QVERIFY(ShowsItsLastLine(log));
    // Opened again, it still ends at the last line.
    log->verticalScrollBar()->setValue(0);
    window.findChild<QAction*>("Nntplog1")->trigger();
    QVERIFY(ShowsItsLastLine(log));
  }

  void ctrlEndMovesToTheEndOfTheLogPane() {
    test::TempDir dir;
    const ResolvedPaths paths = test::DataDirPaths(dir);
    StoreLongLog(paths);
    test::ScriptedMsgDialog boxes;
    TFHRMainWin window(paths);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.findChild<QAction*>("Nntplog1")->trigger();
    auto* log = Find<QPlainTextEdit>(window, "Log");
    log->setFocus();
    QTest::keyClick(log, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(log->verticalScrollBar()->value(), 0);
    QVERIFY(log->textCursor().atStart());
    QTest::keyClick(log, Qt::Key_End, Qt::ControlModifier);
    QVERIFY(ShowsItsLastLine(log));
    QVERIFY(log->isReadOnly());
    QTest::keyClicks(log, "typed");
    QVERIFY(!log->toPlainText().contains("typed"));
  }

  // At the default size the Size column once lay beyond the window's edge.
  void listColumnsFitTheDefaultWidth() {
    test::TempDir dir;
    test::ScriptedMsgDialog boxes;
    TFHRMainWin window(test::DataDirPaths(dir));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* list = Find<QTableView>(window, "ListView");
    QHeaderView* columns = list->horizontalHeader();
    const int end = columns->sectionPosition(3) + columns->sectionSize(3);
    QVERIFY2(end <= list->viewport()->width(),
             qPrintable(QString("columns end at %1, the list shows %2").arg(end).arg(list->viewport()->width())));
    QVERIFY(columns->sectionSize(2) >= 120);
    QVERIFY(test::SaveScreenshot(&window, "main_window_default_size"));
  }

  // Below about 680 pixels the tool bar's controls once lay over each other.
  void toolBarControlsNeverOverlap_data() {
    QTest::addColumn<int>("width");
    for (int width : {800, 680, 600, 450, 300}) QTest::newRow(qPrintable(QString::number(width))) << width;
  }

  void toolBarControlsNeverOverlap() {
    QFETCH(int, width);
    test::TempDir dir;
    test::ScriptedMsgDialog boxes;
    TFHRMainWin window(test::DataDirPaths(dir));
    window.resize(width, 560);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(20);
    auto* bar = Find<QWidget>(window, "ToolBar");
    QList<QWidget*> shown;
    for (QWidget* control : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (control->isWindow() || !control->isVisible() || control->width() == 0) continue;
      QVERIFY2(bar->rect().contains(control->geometry()),
               qPrintable(control->objectName() + " leaves the tool bar at width " + QString::number(width)));
      for (QWidget* other : shown) {
        QVERIFY2(!other->geometry().intersects(control->geometry()),
                 qPrintable(other->objectName() + " overlaps " + control->objectName()));
      }
      shown << control;
    }
    // The Get Mail button is always at hand.
    QVERIFY(Find<QWidget>(window, "GetBtn")->isVisible());
    if (width == 600) QVERIFY(test::SaveScreenshot(&window, "main_window_600px"));
  }
};

}  // namespace
}  // namespace fhr

QTEST_MAIN(fhr::MainWindowViewTest)
#include "main_window_view_test.moc"
