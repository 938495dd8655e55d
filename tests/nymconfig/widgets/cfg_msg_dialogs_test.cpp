// The nym configuration dialogs over the fixture keys: the list of active
// nyms, a vell create through the options dialog onto the clipboard, the
// bad-comma dialog that leaves the clipboard alone, and a question
// answered with Cancel.
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>
#include <QtTest>

#include "core/msgdialog.h"
#include "core/settings.h"
#include "nymconfig/nymserver_list.h"
#include "nymconfig/widgets/cfg_msg_dlg.h"
#include "storage/fhrdb.h"
#include "support/gpg_fixtures.h"
#include "support/scripted_msgdialog.h"
#include "support/temp_dir.h"
#include "support/widget_helpers.h"

namespace fhr {
namespace {

// The clipboard holds a handed-off message as the companion gets it: every
// line ends with CR LF.
QString Crlf(const std::string& text) { return QString::fromStdString(text).replace("\n", "\r\n"); }

using test::Find;

// Builds a private temp directory with an ini file and a mail database, then writes three subject
// lines: 2000 active for the tyde nym, 2001 inactive for the plain nym, and 2002 active for the
// vell nym with esub=0, ekey=1 and the given kphrase. Each test makes its own instance, so no test
// sees another's stored options.
class Fixture {
 public:
  // The default kphrase "kp one" is what the create message carries in Encrypt-3DES; the comma
  // test passes "kp one,kp two" to reach the bad-comma dialog instead.
  explicit Fixture(const std::string& vellKphrase = "kp one")
      : settings(dir.file("fhr.ini")), db(OpenMailDatabase(dir.file("fhr.db"))) {
    PrepareNymserverTable(*db);
    StringList lines;
    // Each subject line is stored as the comma text of its key=value pairs.
    lines.Add(StringList{"subno=2000", "active=1", "subject=tyde secret", "keyid=" + gpg.tydeNym}.CommaText());
    lines.Add(StringList{"subno=2001", "active=0", "subject=plain secret", "keyid=" + gpg.plainNym}.CommaText());
    lines.Add(StringList{"subno=2002", "active=1", "subject=vell secret", "esub=0", "ekey=1", "kphrase=" + vellKphrase,
                         "keyid=" + gpg.vellNym}
                  .CommaText());
    db->WriteSubjects(lines);
    // Several tests assert an empty clipboard after a refused or cancelled path, so text left by
    // an earlier test would make those checks fail for the wrong reason.
    QGuiApplication::clipboard()->clear();
  }
  // Returns the first row whose text equals nym exactly, or nullptr; callers dereference it
  // directly, so nym must be one of the listed active lines.
  QTreeWidgetItem* Row(TCfgMsgDlg& dialog, const QString& nym) {
    const QList<QTreeWidgetItem*> rows = Find<QTreeWidget>(&dialog, "ListView")->findItems(nym, Qt::MatchExactly);
    return rows.isEmpty() ? nullptr : rows.front();
  }
  const test::GpgFixtures& gpg = test::SharedGpgFixtures();
  // dir is declared before settings and db because the constructor's initializer list calls
  // dir.file for both, and members are built in declaration order.
  test::TempDir dir;
  Settings settings;
  std::unique_ptr<TFHRDB> db;
  // Records the text of every message box shown and replies with the answers queued through
  // Answer.
  test::ScriptedMsgDialog boxes;
};

class CfgMsgDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  // Stops the whole run with the fixture log when the shared gpg keyrings could not be set up,
  // since every message here is signed and encrypted with them.
  void initTestCase() { QVERIFY2(test::SharedGpgFixtures().ok, test::SharedGpgFixtures().log.c_str()); }

  void createGoesThroughTheOptionsDialogToTheClipboard() {
    Fixture f;
    TCfgMsgDlg dialog(*f.db, f.settings, f.gpg.Setup(), f.dir.file(""), nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QString("Nym Config Messages"));
    auto* list = Find<QTreeWidget>(&dialog, "ListView");
    QCOMPARE(list->topLevelItemCount(), 2);  // the inactive line is not offered
    QCOMPARE(list->topLevelItem(0)->text(0), QString("tydenym@tyde1.invalid"));
    QCOMPARE(list->topLevelItem(1)->text(0), QString("vellnym@vell1.invalid"));
    // With no row selected both buttons stay disabled; selecting the vell row enables both.
    QVERIFY(!Find<QPushButton>(&dialog, "CreateBtn")->isEnabled());
    QVERIFY(!Find<QPushButton>(&dialog, "DeleteBtn")->isEnabled());
    f.Row(dialog, "vellnym@vell1.invalid")->setSelected(true);
    QVERIFY(Find<QPushButton>(&dialog, "CreateBtn")->isEnabled());
    QVERIFY(Find<QPushButton>(&dialog, "DeleteBtn")->isEnabled());
    QVERIFY(test::SaveScreenshot(&dialog, "cfg_msg_dlg"));

    f.boxes.Answer(kMrOk);  // "Generate a nym create message now?"
    bool optionsSeen = false;
    // The handler must be registered before the Create click, because that click blocks inside the
    // modal options dialog until it closes.
    test::WhenModalShows("NymOptionsDlg", [&](QDialog* options) {
      optionsSeen = true;
      QCOMPARE(options->windowTitle(), QString("Create VELL nym --> vell nym <vellnym@vell1.invalid>"));
      // A line with no stored options opens with acksend and cryptrecv on and nobcc off.
      QVERIFY(Find<QCheckBox>(options, "acksend")->isChecked());
      QVERIFY(Find<QCheckBox>(options, "cryptrecv")->isChecked());
      QVERIFY(!Find<QCheckBox>(options, "nobcc")->isChecked());
      auto* anonTo = Find<QLineEdit>(options, "AnonTo");
      QCOMPARE(anonTo->text(), QString("mail2news@gateway1.invalid,mail2news@gateway2.invalid"));
      QVERIFY(test::SaveScreenshot(options, "nym_options_dlg"));
      // Clearing Anon-To and pressing OK is refused with the dialog left open; that refusal is the
      // second box in the expected list.
      anonTo->clear();
      Find<QPushButton>(options, "OkBtn")->click();  // refused: Anon-To is required
      QVERIFY(options->isVisible());
      QTest::keyClicks(anonTo, "mail2news@mine.invalid");
      // Turning nobcc on is what puts +nobcc into the Nym-Commands line checked below.
      Find<QCheckBox>(options, "nobcc")->click();
      Find<QPushButton>(options, "OkBtn")->click();
    });
    Find<QPushButton>(&dialog, "CreateBtn")->click();
    QVERIFY(optionsSeen);
    // Once the message is on the clipboard the config dialog closes itself.
    QVERIFY(!dialog.isVisible());

    // One box per step, in order: the confirmation, the Anon-To refusal, then the clipboard
    // notice.
    const std::vector<std::string> expected = {
        "Generate a nym create message now?", "Anon-To is a required field!",
        "The message is on the clipboard. Paste it into your mail program; the clipboard will be cleared in "
        "120 seconds."};
    QCOMPARE(f.boxes.texts(), expected);
    const QString text = QGuiApplication::clipboard()->text();
    // The message opens with a Pgp line that signs with the vell nym key and encrypts to the vell
    // send key, then the To line for the server's config address; Crlf turns each \n into CR LF to
    // match the clipboard.
    QVERIFY2(text.startsWith(Crlf("Pgp: sign=" + f.gpg.vellNym + "; encrypt=" + f.gpg.vellSend +
                                  ";\nTo: config@vell1.invalid\n")),
             qPrintable(text));
    // The command list folds onto a continuation line that starts with a blank: the four boxes
    // appear as +acksend +cryptrecv +nobcc -signsend, with -fingerkey and the quoted name after
    // the fold.
    QVERIFY(text.contains(Crlf("\nNym-Commands: create? +acksend +cryptrecv +nobcc -signsend\n -fingerkey name=\"vell nym\"\n")));
    // esub=0 in the fixture line shows as Hash-Subject: yes, and ekey=1 puts the stored kphrase
    // into Encrypt-3DES.
    QVERIFY(text.contains(Crlf("\nAnon-To: mail2news@mine.invalid\nHash-Subject: yes\nEncrypt-3DES: kp one\n")));
    StringList record;
    f.db->GetSubjectLine("2002", record);
    QCOMPARE(record.Value("options"), std::string(" +acksend +cryptrecv +nobcc -signsend -fingerkey"));
  }

  void aCommaShowsTheBadCommaDialogAndNothingIsHandedOn() {
    Fixture f("kp one,kp two");
    TCfgMsgDlg dialog(*f.db, f.settings, f.gpg.Setup(), f.dir.file(""), nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    f.Row(dialog, "vellnym@vell1.invalid")->setSelected(true);
    f.boxes.Answer(kMrOk);
    // The options dialog is accepted unchanged, so only the comma in the kphrase stands in the
    // way.
    test::WhenModalShows("NymOptionsDlg", [](QDialog* options) { Find<QPushButton>(options, "OkBtn")->click(); });
    bool commaSeen = false;
    test::WhenModalShows("BadCommaDlg", [&](QDialog* comma) {
      commaSeen = true;
      QCOMPARE(comma->windowTitle(), QString("Bad Comma Placement"));
      QCOMPARE(Find<QLabel>(comma, "Label1")->text(), QString("Encrypt-3DES: No Commas Allowed"));
      auto* text = Find<QTextEdit>(comma, "RichEdit1");
      QVERIFY(text->isReadOnly());
      QVERIFY(text->toPlainText().startsWith("Sorry. I can't create this nym for you. The problem is, there's a "
                                             "COMMA in the Encrypt-3DES field."));
      QVERIFY(test::SaveScreenshot(comma, "bad_comma_dlg"));
      Find<QPushButton>(comma, "OkBtn")->click();
    });
    Find<QPushButton>(&dialog, "CreateBtn")->click();
    QVERIFY(commaSeen);
    // The bad-comma path hands nothing on, so the clipboard the fixture cleared stays empty.
    QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
  }

  // An Anon-To that would add lines to the message is refused in the
  // options dialog; cancelled there, nothing is stored or handed on.
  void aLineBreakInTheAnonToIsRefusedAndNothingIsStored() {
    Fixture f;
    TCfgMsgDlg dialog(*f.db, f.settings, f.gpg.Setup(), f.dir.file(""), nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    f.Row(dialog, "vellnym@vell1.invalid")->setSelected(true);
    f.boxes.Answer(kMrOk);
    test::WhenModalShows("NymOptionsDlg", [](QDialog* options) {
      auto* anonTo = Find<QLineEdit>(options, "AnonTo");
      // A CR LF inside the field would start a new header line in the message, here an extra
      // X-Injected line.
      anonTo->setText("mail2news@mine.invalid\r\nX-Injected: yes");
      Find<QPushButton>(options, "OkBtn")->click();
      // The refusal keeps the dialog open and moves focus back to the Anon-To field.
      QVERIFY(options->isVisible());
      QCOMPARE(options->focusWidget(), anonTo);
      Find<QPushButton>(options, "CancelBtn")->click();
    });
    Find<QPushButton>(&dialog, "CreateBtn")->click();
    // Only the confirmation and the refusal are shown; no clipboard notice follows a cancelled
    // options dialog.
    QCOMPARE(f.boxes.texts(), (std::vector<std::string>{"Generate a nym create message now?",
                                                        "The Anon-To field may not hold a line break."}));
    StringList record;
    f.db->GetSubjectLine("2002", record);
    QCOMPARE(record.Value("anonto"), std::string());
    QCOMPARE(record.Value("options"), std::string());
    QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
  }

  void cancelledQuestionKeepsTheDialogOpen() {
    Fixture f;
    TCfgMsgDlg dialog(*f.db, f.settings, f.gpg.Setup(), f.dir.file(""), nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    f.Row(dialog, "tydenym@tyde1.invalid")->setSelected(true);
    // Cancel on the delete confirmation leaves the dialog open and produces no message.
    f.boxes.Answer(kMrCancel);
    Find<QPushButton>(&dialog, "DeleteBtn")->click();
    QVERIFY(dialog.isVisible());
    QCOMPARE(f.boxes.texts(), std::vector<std::string>{"Generate a nym delete message now?"});
    QVERIFY(QGuiApplication::clipboard()->text().isEmpty());

    // Two answers: one for the confirmation and one for the clipboard notice that follows it.
    f.boxes.Answer(kMrOk);
    f.boxes.Answer(kMrOk);
    Find<QPushButton>(&dialog, "DeleteBtn")->click();
    QVERIFY(!dialog.isVisible());
    // The tyde delete message encrypts to the tyde config key, and its body is only a "delete:
    // yes" line and a "~~" line.
    QCOMPARE(QGuiApplication::clipboard()->text(),
             Crlf("Pgp: sign=" + f.gpg.tydeNym + "; encrypt=" + f.gpg.tydeConfig +
                  ";\nTo: config@tyde1.invalid\n\ndelete: yes\n~~\n"));
    QCOMPARE(f.boxes.texts().back(), std::string("The message is on the clipboard. Paste it into your mail program; "
                                                 "the clipboard will be cleared in 120 seconds."));
  }
};

}  // namespace
}  // namespace fhr

// QTEST_MAIN supplies main and the application object that the widgets and the clipboard need.
QTEST_MAIN(fhr::CfgMsgDialogsTest)
#include "cfg_msg_dialogs_test.moc"
