// The news account dialogs: the account dialog's checks and texts in the
// order the user meets them, the manager's list, active account and saving,
// the error dialog and the quit question.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

#include "core/msgdialog.h"
#include "core/settings.h"
#include "core/widgets/name_box.h"
#include "nntp/news_account.h"
#include "retrieval/mail_store.h"
#include "retrieval/widgets/nntp_err_dlg.h"
#include "nntp/widgets/nntp_host_dlg.h"
#include "nntp/widgets/nntp_man_dlg.h"
#include "storage/fhrdb.h"
#include "support/scripted_msgdialog.h"
#include "support/temp_dir.h"
#include "support/widget_helpers.h"

namespace fhr {
namespace {

using Texts = std::vector<std::string>;

using test::Find;

// Replaces the field's text with typed key clicks, then emits editingFinished by hand, since the
// key clicks alone do not finish the edit. This way the dialog's reactions to a finished field,
// such as the name following the server or the TLS choice following the port, run as they would
// for a user.
void Type(const QWidget* dialog, const char* field, const QString& text) {
  auto* edit = Find<QLineEdit>(dialog, field);
  edit->clear();
  QTest::keyClicks(edit, text);
  emit edit->editingFinished();
}

// Each test gets its own temporary directory, holding the settings file and the mail database, and
// a scripted message box that records every box shown and replies with the answer it was given.
class Fixture {
 public:
  Fixture() : settings(dir.file("fhr.ini")), db(OpenMailDatabase(dir.file("fhr.db"))) {}
  // Declared first so that it exists before settings and db, whose initialisers take files from
  // it; members are built in declaration order.
  test::TempDir dir;
  Settings settings;
  std::unique_ptr<TFHRDB> db;
  test::ScriptedMsgDialog boxes;
};

// The dialog must show these texts word for word, spacing and line breaks included.
const char* kColonText =
    "Sorry, colons ':' not allowed in the Server field. If you   \nare attempting to enter an IPv6 ip address, I'm "
    "sorry,   \nFHR doesn't currently support IPv6. It's coming, but   \nI can't give you a date. Hopefully "
    "sometime   \nduring 2012.";
const char* kNoServerText =
    "Problem! You have to provide an NNTP server to retrieve  your   \nNNTP mail. If you're not sure what it is, "
    "check your regular   \nnewsreader program.";
const char* kAuthText =
    "Problem! You have NNTP Authentication enabled. That also \nrequires you provide User ID and Password.";

// Each private slot is one test, run by Qt Test in the order declared.
class AccountDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void newAccountTakesTheServerAsItsName() {
    Fixture f;
    StringList record = NewAccountRecord();
    TNNTPHostDlg dialog(record, {"other"}, false, *f.db, f.settings, nullptr);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QString("NNTP Host Profile"));
    QCOMPARE(Find<QLineEdit>(&dialog, "NNTPPort")->text(), QString("119"));
    QVERIFY(Find<QLineEdit>(&dialog, "NNTPLastArticle")->isReadOnly());
    QVERIFY(!Find<QLineEdit>(&dialog, "NNTPUserID")->isEnabled());
    QVERIFY(test::SaveScreenshot(&dialog, "nntp_host_dlg"));
    // Typing the server into an unnamed new account fills the name with the same text.
    Type(&dialog, "NNTPServer", "news.example");
    QCOMPARE(Find<QLineEdit>(&dialog, "NNTPKey")->text(), QString("news.example"));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(f.boxes.boxes().empty());
    // A new account is written with auth=0, tls=none and verify=pin, although the user never
    // touched those fields.
    QCOMPARE(AccountRecordCommaText(record),
             std::string("key=news.example,host=news.example,port=119,auth=0,tls=none,verify=pin"));
  }

  void port563AndTheTlsQuestion() {
    Fixture f;
    StringList record = NewAccountRecord();
    TNNTPHostDlg dialog(record, {}, false, *f.db, f.settings, nullptr);
    dialog.show();
    auto* tls = Find<QComboBox>(&dialog, "NNTPTls");
    Type(&dialog, "NNTPServer", "news.example");
    tls->setCurrentText("SSL");
    // A port other than 563 leaves a STARTTLS choice alone. Leaving 563 for 119 turns TLS back to
    // "none", and reaching 563 turns any choice into TLS.
    Type(&dialog, "NNTPPort", "120");
    QCOMPARE(tls->currentText(), QString("SSL"));  // a STARTTLS choice survives a port typed in
    Type(&dialog, "NNTPPort", "563");
    QCOMPARE(tls->currentText(), QString("TLS"));
    Type(&dialog, "NNTPPort", "119");
    QCOMPARE(tls->currentText(), QString("none"));  // implicit TLS belongs to port 563
    Type(&dialog, "NNTPPort", "563");
    QCOMPARE(tls->currentText(), QString("TLS"));
    tls->setCurrentText("SSL");
    // Choosing SSL on port 563 brings the question on OK. Answering No keeps SSL, adds a warning,
    // and still accepts the dialog.
    f.boxes.Answer(kMrNo);
    dialog.accept();
    QCOMPARE(f.boxes.texts(),
             (Texts{"You have set the NNTP port to 563 but TLS/SSL is not set to TLS.  \nThis probably won't work. "
                    "Shall I change it to TLS?",
                    "Ok, but if the connection doesn't work, this is the first   \nthing you need to look at."}));
    QCOMPARE(record.Value("tls"), std::string("SSL"));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
  }

  // The certificate check and pin are shown and edited; a malformed pin
  // keeps the dialog open; what the form does not show (Tor credentials)
  // stays as the record has it.
  void certificateCheckAndPin() {
    Fixture f;
    const std::string pin(64, 'A');
    StringList record;
    record.SetCommaText("key=news,host=news.example,port=563,tls=TLS,verify=system,pin=" + pin +
                        ",toruser=u1,torpassword=p1");
    // The true argument makes the last-article field editable; with false it is read-only, as the
    // other tests check.
    TNNTPHostDlg dialog(record, {}, true, *f.db, f.settings, nullptr);
    dialog.show();
    auto* verify = Find<QComboBox>(&dialog, "NNTPVerify");
    QCOMPARE(verify->currentText(), QString("system"));
    QCOMPARE(Find<QLineEdit>(&dialog, "NNTPPin")->text(), QString::fromStdString(pin));
    verify->setCurrentText("pin");
    // "12:34" is no SHA-256 fingerprint, so OK shows one box and the dialog stays open.
    Type(&dialog, "NNTPPin", "12:34");
    dialog.accept();
    QVERIFY(dialog.isVisible());
    QCOMPARE(f.boxes.texts().size(), size_t{1});
    QVERIFY(f.boxes.texts()[0].starts_with("The certificate pin must be a SHA-256 fingerprint"));
    std::string colons;
    for (int i = 0; i < 32; ++i) colons += std::string(i ? ":" : "") + "bc";
    // A lower-case pin with colons is accepted and stored in the normalised form built below.
    Type(&dialog, "NNTPPin", QString::fromStdString(colons));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    std::string upper;
    for (int i = 0; i < 32; ++i) upper += "BC";
    QCOMPARE(record.Value("verify"), std::string("pin"));
    QCOMPARE(record.Value("pin"), upper);
    // Fields the form does not show are carried over untouched.
    QCOMPARE(record.Value("toruser"), std::string("u1"));
    QCOMPARE(record.Value("torpassword"), std::string("p1"));
  }

  void checksInTheirOrderKeepTheDialogOpen() {
    Fixture f;
    StringList record = NewAccountRecord();
    TNNTPHostDlg dialog(record, {"Taken"}, false, *f.db, f.settings, nullptr);
    dialog.show();
    // The list of names in use holds "Taken", so "taken" clashes, because letter case is ignored.
    Type(&dialog, "NNTPKey", "taken");
    Type(&dialog, "NNTPServer", "a:b");
    Find<QCheckBox>(&dialog, "NNTPAuth")->setChecked(true);
    Type(&dialog, "NNTPUserID", "me");
    // Each accept stops at the first failing check and shows one box. Fixing that fault exposes
    // the next one, so the boxes come in the order colon, empty server, missing password, then
    // name in use.
    dialog.accept();  // colon
    Type(&dialog, "NNTPServer", "");
    dialog.accept();  // no server
    Type(&dialog, "NNTPServer", "news.example");
    dialog.accept();  // authentication without a password
    Type(&dialog, "NNTPPassword", "pw");
    dialog.accept();  // name in use, letter case ignored
    QVERIFY(dialog.isVisible());
    QCOMPARE(f.boxes.texts(), (Texts{kColonText, kNoServerText, kAuthText,
                                     "Sorry, the name 'taken' value already exists!   \nIt must be unique!"}));
    // All four faults are shown as information boxes.
    for (const MsgBox& box : f.boxes.boxes()) QCOMPARE(box.kind, MsgKind::Information);
    Type(&dialog, "NNTPKey", "mine");
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(record.Value("password"), std::string("pw"));
    QCOMPARE(Find<QLineEdit>(&dialog, "NNTPPassword")->text(), QString("  "));  // wiped from the form
  }

  // A port out of range and a field the stored record cannot hold are
  // refused with the focus on that field, and nothing reaches the record.
  void brokenFieldsAndPortsAreRefusedAndNothingIsSaved() {
    Fixture f;
    StringList record;
    record.SetCommaText("key=news,host=news.example,port=119,tls=none");
    const StringList original = record;
    TNNTPHostDlg dialog(record, {}, true, *f.db, f.settings, nullptr);
    dialog.show();
    auto* port = Find<QLineEdit>(&dialog, "NNTPPort");
    // 99999 is out of range. The box names the value, and the focus goes to the port field.
    Type(&dialog, "NNTPPort", "99999");
    dialog.accept();
    QCOMPARE(dialog.focusWidget(), port);
    Type(&dialog, "NNTPPort", "120");
    Type(&dialog, "NNTPKey", "news=evil");
    dialog.accept();
    Type(&dialog, "NNTPKey", "news");
    Find<QCheckBox>(&dialog, "NNTPAuth")->setChecked(true);
    Type(&dialog, "NNTPUserID", "me");
    auto* password = Find<QLineEdit>(&dialog, "NNTPPassword");
    // Set directly rather than typed, so the escape byte lands in the field as written.
    password->setText("pw\x1b[2J");
    dialog.accept();
    QCOMPARE(dialog.focusWidget(), password);
    QVERIFY(dialog.isVisible());
    QCOMPARE(f.boxes.texts(), (Texts{"The port must be a number from 1 to 65535, not '99999'.",
                                     "The name may not hold \"=\".",
                                     "The password may not hold a control character (0x1B)."}));
    // Three refusals, and the record is still exactly as it was before the dialog opened.
    QVERIFY(record == original);
  }

  void okWithoutChangesAndCancelWithChanges() {
    Fixture f;
    StringList record;
    record.SetCommaText("key=a,host=h,port=119,tls=none,lastarticle=7");
    const StringList original = record;
    {
      TNNTPHostDlg dialog(record, {}, true, *f.db, f.settings, nullptr);
      dialog.show();
      // OK on an unchanged record ends the dialog as Rejected, with no box, telling the caller
      // there is nothing to save.
      dialog.accept();
      QCOMPARE(dialog.result(), int(QDialog::Rejected));
      QVERIFY(f.boxes.boxes().empty());
    }
    TNNTPHostDlg dialog(record, {}, true, *f.db, f.settings, nullptr);
    dialog.show();
    QVERIFY(!Find<QLineEdit>(&dialog, "NNTPLastArticle")->isReadOnly());
    Type(&dialog, "NNTPLastArticle", "100");
    // Cancel on the save question keeps the dialog open. Yes then saves the change and ends the
    // dialog as Accepted.
    f.boxes.Answer(kMrCancel);
    dialog.reject();
    QVERIFY(dialog.isVisible());
    f.boxes.Answer(kMrYes);
    dialog.reject();
    QCOMPARE(f.boxes.texts(), (Texts{"Your host info is modified. Save your changes?",
                                     "Your host info is modified. Save your changes?"}));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(record.Value("lastarticle"), std::string("100"));
    QVERIFY(!(record == original));
  }

  void managerAddsRenamesDeletesAndSaves() {
    Fixture f;
    // Each line is the account's name, then "=", then its comma text.
    f.db->WriteHosts({"news1=key=news1,host=one.example,port=119", "news2=key=news2,host=two.example,userid=u"});
    QVERIFY(f.settings.SetText("account", "news1"));
    TNNTPManDlg manager(*f.db, f.settings, {}, nullptr);
    QSignalSpy renamed(&manager, &TNNTPManDlg::accountRenamed);
    manager.show();
    QVERIFY(QTest::qWaitForWindowExposed(&manager));
    QCOMPARE(manager.windowTitle(), QString(" USENET News Account Manager"));
    auto* list = Find<QTreeWidget>(&manager, "ListView");
    auto* hostBox = Find<NameBox>(&manager, "HostBox");
    QCOMPARE(list->topLevelItemCount(), 2);
    QCOMPARE(list->topLevelItem(1)->text(2), QString("u"));
    QCOMPARE(hostBox->CurrentName(), std::string("news1"));
    // Edit is disabled while no row is current.
    QVERIFY(!Find<QPushButton>(&manager, "EditBtn")->isEnabled());
    QVERIFY(test::SaveScreenshot(&manager, "nntp_man_dlg"));

    // New: the account dialog, then the row and the box entry.
    test::WhenModalShows("NNTPHostDlg", [](QDialog* dialog) {
      Type(dialog, "NNTPServer", "three.example");
      dialog->accept();
    });
    Find<QPushButton>(&manager, "NewBtn")->click();
    QCOMPARE(list->topLevelItemCount(), 3);
    // The box gains an entry together with the list, and ends with four entries against three
    // rows.
    QCOMPARE(hostBox->count(), 4);

    // Renaming makes the account active and tells the main window.
    test::EditRow(&manager, 1, "NNTPHostDlg", "NNTPKey", "renamed");
    QCOMPARE(renamed.count(), 1);
    // The renaming signal carries the new name as its second argument.
    QCOMPARE(renamed.at(0).at(1).value<std::string>(), std::string("renamed"));
    QCOMPARE(f.settings.Text("account"), std::string("renamed"));

    list->setCurrentItem(list->topLevelItem(0));
    f.boxes.Answer(kMrOk);
    Find<QPushButton>(&manager, "DeleteBtn")->click();
    QCOMPARE(f.boxes.texts().back(), std::string("Delete the smtp host: news1?"));
    QCOMPARE(list->topLevelItemCount(), 2);
    // Delete is disabled again once the current row is gone.
    QVERIFY(!Find<QPushButton>(&manager, "DeleteBtn")->isEnabled());

    Find<QPushButton>(&manager, "OkBtn")->click();
    QCOMPARE(manager.result(), int(QDialog::Accepted));
    StringList hosts;
    f.db->ReadHosts(hosts);
    // Saved records gain port, auth and tls where they lacked them. news2's port is added after
    // its userid, renamed is the former news2 (row 1), and news1 is gone.
    QCOMPARE(hosts.lines(),
             (std::vector<std::string>{
                 "renamed=key=renamed,host=two.example,userid=u,port=119,auth=0,tls=none",
                 "three.example=key=three.example,host=three.example,port=119,auth=0,tls=none,verify=pin"}));
  }

  void managerMissingActiveAccountAndUnsavedRename() {
    Fixture f;
    f.db->WriteHosts({"news1=key=news1,host=one.example"});
    // The active account names no stored account, so constructing the manager shows a box and sets
    // the active account to "none".
    QVERIFY(f.settings.SetText("account", "gone"));
    {
      // Done without changes writes nothing.
      f.db->SetChanged(false);
      TNNTPManDlg manager(*f.db, f.settings, {}, nullptr);
      QCOMPARE(f.boxes.texts(), (Texts{"The NNTP host you've been using, gone, is missing! You  \ndon't currently "
                                       "have a host assigned."}));
      QCOMPARE(f.settings.Text("account"), std::string("none"));
      manager.accept();
      QVERIFY(!f.db->Changed());
    }
    QVERIFY(f.settings.SetText("account", "news1"));
    TNNTPManDlg manager(*f.db, f.settings, {}, nullptr);
    manager.show();
    test::EditRow(&manager, 0, "NNTPHostDlg", "NNTPKey", "news9");
    QCOMPARE(f.settings.Text("account"), std::string("news9"));
    // Leaving without saving: the active account is again one that exists.
    f.boxes.Answer(kMrNo);
    manager.reject();
    QCOMPARE(f.boxes.texts().back(), std::string("Your SMTP hosts info is modified. Save your changes?"));
    QCOMPARE(f.settings.Text("account"), std::string("news1"));
    StringList hosts;
    f.db->ReadHosts(hosts);
    QCOMPARE(hosts.Name(0), std::string("news1"));
  }

  // Renaming the active account and then deleting it, and leaving without
  // saving, used to keep the renamed name active although no account has it.
  void unsavedRenameThenDeleteLeavesAStoredActiveAccount() {
    Fixture f;
    f.db->WriteHosts({"news1=key=news1,host=one.example"});
    QVERIFY(f.settings.SetText("account", "news1"));
    TNNTPManDlg manager(*f.db, f.settings, {}, nullptr);
    manager.show();
    auto* list = Find<QTreeWidget>(&manager, "ListView");
    test::EditRow(&manager, 0, "NNTPHostDlg", "NNTPKey", "news9");
    QCOMPARE(f.settings.Text("account"), std::string("news9"));
    list->setCurrentItem(list->topLevelItem(0));
    f.boxes.Answer(kMrOk);
    Find<QPushButton>(&manager, "DeleteBtn")->click();
    f.boxes.Answer(kMrNo);
    manager.reject();
    // Even after the renamed row was deleted, leaving without saving makes the active account the
    // one still stored.
    QCOMPARE(f.settings.Text("account"), std::string("news1"));
  }

  // Opened while a pass ran, the manager saved on Done the copy it made
  // when it opened, moving "lastarticle" back: the next get fetched and
  // stored the same articles again. Only what the user changed is saved.
  void managerDoneAfterAPassKeepsThePassLastArticle() {
    Fixture f;
    f.db->WriteHosts({"news1=key=news1,host=one.example,port=119,lastarticle=100",
                      "news2=key=news2,host=two.example,port=119,lastarticle=200"});
    QVERIFY(f.settings.SetText("account", "news1"));
    TNNTPManDlg manager(*f.db, f.settings, {}, nullptr);
    manager.show();
    // Passes end while the manager is open.
    QVERIFY(ApplyLastArticle(*f.db, "news1", 5000));
    QVERIFY(ApplyLastArticle(*f.db, "news2", 6000));
    // The user changes news1's server, and news2's last article itself.
    test::EditRow(&manager, 0, "NNTPHostDlg", "NNTPServer", "three.example");
    test::EditRow(&manager, 1, "NNTPHostDlg", "NNTPLastArticle", "42");
    Find<QPushButton>(&manager, "OkBtn")->click();
    StringList record;
    QVERIFY(f.db->GetHost("news1", record));
    QCOMPARE(record.Value("host"), std::string("three.example"));
    // news1 keeps the pass's 5000 although its row was edited, because only the server changed.
    // news2's own 42 wins over the pass's 6000.
    QCOMPARE(record.Value("lastarticle"), std::string("5000"));
    StringList second;
    QVERIFY(f.db->GetHost("news2", second));
    QCOMPARE(second.Value("lastarticle"), std::string("42"));
  }

  void errorDialogAndQuitQuestion() {
    Fixture f;
    // The server's lines are shown one per line, read-only, with the cursor after the last one.
    TNntpErrDlg error({"200 ready", "480 authentication required"}, f.settings, nullptr);
    error.show();
    QVERIFY(QTest::qWaitForWindowExposed(&error));
    QCOMPARE(error.windowTitle(), QString("NNTP ERROR"));
    auto* text = Find<QPlainTextEdit>(&error, "ErrorMsg");
    QVERIFY(text->isReadOnly());
    QCOMPARE(text->toPlainText(), QString("200 ready\n480 authentication required"));
    QVERIFY(text->textCursor().atEnd());
    QVERIFY(test::SaveScreenshot(&error, "nntp_err_dlg"));

    // The handler runs when the quit question appears. Cancel makes AskQuitWhileRetrieving return
    // false, and the OK button, "Quit program now", makes it return true.
    test::WhenModalShows("CancelNntpDlg", [](QDialog* dialog) {
      QCOMPARE(dialog->windowTitle(), QString(" Quitting Fernhill Alt.anonymous.messages"));
      QCOMPARE(Find<QPushButton>(dialog, "OkBtn")->text(), QString("Quit program now"));
      QVERIFY(Find<QPushButton>(dialog, "OkBtn")->isDefault());
      QVERIFY(test::SaveScreenshot(dialog, "cancel_nntp_dlg"));
      Find<QPushButton>(dialog, "CancelBtn")->click();
    });
    QVERIFY(!AskQuitWhileRetrieving(f.settings, nullptr));
    test::WhenModalShows("CancelNntpDlg", [](QDialog* dialog) { Find<QPushButton>(dialog, "OkBtn")->click(); });
    QVERIFY(AskQuitWhileRetrieving(f.settings, nullptr));
  }
};

}  // namespace
}  // namespace fhr

// Builds the application object and runs each private slot as a test. The included moc file
// supplies the Q_OBJECT code the test class needs.
QTEST_MAIN(fhr::AccountDialogsTest)
#include "account_dialogs_test.moc"
