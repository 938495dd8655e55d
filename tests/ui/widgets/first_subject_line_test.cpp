// A new user's first mail: keyrings and an account are set, no subject line
// exists yet. Get Mail says so and opens the subject lines; the user adds
// the nym's line in the editor, and the same Get Mail then fetches the
// nym's message from the loopback news server.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

#include "articles/list_key.h"
#include "core/paths.h"
#include "core/settings.h"
#include "nymconfig/nymserver_list.h"
#include "storage/fhrdb.h"
#include "support/data_dir_paths.h"
#include "support/gpg_fixtures.h"
#include "support/news_traffic.h"
#include "support/peer_ports.h"
#include "support/scripted_msgdialog.h"
#include "support/temp_dir.h"
#include "support/widget_helpers.h"
#include "ui/widgets/main_window.h"

namespace fhr {
namespace {

using test::Find;

// One end-to-end pass against the loopback news server: the notice, the subject-line manager and
// editor opened from Get Mail, then the fetch.
class FirstSubjectLineTest : public QObject {
  Q_OBJECT
 private slots:
  void getMailOpensTheEditorThenFetchesTheNymsMail() {
    // Without the peer ports the slot fails when peers are required and is skipped otherwise.
    auto peers = test::PeerPorts::Load();
    if (!peers) {
      if (test::PeersRequired()) QFAIL(test::PeersMissingMessage().c_str());
      QSKIP(test::PeersMissingMessage().c_str());
    }
    const test::GpgFixtures& fx = test::SharedGpgFixtures();
    QVERIFY2(fx.ok, fx.log.c_str());
    const std::string group = test::CreateTestGroup("firstline");
    QVERIFY(!group.empty());
    test::NewsTraffic traffic(group);
    // The nym message sits between two runs of noise, so the pass must skip articles that match
    // nothing.
    traffic.AddNoise(5);
    traffic.AddNymMessage(test::TagForm::kEsubBlowfish, "first nym", "first pass", {"hello, new nym"});
    traffic.AddNoise(5);
    QVERIFY(traffic.Post());

    test::TempDir dir;
    const ResolvedPaths paths = test::DataDirPaths(dir);
    dir.write("gpg.conf", fx.Lines("home/gpg.conf").Text());
    Settings settings(paths.IniFileName());
    settings.SetText("newsgroup", group);
    settings.SetText("account", "inn");
    {
      auto db = OpenMailDatabase(paths.DbFileName());
      QVERIFY(db);
      // lastarticle=0 makes the pass read the group from its start; verify=none leaves the
      // certificate unchecked.
      db->WriteHosts({"inn=key=inn,host=127.0.0.1,port=" + std::to_string(peers->port("NNTP_ANON_PORT")) +
                      ",lastarticle=0,verify=none"});
      // The user's nymserver, added to the fresh list under Tools > Nymservers.
      StringList servers = DefaultNymserverLines();
      servers.Add(NymserverLine(MakeNymserverRecord("nym.example", kVellType)));
      db->WriteNymservers(servers);
      QVERIFY(db->SaveDatabase());
    }

    test::ScriptedMsgDialog boxes;
    TFHRMainWin window(paths);
    QVERIFY(!window.StartAborted());
    window.show();
    bool added = false;
    // The manager's handler registers the editor's before clicking New, since New opens the editor
    // modally inside the click.
    test::WhenModalShows("SubjectsManDlg", [&](QDialog* manager) {
      test::WhenModalShows("SubjectsDlg", [&](QDialog* editor) {
        auto* keys = Find<QComboBox>(editor, "PGPKey");
        // The key is chosen by the start of its entry, matched to the fixture's key for alice.
        keys->setCurrentIndex(keys->findText(QString::fromStdString(fx.alice), Qt::MatchStartsWith));
        QTest::keyClicks(Find<QLineEdit>(editor, "Subject"), "first nym");
        Find<QCheckBox>(editor, "EncryptSub")->click();
        // Subject and phrase match those used for the posted message, so its encrypted subject
        // decodes to this line.
        QTest::keyClicks(Find<QLineEdit>(editor, "SubPhrase"), "first pass");
        test::SaveScreenshot(editor, "first_subject_line_editor");
        Find<QPushButton>(editor, "OkBtn")->click();
      });
      Find<QPushButton>(manager, "NewBtn")->click();
      test::SaveScreenshot(manager, "first_subject_line_manager");
      // Counted after the editor's OK and before Done closes the manager.
      added = Find<QTreeWidget>(manager, "ListView")->topLevelItemCount() == 1;
      Find<QPushButton>(manager, "Done")->click();
    });
    // This one click shows the notice, opens the manager and, once a line exists, starts the pass.
    Find<QPushButton>(&window, "GetBtn")->click();
    QVERIFY(added);
    QCOMPARE(boxes.texts(), std::vector<std::string>{
                                "You don't have any DIZ subject lines defined!   \nI'll open the dialog for you."});
    QTRY_VERIFY_WITH_TIMEOUT(!window.RetrievalRunning(), 60000);

    auto* list = Find<QTableView>(&window, "ListView");
    QCOMPARE(test::RowCount(list), 1);
    const ListKeyFields fields = ParseListKey(window.mail()[0]);
    // The first subject line gets number 2000, and nextsubject then moves on to 2001.
    QCOMPARE(fields.subno, std::string("2000"));
    QCOMPARE(fields.nym, std::string("alice <alice@nym.example>"));
    StringList record;
    window.database()->GetSubjectLine("2000", record);
    QCOMPARE(record.Value("keyid"), fx.alice);
    QCOMPARE(record.Value("ephrase"), std::string("first pass"));
    QCOMPARE(window.database()->GetDbSetting("nextsubject", ""), std::string("2001"));
  }
};

}  // namespace
}  // namespace fhr

QTEST_MAIN(fhr::FirstSubjectLineTest)
#include "first_subject_line_test.moc"
