// The nymserver dialogs: the editor's checks in their order and its type
// rule, and the manager's new, edit and delete over a copy written only
// after a change.
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>

#include "core/msgdialog.h"
#include "core/settings.h"
#include "nymconfig/nymserver_list.h"
#include "nymconfig/widgets/nym_srv_man_dlg.h"
#include "nymconfig/widgets/nymserver_dlg.h"
#include "storage/fhrdb.h"
#include "support/scripted_msgdialog.h"
#include "support/temp_dir.h"
#include "support/widget_helpers.h"

namespace fhr {
namespace {

using test::Find;
using test::Type;


// Each test gets a temp directory with its own ini file and database, with the nymserver table
// prepared.
class Fixture {
 public:
  Fixture() : settings(dir.file("fhr.ini")), db(OpenMailDatabase(dir.file("fhr.db"))) {
    PrepareNymserverTable(*db);
    // Saving right after preparing leaves the database unchanged, so a later Changed() can only
    // come from the manager.
    db->SaveDatabase();
  }
  // Reads back the nymserver lines as stored now, to see what the manager has written.
  StringList Stored() {
    StringList lines;
    db->ReadNymservers(lines);
    return lines;
  }
  test::TempDir dir;
  Settings settings;
  std::unique_ptr<TFHRDB> db;
  test::ScriptedMsgDialog boxes;
};

class NymserverDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void editorChecksInTheirOrder() {
    Fixture f;
    StringList record;
    // A new record checked against one known domain, vell1.invalid, which the duplicate check
    // later matches regardless of letter case.
    TNymserverDlg dialog(TNymserverDlg::kNew, record, {"vell1.invalid"}, f.settings, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QString(" New Nymserver"));
    // A new nymserver starts as type Vell with the DES3 cipher.
    QVERIFY(Find<QRadioButton>(&dialog, "Vell")->isChecked());
    QVERIFY(Find<QRadioButton>(&dialog, "DES3")->isChecked());
    QVERIFY(test::SaveScreenshot(&dialog, "nymserver_dlg"));
    // accept() is called directly, so each refused check shows one box and leaves the dialog open.
    dialog.accept();  // empty
    Type(&dialog, "Domain", "nym@mail.example");
    dialog.accept();  // a nym's address, not a domain
    Type(&dialog, "Domain", "localhost");
    dialog.accept();  // no period
    Type(&dialog, "Domain", "VELL1.invalid");
    dialog.accept();  // exists in another letter case
    // After the duplicate refusal the Domain field is emptied.
    QCOMPARE(Find<QLineEdit>(&dialog, "Domain")->text(), QString());
    QVERIFY(dialog.isVisible());
    // A box shows its text without the blanks at its end.
    const std::vector<std::string> expected = {
        "The nymserver domain is a required field.",
        "The nymserver domain is not valid. It may not hold blanks,   \ncontrol characters, \"=\", \",\" or \"@\".",
        "The nymserver domain is not valid. I can't find a single   \nperiod (.) among the characters!",
        "Sorry, this nymserver already exists!"};
    // The boxes come in the order the checks run: required, forbidden characters, missing period,
    // duplicate.
    QCOMPARE(f.boxes.texts(), expected);

    // Blanks around the domain are trimmed: " nym.example " is stored as nym.example.
    Type(&dialog, "Domain", " nym.example ");
    Find<QRadioButton>(&dialog, "CAST")->click();
    dialog.accept();
    QVERIFY(!dialog.isVisible());
    // Stored as domain=server=domain,type=...,enckey=..., here with the CAST cipher chosen above.
    QCOMPARE(NymserverLine(record), std::string("nym.example=server=nym.example,type=vell,enckey=CAST"));
  }

  void editorKeepsTheDomainAndTydeDropsTheCipher() {
    Fixture f;
    StringList record = MakeNymserverRecord("vell1.invalid", kVellType, "CAST");
    TNymserverDlg dialog(TNymserverDlg::kEdit, record, {"vell1.invalid"}, f.settings, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // An edited nymserver keeps its domain: the field is read-only.
    QVERIFY(Find<QLineEdit>(&dialog, "Domain")->isReadOnly());
    QVERIFY(Find<QRadioButton>(&dialog, "CAST")->isChecked());
    QVERIFY(Find<QRadioButton>(&dialog, "CAST")->isEnabled());
    Find<QRadioButton>(&dialog, "Tyde")->click();
    // Choosing Tyde disables the cipher buttons, and the stored line then carries no enckey.
    QVERIFY(!Find<QRadioButton>(&dialog, "CAST")->isEnabled());
    dialog.accept();  // its own domain is no duplicate
    // No box at all: the record's own domain in the known list is not held against it.
    QVERIFY(f.boxes.boxes().empty());
    QCOMPARE(NymserverLine(record), std::string("vell1.invalid=server=vell1.invalid,type=tyde"));
  }

  void managerWritesOnlyAfterAChange() {
    Fixture f;
    const StringList before = f.Stored();
    {
      TNymSrvManDlg manager(*f.db, f.settings, nullptr);
      manager.show();
      QVERIFY(QTest::qWaitForWindowExposed(&manager));
      auto* list = Find<QTreeWidget>(&manager, "ListView");
      // The five lines of the prepared table, the third of them of type vell.
      QCOMPARE(list->topLevelItemCount(), 5);
      QCOMPARE(list->topLevelItem(2)->text(1), QString("vell"));
      QVERIFY(!Find<QPushButton>(&manager, "EditBtn")->isEnabled());
      QVERIFY(test::SaveScreenshot(&manager, "nym_srv_man_dlg"));
      // OK without any edit reports no change, and the database stays as saved.
      Find<QPushButton>(&manager, "OkBtn")->click();
      QVERIFY(!manager.Changed());
    }
    QVERIFY(!f.db->Changed());

    TNymSrvManDlg manager(*f.db, f.settings, nullptr);
    manager.show();
    QVERIFY(QTest::qWaitForWindowExposed(&manager));
    auto* list = Find<QTreeWidget>(&manager, "ListView");
    // Registered before the New click, which blocks in the editor until it closes.
    test::WhenModalShows("NymserverDlg", [](QDialog* dialog) {
      Type(dialog, "Domain", "nym.example");
      Find<QRadioButton>(dialog, "Tyde")->click();
      dialog->accept();
    });
    Find<QPushButton>(&manager, "NewBtn")->click();
    QCOMPARE(list->topLevelItemCount(), 6);

    // Editing the third row switches it to Tyde; the row shows the new type at once.
    list->setCurrentItem(list->topLevelItem(2));
    QVERIFY(Find<QPushButton>(&manager, "EditBtn")->isEnabled());
    test::WhenModalShows("NymserverDlg", [](QDialog* dialog) {
      Find<QRadioButton>(dialog, "Tyde")->click();
      dialog->accept();
    });
    Find<QPushButton>(&manager, "EditBtn")->click();
    QCOMPARE(list->topLevelItem(2)->text(1), QString("tyde"));

    list->setCurrentItem(list->topLevelItem(0));
    // Cancel on the delete question keeps the row; Ok removes it.
    f.boxes.Answer(kMrCancel);
    Find<QPushButton>(&manager, "DeleteBtn")->click();
    QCOMPARE(list->topLevelItemCount(), 6);
    f.boxes.Answer(kMrOk);
    Find<QPushButton>(&manager, "DeleteBtn")->click();
    QCOMPARE(list->topLevelItemCount(), 5);
    QCOMPARE(f.Stored(), before);  // nothing written before the dialog closes

    // The manager writes its copy when it closes, even through reject.
    manager.reject();
    QVERIFY(manager.Changed());
    // The first stored line is deleted, the third is replaced by its tyde form, the others keep
    // their order and the new domain comes last.
    const StringList expected = {before[1], "vell1.invalid=server=vell1.invalid,type=tyde", before[3], before[4],
                                 "nym.example=server=nym.example,type=tyde"};
    QCOMPARE(f.Stored(), expected);
  }
};

}  // namespace
}  // namespace fhr

QTEST_MAIN(fhr::NymserverDialogsTest)
#include "nymserver_dialogs_test.moc"
