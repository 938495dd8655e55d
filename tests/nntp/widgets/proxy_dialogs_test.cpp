// The proxy dialogs: proposed names, the checks in their order, the Tor
// questions, and the manager's active proxy and saving.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include "core/msgdialog.h"
#include "core/settings.h"
#include "core/widgets/name_box.h"
#include "nntp/widgets/proxy_dlg.h"
#include "nntp/widgets/proxy_man_dlg.h"
#include "storage/fhrdb.h"
#include "support/scripted_msgdialog.h"
#include "support/temp_dir.h"
#include "support/widget_helpers.h"

namespace fhr {
namespace {

using Texts = std::vector<std::string>;

using test::Find;
using test::Type;


// Holds what each test needs: a temporary directory, a settings file and a mail database inside
// it, and the scripted message dialog whose boxes and queued answers the tests read and set. The
// members are built in declaration order, and settings and db take their paths from dir, so dir
// must stay declared first.
class Fixture {
 public:
  Fixture() : settings(dir.file("fhr.ini")), db(OpenMailDatabase(dir.file("fhr.db"))) {}
  test::TempDir dir;
  Settings settings;
  std::unique_ptr<TFHRDB> db;
  test::ScriptedMsgDialog boxes;
};

class ProxyDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  // The name box is checked with no names taken and with two taken, one of them capitalised;
  // either way the dialog fills in a name before the user types anything.
  void proposedNames() {
    Fixture f;
    StringList record;
    TProxyDlg first("New Proxy", record, {}, f.settings, nullptr);
    QCOMPARE(Find<QLineEdit>(&first, "Name")->text(), QString("proxy1"));
    TProxyDlg third("New Proxy", record, {"proxy1", "Proxy2"}, f.settings, nullptr);
    QCOMPARE(Find<QLineEdit>(&third, "Name")->text(), QString("proxy3"));
    // The proposal counts as no change: Cancel closes without a question.
    third.show();
    // The dialog is rejected with only its own proposed name in place. The empty box list shows
    // that this name does not count as an edit, so no question about unsaved changes is asked.
    third.reject();
    QVERIFY(f.boxes.boxes().empty());
  }

  // Each accept() fixes one fault and runs into the next check, so the order of the box texts is
  // the order of the checks. First comes a duplicate name, matched here without regard to case
  // ("HOME" against "home"), then host, port, the socks level for NNTP, and last the user ID and
  // password.
  void checksInTheirOrder() {
    Fixture f;
    StringList record;
    TProxyDlg dialog("New Proxy", record, {"home"}, f.settings, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QString("New Proxy"));
    QVERIFY(test::SaveScreenshot(&dialog, "proxy_dlg"));
    Type(&dialog, "Name", "HOME");
    dialog.accept();  // the name of another proxy, for a new proxy too
    Type(&dialog, "Name", "mine");
    dialog.accept();  // no host
    Type(&dialog, "Host", "proxy.example");
    dialog.accept();  // no port
    Type(&dialog, "NNTPPort", "1080");
    dialog.accept();  // socks "no"
    Find<QComboBox>(&dialog, "Socks")->setCurrentText("5");
    Find<QCheckBox>(&dialog, "Auth")->setChecked(true);
    Type(&dialog, "UserID", "u");
    dialog.accept();  // authentication without a password
    // After five refused accepts the dialog is still open; it closes only once every check passes.
    QVERIFY(dialog.isVisible());
    QCOMPARE(f.boxes.texts(),
             (Texts{"The name you've chosen for this proxy, HOME,  \nalready exists!", "Sorry, Host is a required field!",
                    "An NNTP port number is required!", "NNTP requires Socks Level of 4a!",
                    "Since you've enabled Authentication, both User ID and Password are required."}));
    Type(&dialog, "Password", "p");
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The record is filled only by a successful accept, in the field order proxy, host, port,
    // socks, tor, auth, userid, password.
    QCOMPARE(ProxyRecordText(record), std::string("proxy=mine,host=proxy.example,port=1080,socks=5,tor=0,auth=1,userid=u,password=p"));
  }

  // A port out of range and a field the stored record cannot hold are
  // refused with the focus on that field, and nothing reaches the record.
  void brokenFieldsAndPortsAreRefusedAndNothingIsSaved() {
    Fixture f;
    StringList record;
    TProxyDlg dialog("New Proxy", record, {}, f.settings, nullptr);
    dialog.show();
    Type(&dialog, "Host", "proxy.example");
    Find<QComboBox>(&dialog, "Socks")->setCurrentText("5");
    Type(&dialog, "NNTPPort", "70000");
    dialog.accept();
    QCOMPARE(dialog.focusWidget(), Find<QLineEdit>(&dialog, "NNTPPort"));
    Type(&dialog, "NNTPPort", "1080");
    // The port has been corrected first, so the name check gets its turn and its box comes second
    // in the list.
    Type(&dialog, "Name", "p=q");
    dialog.accept();
    Type(&dialog, "Name", "p");
    Find<QLineEdit>(&dialog, "Host")->setText("proxy.example\r\nbogus=proxy=x");
    dialog.accept();
    QCOMPARE(dialog.focusWidget(), Find<QLineEdit>(&dialog, "Host"));
    QVERIFY(dialog.isVisible());
    QCOMPARE(f.boxes.texts(), (Texts{"The port must be a number from 1 to 65535, not '70000'.",
                                     "The name may not hold \"=\".", "The server may not hold a line break."}));
    // All three refusals leave the record empty, so validation finishes before anything is
    // written.
    QVERIFY(record.empty());
  }

  void torQuestions() {
    Fixture f;
    {
      StringList record;
      TProxyDlg dialog("New Proxy", record, {}, f.settings, nullptr);
      dialog.show();
      Type(&dialog, "Host", "127.0.0.1");
      Type(&dialog, "NNTPPort", "9050");
      Find<QComboBox>(&dialog, "Socks")->setCurrentText("4");
      // Answer queues the reply for the next box, so it has to come before the accept() that asks.
      f.boxes.Answer(kMrYes);
      dialog.accept();
      QCOMPARE(f.boxes.texts(), (Texts{"Your host is '127.0.0.1' and your NNTP port is '9050'.  \nIs this a TOR proxy?"}));
      QCOMPARE(record.Value("socks"), std::string("4a"));
      QCOMPARE(record.Value("tor"), std::string("1"));
    }
    StringList record;
    TProxyDlg dialog("New Proxy", record, {}, f.settings, nullptr);
    dialog.show();
    Type(&dialog, "Host", "tor.example");
    Type(&dialog, "NNTPPort", "9150");
    // Ticking TOR moves the socks box to 4a by itself. Choosing 5 afterwards sets up the mismatch
    // question.
    Find<QCheckBox>(&dialog, "TOR")->setChecked(true);
    QCOMPARE(Find<QComboBox>(&dialog, "Socks")->currentText(), QString("4a"));
    Find<QComboBox>(&dialog, "Socks")->setCurrentText("5");
    f.boxes.Answer(kMrCancel);
    dialog.accept();
    // Cancel on the mismatch question keeps the dialog open. No then accepts, and socks stays at 5
    // as chosen.
    QVERIFY(dialog.isVisible());
    f.boxes.Answer(kMrNo);
    dialog.accept();
    QCOMPARE(f.boxes.texts().back(),
             std::string("You've indicated this is a TOR proxy but you haven't chosen  \nSocks Level 4a. TOR requires "
                         "Socks 4a. Shall I correct that?"));
    QCOMPARE(record.Value("socks"), std::string("5"));
  }

  void managerKeepsTheActiveProxyTrue() {
    Fixture f;
    // Each stored entry is the proxy name, then "=", then its record. The nntpproxy setting names
    // the active proxy.
    f.db->WriteProxies({"tor=proxy=tor,host=127.0.0.1,port=9050,socks=4a,tor=1",
                        "work=proxy=work,host=w.example,port=1080,socks=5"});
    QVERIFY(f.settings.SetText("nntpproxy", "tor"));
    TProxyManDlg manager(*f.db, f.settings, nullptr);
    manager.show();
    QVERIFY(QTest::qWaitForWindowExposed(&manager));
    QCOMPARE(manager.windowTitle(), QString("NNTP Proxy Manager"));
    auto* list = Find<QTreeWidget>(&manager, "ListView");
    // Column 3 of the list shows the socks level, here 5 for the second row, "work".
    QCOMPARE(list->topLevelItem(1)->text(3), QString("5"));
    QVERIFY(test::SaveScreenshot(&manager, "proxy_man_dlg"));

    // Renaming a proxy that is not active leaves the active one alone.
    list->setCurrentItem(list->topLevelItem(1));
    // The handler is set up before the click that opens the edit dialog, and it renames "work" to
    // "office".
    test::WhenModalShows("ProxyDlg", [](QDialog* dialog) {
      QCOMPARE(dialog->windowTitle(), QString("Editing Proxy"));
      Type(dialog, "Name", "office");
      dialog->accept();
    });
    Find<QPushButton>(&manager, "EditBtn")->click();
    QCOMPARE(f.settings.Text("nntpproxy"), std::string("tor"));
    // Renaming a proxy that is not active changes neither the setting nor the selection in
    // NNTPBox.
    QCOMPARE(Find<NameBox>(&manager, "NNTPBox")->CurrentName(), std::string("tor"));

    // Deleting the active proxy resets it at once, even when the manager is
    // then left without saving.
    list->setCurrentItem(list->topLevelItem(0));
    f.boxes.Answer(kMrOk);
    Find<QPushButton>(&manager, "DeleteBtn")->click();
    QCOMPARE(f.settings.Text("nntpproxy"), std::string("none"));
    // No to the save question on reject throws away the list edits, but the setting already
    // written at the delete stays.
    f.boxes.Answer(kMrNo);
    manager.reject();
    QCOMPARE(f.boxes.texts(), (Texts{"Delete the proxy, tor?", "That was your default NNTP proxy. Now, there's none assigned.",
                                     "Your proxy info has been modified. Save your changes?"}));
    // Changed() still reports true after the unsaved reject.
    QVERIFY(manager.Changed());
    QCOMPARE(f.settings.Text("nntpproxy"), std::string("none"));
    StringList proxies;
    f.db->ReadProxies(proxies);
    QCOMPARE(proxies.size(), std::size_t{2});  // the list itself was not saved
  }

  // Renaming the active proxy changes the setting at once. Rejecting without saving puts "tor"
  // back, while OK keeps "onion" in both the setting and the stored list.
  void managerUnsavedRenameOfTheActiveProxyIsUndone() {
    Fixture f;
    f.db->WriteProxies({"tor=proxy=tor,host=127.0.0.1,port=9050,socks=4a,tor=1"});
    QVERIFY(f.settings.SetText("nntpproxy", "tor"));
    TProxyManDlg manager(*f.db, f.settings, nullptr);
    manager.show();
    test::EditRow(&manager, 0, "ProxyDlg", "Name", "onion");
    QCOMPARE(f.settings.Text("nntpproxy"), std::string("onion"));
    f.boxes.Answer(kMrNo);
    manager.reject();
    QCOMPARE(f.settings.Text("nntpproxy"), std::string("tor"));
    // Saved, the new name stays.
    TProxyManDlg again(*f.db, f.settings, nullptr);
    again.show();
    test::EditRow(&again, 0, "ProxyDlg", "Name", "onion");
    Find<QPushButton>(&again, "OkBtn")->click();
    QCOMPARE(f.settings.Text("nntpproxy"), std::string("onion"));
    StringList proxies;
    f.db->ReadProxies(proxies);
    // The saved record gains auth=0 from the dialog, although the stored record had no auth field.
    QCOMPARE(proxies[0], std::string("onion=proxy=onion,host=127.0.0.1,port=9050,socks=4a,tor=1,auth=0"));
  }

 private:
  // Renders the record as its entries joined by commas, the form that the expected strings above
  // compare against.
  static std::string ProxyRecordText(const StringList& record) { return record.CommaText(); }
};

}  // namespace
}  // namespace fhr

// QTEST_MAIN creates the application and runs each private slot as a test. The .moc include
// supplies the Q_OBJECT code for a class declared in a .cpp file.
QTEST_MAIN(fhr::ProxyDialogsTest)
#include "proxy_dialogs_test.moc"
