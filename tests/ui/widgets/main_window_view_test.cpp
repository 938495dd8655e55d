// The main window as the user sees it: the Log pane opens at its end and
// moves with the keyboard.
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QtTest>

#include "core/paths.h"
#include "storage/fhrdb.h"
#include "support/scripted_msgdialog.h"
#include "support/temp_dir.h"
#include "support/widget_helpers.h"
#include "ui/widgets/main_window.h"

namespace fhr {
namespace {

ResolvedPaths PathsIn(const test::TempDir& dir) {
  ResolvedPaths paths;
  paths.appDir = std::string(FHR_BIN_DIR) + "/";
  paths.dataDir = dir.path() + "/";
  paths.gnupgHome = dir.path();
  return paths;
}

// A news-server log far longer than the pane.
void StoreLongLog(const ResolvedPaths& paths) {
  auto db = OpenMailDatabase(paths.DbFileName());
  QVERIFY(db);
  StringList log;
  for (int i = 1; i <= 400; ++i) log.push_back("221 " + std::to_string(i) + " <article" + std::to_string(i) + ">");
  db->WriteLog(log);
  QVERIFY(db->SaveDatabase());
}

template <typename T>
T* Find(const QWidget& window, const char* name) {
  T* found = window.findChild<T*>(name);
  if (found == nullptr) qFatal("no control named %s", name);
  return found;
}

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
    const ResolvedPaths paths = PathsIn(dir);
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
    const ResolvedPaths paths = PathsIn(dir);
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

};

}  // namespace
}  // namespace fhr

QTEST_MAIN(fhr::MainWindowViewTest)
#include "main_window_view_test.moc"
