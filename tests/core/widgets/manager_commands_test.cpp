// Enter in the managers (news accounts, proxies, subject lines, nymservers,
// configuration messages): Done is the default button of each, and Enter
// presses it wherever the focus is, on the list or on any button of the
// command column. It once started New in one manager, the focused command
// in another, and Create nym in a third.
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/paths.h"
#include "core/settings.h"
#include "nntp/widgets/nntp_man_dlg.h"
#include "nntp/widgets/proxy_man_dlg.h"
#include "nymconfig/nymserver_list.h"
#include "nymconfig/subject_line_editor.h"
#include "nymconfig/widgets/cfg_msg_dlg.h"
#include "nymconfig/widgets/nym_srv_man_dlg.h"
#include "nymconfig/widgets/subjects_man_dlg.h"
#include "storage/fhrdb.h"
#include "support/gpg_fixtures.h"
#include "support/scripted_msgdialog.h"
#include "support/temp_dir.h"
#include "support/widget_helpers.h"

namespace fhr {
namespace {

using test::Find;

// A data directory where every manager has one row to select.
struct Fixture {
  Fixture() {
    paths.appDir = dir.path() + "/";
    paths.dataDir = dir.path() + "/";
    paths.gnupgHome = dir.path();
    db->WriteHosts({"news1=key=news1,host=one.example,port=119"});
    settings.SetText("account", "news1");
    db->WriteProxies({"tor=proxy=tor,host=127.0.0.1,port=9050,socks=4a,tor=1"});
    settings.SetText("nntpproxy", "tor");
    PrepareNymserverTable(*db);
    db->WriteSubjects({StringList{"subno=2000", "active=1", "subject=tyde secret", "keyid=" + gpg.tydeNym}.CommaText()});
  }
  const test::GpgFixtures& gpg = test::SharedGpgFixtures();
  test::TempDir dir;
  test::ScriptedMsgDialog boxes;
  Settings settings{dir.file("fhr.ini")};
  std::unique_ptr<TFHRDB> db = OpenMailDatabase(dir.file("fhr.db"));
  ResolvedPaths paths;
  SubjectEditorContext subjects{*db, settings, gpg.Setup(), dir.file("fhr.servers.txt")};
};

using ManagerMaker = std::function<std::unique_ptr<QDialog>(Fixture&)>;

}  // namespace
}  // namespace fhr

Q_DECLARE_METATYPE(fhr::ManagerMaker)

namespace fhr {
namespace {

class ManagerCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY2(test::SharedGpgFixtures().ok, test::SharedGpgFixtures().log.c_str()); }

  void enterPressedAnotherButtonThanDone_data() {
    QTest::addColumn<ManagerMaker>("make");
    QTest::addColumn<QString>("done");
    QTest::newRow("news accounts") << ManagerMaker([](Fixture& f) -> std::unique_ptr<QDialog> {
      return std::make_unique<TNNTPManDlg>(*f.db, f.settings, f.paths, nullptr);
    }) << "OkBtn";
    QTest::newRow("proxies") << ManagerMaker([](Fixture& f) -> std::unique_ptr<QDialog> {
      return std::make_unique<TProxyManDlg>(*f.db, f.settings, nullptr);
    }) << "OkBtn";
    QTest::newRow("subject lines") << ManagerMaker([](Fixture& f) -> std::unique_ptr<QDialog> {
      return std::make_unique<TSubjectsManDlg>(f.subjects, nullptr);
    }) << "Done";
    QTest::newRow("nymservers") << ManagerMaker([](Fixture& f) -> std::unique_ptr<QDialog> {
      return std::make_unique<TNymSrvManDlg>(*f.db, f.settings, nullptr);
    }) << "OkBtn";
    QTest::newRow("configuration messages") << ManagerMaker([](Fixture& f) -> std::unique_ptr<QDialog> {
      return std::make_unique<TCfgMsgDlg>(*f.db, f.settings, f.gpg.Setup(), f.paths.appDir, nullptr);
    }) << "OkBtn";
  }

  void enterPressedAnotherButtonThanDone() {
    QFETCH(ManagerMaker, make);
    QFETCH(QString, done);
    Fixture f;
    // Every place the focus can be: the list, then each button of the column.
    QStringList targets = {"ListView"};
    {
      const std::unique_ptr<QDialog> dialog = make(f);
      for (const QPushButton* b : dialog->findChildren<QPushButton*>()) targets << b->objectName();
    }
    for (const QString& target : targets) {
      const std::unique_ptr<QDialog> dialog = make(f);
      dialog->show();
      QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
      auto* list = Find<QTreeWidget>(dialog.get(), "ListView");
      QVERIFY2(list->topLevelItemCount() > 0, qPrintable(target));
      list->setCurrentItem(list->topLevelItem(0));  // every command is enabled
      auto* focus = dialog->findChild<QWidget*>(target);
      QVERIFY(focus != nullptr);
      focus->setFocus();

      // Only Done is the default, before and after the focus moved.
      for (const QPushButton* b : dialog->findChildren<QPushButton*>()) {
        QVERIFY2(b->isDefault() == (b->objectName() == done), qPrintable(target + ": " + b->objectName()));
        QVERIFY2(!b->autoDefault(), qPrintable(target + ": " + b->objectName()));
      }

      // A dialog that a command opens is shut again and named in the failure.
      QStringList opened;
      QTimer watch;
      QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* other = qobject_cast<QDialog*>(modal); other != nullptr && other != dialog.get()) {
          opened << other->objectName();
          other->reject();
        }
      });
      watch.start(5);
      QTest::keyClick(focus, Qt::Key_Return);
      watch.stop();

      QVERIFY2(opened.isEmpty(), qPrintable(target + " opened " + opened.join(", ")));
      const std::vector<std::string> shown = f.boxes.texts();
      QVERIFY2(shown.empty(), qPrintable(target + " showed " + (shown.empty() ? "" : QString::fromStdString(shown.front()))));
      QVERIFY2(!dialog->isVisible(), qPrintable(target));
      QCOMPARE(dialog->result(), int(QDialog::Accepted));
    }
  }
};

}  // namespace
}  // namespace fhr

QTEST_MAIN(fhr::ManagerCommandsTest)
#include "manager_commands_test.moc"
