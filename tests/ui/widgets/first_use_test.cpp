// What a new user meets in the main window: the first account added becomes
// the active one, Get Mail without an account says so, and the Open
// commands say when nothing could be started.
#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <fstream>

#include "core/paths.h"
#include "core/process.h"
#include "core/settings.h"
#include "core/widgets/name_box.h"
#include "storage/fhrdb.h"
#include "support/data_dir_paths.h"
#include "support/main_window_access.h"
#include "support/scripted_msgdialog.h"
#include "support/temp_dir.h"
#include "support/widget_helpers.h"
#include "ui/widgets/main_window.h"

namespace fhr {
namespace {

using test::Find;

// In the account manager: optionally add an account for `server`, then Ok.
void WhenAccountManagerShows(const QString& server) {
  test::WhenModalShows("NNTPManDlg", [server](QDialog* manager) {
    if (!server.isEmpty()) {
      test::WhenModalShows("NNTPHostDlg", [server](QDialog* account) {
        QTest::keyClicks(Find<QLineEdit>(account, "NNTPServer"), server);
        account->accept();
      });
      Find<QPushButton>(manager, "NewBtn")->click();
    }
    Find<QPushButton>(manager, "OkBtn")->click();
  });
}

class FirstUseTest : public QObject {
  Q_OBJECT

 private slots:
  // The account once stayed "none" after it was added, and the next Get
  // Mail ended without a word.
  void theFirstAccountAddedBecomesActive() {
    test::TempDir dir;
    const ResolvedPaths paths = test::DataDirPaths(dir);
    test::ScriptedMsgDialog boxes;
    TFHRMainWin window(paths);
    QCOMPARE(test::MainWindowAccess::AccountName(window), std::string("none"));
    WhenAccountManagerShows("news.example");
    window.findChild<QAction*>("ToolsAccountsItem")->trigger();
    QCOMPARE(test::MainWindowAccess::AccountName(window), std::string("news.example"));
    QCOMPARE(Find<NameBox>(&window, "ServerBox")->CurrentName(), std::string("news.example"));
    QCOMPARE(Settings(paths.IniFileName()).Text("account"), std::string("news.example"));

    // A second account added later leaves the choice alone.
    WhenAccountManagerShows("other.example");
    window.findChild<QAction*>("ToolsAccountsItem")->trigger();
    QCOMPARE(test::MainWindowAccess::AccountName(window), std::string("news.example"));
  }

  void getMailWithoutAnAccountSaysSo() {
    test::TempDir dir;
    const ResolvedPaths paths = test::DataDirPaths(dir);
    std::ofstream(paths.gnupgHome + "/gpg.conf") << "secret-keyring secring.gpg\nkeyring pubring.gpg\n";
    {
      auto db = OpenMailDatabase(paths.DbFileName());
      QVERIFY(db);
      db->WriteHosts({"one=key=one,host=one.example,port=119", "two=key=two,host=two.example,port=119"});
      QVERIFY(db->SaveDatabase());
    }
    test::ScriptedMsgDialog boxes;
    TFHRMainWin window(paths);
    WhenAccountManagerShows(QString());
    Find<QPushButton>(&window, "GetBtn")->click();
    QCOMPARE(boxes.texts(), (std::vector<std::string>{
                                "You don't have a NEWS account selected!   \nI'll open the dialog for you.",
                                "You still don't have a NEWS account selected!   \nChoose one in the Account box, "
                                "then Get Mail again."}));
    QVERIFY(!window.RetrievalRunning());
    QVERIFY(Find<QPushButton>(&window, "GetBtn")->isEnabled());
  }

  // Without a file manager or a terminal these once did nothing visible.
  void openCommandsSayWhenNothingCouldBeStarted() {
    test::TempDir dir;
    test::TempDir emptyPath;
    ResolvedPaths paths = test::DataDirPaths(dir);
    test::ScriptedMsgDialog boxes;
    TFHRMainWin window(paths);
    const DesktopOpener previous = SetDesktopOpener([](const std::string&) { return false; });
    const QByteArray savedPath = qgetenv("PATH");
    qputenv("PATH", QByteArray::fromStdString(emptyPath.path()));
    window.findChild<QAction*>("Applicationdatadirectory1")->trigger();
    window.findChild<QAction*>("Commandprompt1")->trigger();
    qputenv("PATH", savedPath);
    SetDesktopOpener(previous);
    QCOMPARE(boxes.texts(),
             (std::vector<std::string>{
                 "I couldn't show the folder:   \n" + paths.dataDir + "\nNo file manager could be started.",
                 "I couldn't open a command prompt:   \nno terminal program (x-terminal-emulator) could be started."}));
    QCOMPARE(boxes.boxes().front().kind, MsgKind::Warning);
  }
};

}  // namespace
}  // namespace fhr

QTEST_MAIN(fhr::FirstUseTest)
#include "first_use_test.moc"
