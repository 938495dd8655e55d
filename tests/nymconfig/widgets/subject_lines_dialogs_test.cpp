// The subject line dialogs over real gpg1 keyrings (every fixture key at
// nym.example but the nymserver's): the editor's key list, key rule,
// Active rule, checks and the question on Cancel; the manager's sorted rows,
// active boxes written on any close, delete and a line whose key is gone.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include "core/msgdialog.h"
#include "core/settings.h"
#include "nymconfig/nymserver_list.h"
#include "nymconfig/widgets/subjects_dlg.h"
#include "nymconfig/widgets/subjects_man_dlg.h"
#include "storage/fhrdb.h"
#include "support/gpg_fixtures.h"
#include "support/scripted_msgdialog.h"
#include "support/scripted_notice.h"
#include "support/temp_dir.h"
#include "support/widget_helpers.h"

namespace fhr {
namespace {

using test::Find;
using test::Type;


// True when the named child widget of the dialog is enabled.
bool Enabled(const QWidget* dialog, const char* name) { return Find<QWidget>(dialog, name)->isEnabled(); }

// Selects the key list entry of `keyId`.
void ChooseKey(const QWidget* dialog, const std::string& keyId) {
  auto* keys = Find<QComboBox>(dialog, "PGPKey");
  // Key entries begin with the key id, hence MatchStartsWith; an id not listed gives index -1,
  // which leaves no entry selected.
  keys->setCurrentIndex(keys->findText(QString::fromStdString(keyId), Qt::MatchStartsWith));
}

// Each test gets its own ini file, database and a single nymserver, nym.example of vell type, plus
// a servers file naming CAST as its encrypt key; context bundles these with the gpg setup for the
// dialogs, and is declared after db because it binds *db.
class Fixture {
 public:
  Fixture()
      : fx(test::SharedGpgFixtures()),
        settings(dir.file("fhr.ini")),
        db(OpenMailDatabase(dir.file("fhr.db"))),
        context{*db, settings, fx.Setup(), dir.file("fhr.servers.txt")} {
    // qFatal stops the process, since no dialog here can be checked without the keyrings.
    if (!fx.ok) qFatal("gpg fixtures: %s", fx.log.c_str());
    db->WriteNymservers({NymserverLine(MakeNymserverRecord("nym.example", kVellType))});
    // This servers entry is why the EncryptKey box reads "Encrypt-CAST" for a vell nym.
    dir.write("fhr.servers.txt", "[nym.example]\nencryptkey=CAST\n");
  }
  // Replaces the single nymserver line with one of the given type, keeping the domain.
  void SetType(std::string_view type) {
    db->WriteNymservers({NymserverLine(MakeNymserverRecord("nym.example", type))});
  }
  // Builds the text of a subject line; an esub line gets the ephrase "pw" so it carries a
  // password.
  std::string Line(const std::string& subno, bool active, const std::string& subject, bool esub,
                   const std::string& keyId) {
    SubjectLine line;
    line.subno = subno;
    line.active = active;
    line.subject = subject;
    line.esub = esub;
    if (esub) line.ephrase = "pw";
    line.keyid = keyId;
    return SubjectLineText(line);
  }
  const test::GpgFixtures& fx;
  test::TempDir dir;
  Settings settings;
  std::unique_ptr<TFHRDB> db;
  SubjectEditorContext context;
  test::ScriptedMsgDialog boxes;
  test::ScriptedNotice notices;
};

class SubjectLinesDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void aNewLineThroughTheKeyRuleAndTheChecks() {
    Fixture f;
    // One stored line already holds alice's key, which keeps that key out of the new line's list.
    const StringList lines = {f.Line("2000", true, "taken", false, f.fx.alice)};
    // An empty record string opens the editor for a new line.
    TSubjectsDlg dialog(f.context, "", lines, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QString("DIZ Subject Line"));
    auto* keys = Find<QComboBox>(&dialog, "PGPKey");
    // alice's key belongs to the other line; the nymserver's domain is no
    // known nymserver.
    QCOMPARE(keys->count(), 4);
    // The first entry is a placeholder, so a fresh dialog has no key chosen.
    QCOMPARE(keys->itemText(0), QString("Select a PGP key"));
    QVERIFY(keys->findText(QString::fromStdString(f.fx.alice), Qt::MatchStartsWith) < 0);
    QVERIFY(keys->findText(QString::fromStdString(f.fx.nymserver), Qt::MatchStartsWith) < 0);
    // A new line starts Active, with OK disabled and only the key list and Help usable until a key
    // is chosen.
    QVERIFY(Find<QCheckBox>(&dialog, "Active")->isChecked());
    QVERIFY(!Enabled(&dialog, "OkBtn"));
    QVERIFY(Enabled(&dialog, "HelpBtn"));
    QVERIFY(Enabled(&dialog, "PGPKey"));
    for (const char* name : {"Subject", "EncryptSub", "EncryptKey", "SubPhrase", "KeyPhrase"}) {
      QVERIFY2(!Enabled(&dialog, name), name);
    }
    // accept() is called directly, although OK is disabled, to reach the first check.
    dialog.accept();
    QCOMPARE(f.boxes.texts(), std::vector<std::string>{"The NYM field is required!"});

    // Choosing a key enables Subject and EncryptSub; SubPhrase stays disabled until EncryptSub is
    // checked.
    ChooseKey(&dialog, f.fx.bob);
    QVERIFY(Enabled(&dialog, "Subject"));
    QVERIFY(Enabled(&dialog, "EncryptSub"));
    QVERIFY(!Enabled(&dialog, "SubPhrase"));
    QCOMPARE(Find<QCheckBox>(&dialog, "EncryptKey")->text(), QString("Encrypt-CAST"));
    Find<QCheckBox>(&dialog, "EncryptSub")->click();
    QVERIFY(Enabled(&dialog, "SubPhrase"));
    // HideBox1 switches SubPhrase between Password and Normal echo.
    QVERIFY(Enabled(&dialog, "HideBox1"));
    QCOMPARE(Find<QLabel>(&dialog, "Label1")->text(), QString("subject will be encrypted"));
    QCOMPARE(Find<QLabel>(&dialog, "Label3")->text(), QString("&Subject (ESUB)"));
    QCOMPARE(Find<QLineEdit>(&dialog, "SubPhrase")->echoMode(), QLineEdit::Password);
    Find<QCheckBox>(&dialog, "HideBox1")->click();
    QCOMPARE(Find<QLineEdit>(&dialog, "SubPhrase")->echoMode(), QLineEdit::Normal);
    // From here each accept fails the next check in turn: no subject, then no esub password, then
    // no key password.
    dialog.accept();
    Type(&dialog, "Subject", "bob's subject");
    QVERIFY(Enabled(&dialog, "OkBtn"));
    dialog.accept();
    // Checking EncryptKey with KeyPhrase left empty is what the fourth refusal is about.
    Find<QCheckBox>(&dialog, "EncryptKey")->click();
    Type(&dialog, "SubPhrase", "esub pass");
    dialog.accept();
    Type(&dialog, "KeyPhrase", "one,two");
    // A kphrase with a comma shows the "commas" notice; answering Cancel keeps the dialog open.
    f.notices.Answer({kMrCancel, false});
    dialog.accept();
    QVERIFY(dialog.isVisible());
    QVERIFY(test::SaveScreenshot(&dialog, "subjects_dlg"));
    QCOMPARE(f.boxes.texts(), (std::vector<std::string>{"The NYM field is required!",
                                                        "The subject field is required!",
                                                        "With encryption enabled a password is required!",
                                                        "With encrypt-key enabled a password is required!"}));
    QCOMPARE(f.notices.shown, std::vector<std::string>{"commas"});

    // Answering Ok lets the comma through, and the line is made with kphrase "one,two".
    f.notices.Answer({kMrOk, false});
    dialog.accept();
    QVERIFY(!dialog.isVisible());
    const SubjectLine made = ParseSubjectLine(dialog.Result());
    QCOMPARE(made.subno, std::string("2001"));  // above the stored line
    QCOMPARE(made.subject, std::string("bob's subject"));
    QVERIFY(made.esub && made.ekey && made.active);
    QCOMPARE(made.ephrase, std::string("esub pass"));
    QCOMPARE(made.kphrase, std::string("one,two"));
    QCOMPARE(made.keyid, f.fx.bob);
  }

  void tydeAndTheActiveRule() {
    Fixture f;
    // With a tyde nymserver the editor offers neither encryption group.
    f.SetType(kTydeType);
    SubjectLine stored;
    stored.subno = "2000";
    stored.active = true;
    stored.subject = "s";
    stored.esub = true;
    stored.ephrase = "pw";
    stored.ekey = true;
    stored.kphrase = "kp";
    stored.keyid = f.fx.carol;
    // The stored line has esub and ekey set with passwords, to show what the editor drops for
    // tyde.
    const std::string record = SubjectLineText(stored);
    // Edited with itself as the only stored line.
    TSubjectsDlg dialog(f.context, record, {record}, nullptr);
    // False here, since carol's key is in the fixture keyring.
    QVERIFY(!dialog.KeyMissing());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Only the line's own key is offered, and tyde takes neither group.
    QCOMPARE(Find<QComboBox>(&dialog, "PGPKey")->count(), 1);
    QVERIFY(Enabled(&dialog, "Subject"));
    for (const char* name : {"EncryptSub", "EncryptKey", "SubPhrase", "KeyPhrase", "HideBox1", "HideBox2"}) {
      QVERIFY2(!Enabled(&dialog, name), name);
    }
    // EncryptSub shows unchecked although the stored line has esub set.
    QVERIFY(!Find<QCheckBox>(&dialog, "EncryptSub")->isChecked());
    // For tyde the box carries no cipher name, unlike the vell case.
    QCOMPARE(Find<QCheckBox>(&dialog, "EncryptKey")->text(), QString("Encrypt Key"));
    // Unchecking Active disables the key list, the subject and their labels; checking it again
    // brings them back.
    Find<QCheckBox>(&dialog, "Active")->click();
    for (const char* name : {"PGPKey", "Label8", "Subject", "Label3"}) QVERIFY2(!Enabled(&dialog, name), name);
    Find<QCheckBox>(&dialog, "Active")->click();
    QVERIFY(Enabled(&dialog, "Subject"));
    Type(&dialog, "Subject", "s2");
    f.boxes.Answer(kMrCancel);  // keeps the dialog open
    // reject() after a change asks whether to save; Cancel leaves the dialog up.
    dialog.reject();
    QVERIFY(dialog.isVisible());
    f.boxes.Answer(kMrYes);  // save: as OK
    dialog.reject();
    QVERIFY(!dialog.isVisible());
    // Saving from the question ends the dialog as Accepted even though it was rejected.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const SubjectLine made = ParseSubjectLine(dialog.Result());
    QCOMPARE(made.subno, std::string("2000"));
    QCOMPARE(made.subject, std::string("s2"));
    QVERIFY(!made.esub && !made.ekey);
    QCOMPARE(made.ephrase, std::string());  // passwords it no longer uses are not kept
    QCOMPARE(made.kphrase, std::string());
    // The question is asked once per reject, twice here.
    QCOMPARE(f.boxes.texts(), (std::vector<std::string>{"Your data is modified. Save your changes?",
                                                        "Your data is modified. Save your changes?"}));
  }

  void anUnchangedLineSavesAndNoDiscardsAChange() {
    Fixture f;
    // A line with esub off, which the editor treats as hashed.
    const std::string record = f.Line("2000", true, "s", false, f.fx.carol);
    TSubjectsDlg dialog(f.context, record, {record}, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(!Enabled(&dialog, "EncryptSub"));  // a hashed line stays hashed
    dialog.accept();  // unchanged: no duplicate of itself
    QVERIFY(!dialog.isVisible());
    // A second editor on the same unchanged record.
    TSubjectsDlg again(f.context, record, {record}, nullptr);
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    Type(&again, "Subject", "changed");
    // No discards the change: the dialog closes and Result() is empty.
    f.boxes.Answer(kMrNo);
    again.reject();
    QVERIFY(!again.isVisible());
    QCOMPARE(again.Result(), std::string());
    // Only the second dialog asked; the unchanged accept showed no box.
    QCOMPARE(f.boxes.texts(), std::vector<std::string>{"Your data is modified. Save your changes?"});
  }

  void managerRowsDeleteAndActiveBoxes() {
    Fixture f;
    // Three lines: zulu and mike with esub, alpha inactive; mike uses the nymserver's key, which
    // no nym is offered.
    QVERIFY(f.db->WriteSubjects({f.Line("2000", true, "zulu", true, f.fx.alice),
                                 f.Line("2001", false, "alpha", false, f.fx.bob),
                                 f.Line("2002", true, "mike", true, f.fx.nymserver)}));
    // The newsgroup setting appears in the manager's title.
    f.settings.SetText("newsgroup", "alt.test.group");
    {
      TSubjectsManDlg manager(f.context, nullptr);
      manager.show();
      QVERIFY(QTest::qWaitForWindowExposed(&manager));
      QCOMPARE(manager.windowTitle(), QString("DIZ Subject Lines -- alt.test.group"));
      auto* list = Find<QTreeWidget>(&manager, "ListView");
      QCOMPARE(list->topLevelItemCount(), 3);
      // Rows are sorted by subject, alpha, mike, zulu, not by subno; the box in the first column
      // shows whether the line is active.
      QCOMPARE(list->topLevelItem(0)->text(0), QString("alpha"));
      QCOMPARE(list->topLevelItem(0)->text(1), QString("hashed"));
      QCOMPARE(list->topLevelItem(0)->checkState(0), Qt::Unchecked);
      QCOMPARE(list->topLevelItem(2)->text(0), QString("zulu"));
      QCOMPARE(list->topLevelItem(2)->text(1), QString("encrypted"));
      QVERIFY(!Enabled(&manager, "EditBtn"));
      QVERIFY(test::SaveScreenshot(&manager, "subjects_man_dlg"));

      // The nymserver's key is no nym's: that line cannot be edited.
      list->setCurrentItem(list->topLevelItem(1));
      // The second row is mike, the line with the nymserver's key.
      QVERIFY(Enabled(&manager, "EditBtn"));
      // Edit shows the missing-key box naming that key instead of opening the editor.
      Find<QPushButton>(&manager, "EditBtn")->click();
      QCOMPARE(f.boxes.texts(), std::vector<std::string>{"PROBLEM: The PGP key, " + f.fx.nymserver +
                                                         ", for this nym is missing!"});
      // Cancel keeps the row; Ok deletes it after the question checked below.
      f.boxes.Answer(kMrCancel);
      Find<QPushButton>(&manager, "DeleteBtn")->click();
      QCOMPARE(list->topLevelItemCount(), 3);
      f.boxes.Answer(kMrOk);
      Find<QPushButton>(&manager, "DeleteBtn")->click();
      QCOMPARE(list->topLevelItemCount(), 2);
      QCOMPARE(f.boxes.texts().back(), std::string("Delete this subject/passphrase now?"));
      // After the delete the rows are alpha (2001) and zulu (2000); both active boxes are flipped.
      list->topLevelItem(0)->setCheckState(0, Qt::Checked);
      list->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
      // A changed column width; after the close the subjectsdlg setting is checked to be
      // non-empty.
      list->header()->resizeSection(0, 300);
      manager.close();  // the close box, not Done
    }
    StringList stored;
    // Stored with 2001 first and 2000 second, as the rows stand: 2001 now active, 2000 now
    // inactive, mike gone.
    QVERIFY(f.db->ReadSubjects(stored));
    QCOMPARE(stored.size(), 2u);
    QCOMPARE(ParseSubjectLine(stored[0]).subno, std::string("2001"));
    QVERIFY(ParseSubjectLine(stored[0]).active);
    QCOMPARE(ParseSubjectLine(stored[1]).subno, std::string("2000"));
    QVERIFY(!ParseSubjectLine(stored[1]).active);
    QVERIFY(!f.settings.Text("subjectsdlg").empty());
  }

  void managerAddsALine() {
    Fixture f;
    TSubjectsManDlg manager(f.context, nullptr);
    manager.show();
    QVERIFY(QTest::qWaitForWindowExposed(&manager));
    // Registered before the New click, which blocks in the editor until it closes.
    test::WhenModalShows("SubjectsDlg", [&f](QDialog* dialog) {
      ChooseKey(dialog, f.fx.carol);
      Type(dialog, "Subject", "carol's secret");
      dialog->accept();
    });
    Find<QPushButton>(&manager, "NewBtn")->click();
    auto* list = Find<QTreeWidget>(&manager, "ListView");
    QCOMPARE(list->topLevelItemCount(), 1);
    QCOMPARE(list->topLevelItem(0)->text(0), QString("carol's secret"));
    // A new line is listed as active.
    QCOMPARE(list->topLevelItem(0)->checkState(0), Qt::Checked);
    QVERIFY(manager.Changed());
    StringList stored;
    f.db->ReadSubjects(stored);
    QVERIFY(stored.empty());  // nothing is written before the manager closes
    // Done writes the manager's lines to the database.
    Find<QPushButton>(&manager, "Done")->click();
    f.db->ReadSubjects(stored);
    QCOMPARE(stored.size(), 1u);
    QCOMPARE(ParseSubjectLine(stored[0]).keyid, f.fx.carol);
  }
};

}  // namespace
}  // namespace fhr

QTEST_MAIN(fhr::SubjectLinesDialogsTest)
#include "subject_lines_dialogs_test.moc"
