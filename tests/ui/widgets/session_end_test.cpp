// The system ends the program: a termination signal or the end of the
// desktop session closes the window without a question, even with the tray
// offer switched on and a pass running; the pass is ended, the Status pane
// stored and the database saved.
#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <csignal>

#include "core/paths.h"
#include "core/settings.h"
#include "storage/fhrdb.h"
#include "support/data_dir_paths.h"
#include "support/fake_news_server.h"
#include "support/get_mail_dir.h"
#include "support/scripted_msgdialog.h"
#include "support/temp_dir.h"
#include "support/window_fixture.h"
#include "ui/widgets/main_window.h"
#include "ui/widgets/session_end.h"
#include "ui/widgets/tray_host.h"

namespace fhr {
namespace {

// Tray offer on, keyrings named, the account "fake" at `port` and one
// active subject line: everything Get Mail needs to start a pass.
void Prepare(const ResolvedPaths& paths, int port) {
  QVERIFY(test::PrepareGetMailDir(paths, "alt.test", "fake", port));
  Settings settings(paths.IniFileName());
  settings.SetFlag("checkmail", true);
  settings.SetFlag("usetray", true);
  auto db = OpenMailDatabase(paths.DbFileName());
  QVERIFY(db);
  db->WriteStatus({"before"});
  QVERIFY(db->SaveDatabase());
}

std::vector<std::string> StoredStatus(const ResolvedPaths& paths) {
  auto db = OpenMailDatabase(paths.DbFileName());
  StringList lines;
  if (db) db->ReadStatus(lines);
  return lines.lines();
}

// Records and refuses every modal dialog, so a question cannot hold the test.
class ModalWatch {
 public:
  ModalWatch() {
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr || !modal->isVisible()) return;
      seen_ << modal->objectName();
      if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    });
    poll_.start(5);
  }
  QStringList seen_;

 private:
  QTimer poll_;
};

// A news server that stops answering at its first article.
struct StallingServer {
  StallingServer() {
    server.FillWithNoise();
    server.StallAt(1);
    server.Start();
  }
  test::FakeNewsServer server{"alt.test", 1, 5};
};

// Every question recorded and refused, so a question cannot hold the test.
struct WatchedModals {
  ModalWatch modals;
};

// The stalling server, a data directory prepared for it, every question
// recorded, and the main window over that directory with a tray that would
// be offered.
struct StallingServerWindow : StallingServer, WatchedModals, test::WindowFixture {
  StallingServerWindow()
      : test::WindowFixture([this](const test::TempDir& folder) {
          const ResolvedPaths made = test::DataDirPaths(folder);
          Prepare(made, server.port());
          return made;
        }) {
    PlayTray(true);
  }

  // Changes the text of the Status pane, as a pass's log would.
  void ChangeStatus(const QString& text) {
    auto* status = window.findChild<QPlainTextEdit*>("Status");
    status->setPlainText(text);
    status->document()->setModified(true);
  }
};

class SessionEndTest : public QObject {
  Q_OBJECT

 private slots:
  void terminationSignalClosesWithoutQuestions() {
    StallingServerWindow w;
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    w.window.findChild<QPushButton*>("GetBtn")->click();
    QVERIFY(w.window.RetrievalRunning());
    QVERIFY(w.server.WaitUntilStalled());
    w.ChangeStatus("written before the signal");

    CloseOnSessionEnd(*qApp, w.window);
    std::raise(SIGHUP);
    QTRY_VERIFY_WITH_TIMEOUT(!w.window.isVisible(), 10000);
    QVERIFY(!w.window.InTray());
    QCOMPARE(w.boxes.texts(), std::vector<std::string>());
    QCOMPARE(w.modals.seen_, QStringList());
    QVERIFY(!w.window.RetrievalRunning());
    QCOMPARE(StoredStatus(w.paths), std::vector<std::string>{"written before the signal"});
  }

  void sessionEndSavesAndTheCloseThatFollowsAsksNothing() {
    StallingServerWindow w;
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    w.window.findChild<QPushButton*>("GetBtn")->click();
    QVERIFY(w.server.WaitUntilStalled());
    w.ChangeStatus("written before the log-out");

    // The session manager asks for the data, then closes the windows.
    w.window.SaveForSessionEnd();
    QVERIFY(!w.window.RetrievalRunning());
    QCOMPARE(StoredStatus(w.paths), std::vector<std::string>{"written before the log-out"});
    QVERIFY(w.window.close());
    QVERIFY(!w.window.InTray());
    QCOMPARE(w.boxes.texts(), std::vector<std::string>());
    QCOMPARE(w.modals.seen_, QStringList());
  }
};

}  // namespace
}  // namespace fhr

QTEST_MAIN(fhr::SessionEndTest)
#include "session_end_test.moc"
