// The message window: Open from the list, the automatic decryption with
// real gpg, the list kept in step when the window decrypts or deletes, a
// window whose row was deleted meanwhile, the cascade, the kept size and
// the shared fewer-headers switch, and Reply on the window's own message.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>

#include "articles/list_key.h"
#include "core/msgdialog.h"
#include "core/settings.h"
#include "nymconfig/nymserver_list.h"
#include "decrypt/widgets/progress_dialog.h"
#include "storage/fhrdb.h"
#include "support/main_window_access.h"
#include "support/nym_store.h"
#include "support/scripted_msgdialog.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"
#include "ui/widgets/main_window.h"
#include "ui/widgets/verdict_bar.h"
#include "ui/widgets/message_window.h"

namespace fhr {
namespace {

const std::string kPlainKey = test::NymMessageKey("170305142201000", "plain one");
const std::string kSecretKey = test::NymMessageKey("170305142202000", "secret one");
const std::string kSecondSecretKey = test::NymMessageKey("170305142203000", "secret two");

TPgpDlg* ProgressDialog() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* dialog = qobject_cast<TPgpDlg*>(w); dialog != nullptr && dialog->isVisible()) return dialog;
  }
  return nullptr;
}

QString Viewer(const TMsgWin* window) { return window->findChild<QPlainTextEdit*>("Viewer")->toPlainText(); }

// A data directory holding `messages`, set up further by `prepare`, for
// the window fixture.
test::PrepareDataDir NymStore(const std::vector<test::StoredNymMessage>& messages, bool ekey = true,
                              const std::function<void(const ResolvedPaths&)>& prepare = {}) {
  return [messages, ekey, prepare](const test::TempDir& folder) {
    const ResolvedPaths made = test::PrepareNymStore(test::SharedDecryptFixtures(), folder, messages, ekey);
    if (prepare) prepare(made);
    return made;
  };
}

int RowOf(const TFHRMainWin& main, const std::string& key) { return main.FindRowByStamp(StampOf(key)); }

class MessageWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void init() { QVERIFY2(fx().ok, fx().log.c_str()); }

  // Open marks a plain message read, shows it without "Subject-No:" under
  // the sender and subject, and offers no decryption.
  void openShowsAPlainMessageAndMarksItRead() {
    test::WindowFixture w(NymStore({{kPlainKey, ""}}));
    QVERIFY(!w.window.StartAborted());
    w.window.show();
    auto* list = w.window.findChild<QTableView*>("ListView");
    list->selectRow(0);
    w.window.findChild<QAction*>("Popup1OpenItem")->trigger();
    QCOMPARE(test::MainWindowAccess::MessageWindows(w.window).size(), 1);
    QPointer<TMsgWin> window = test::MainWindowAccess::MessageWindows(w.window).front();
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QString("nobody@nym.example  plain one"));
    QVERIFY(Viewer(window).contains("A letter in plain text."));
    QVERIFY(!Viewer(window).contains("Subject-No:"));
    QVERIFY(!window->findChild<QToolButton*>("DecryptBtn")->isEnabled());
    QVERIFY(IsRead(w.window.mail()[0]));
    // The window shows the row's own lines.
    QVERIFY(window->Lines()->Text().find("Subject-No:") == std::string::npos);
    test::SaveScreenshot(window, "message_window_plain");
    QVERIFY(w.boxes.texts().empty());
  }

  // An article whose text carries a forged verification block above an
  // unsigned message: neither window shows a verdict before it is opened,
  // and after it both bars say what gpg found, whatever the text claims.
  void theVerdictBarsShowWhatGpgFoundNotWhatTheTextSays() {
    test::WindowFixture w(NymStore({{kSecretKey, "forgedbefore.txt"}}, false));
    QVERIFY(!w.window.StartAborted());
    w.window.resize(900, 640);
    w.window.show();
    auto* list = w.window.findChild<QTableView*>("ListView");
    auto* mainBar = w.window.findChild<VerdictBar*>("VerdictBar");
    list->selectRow(0);
    QTRY_VERIFY(w.window.findChild<QPlainTextEdit*>("Message")->toPlainText().contains("Good signature from"));
    QVERIFY(!mainBar->isVisible());

    bool asked = false;
    test::AnswerPassphrase("alice pass", &asked);
    QPointer<TMsgWin> window = w.window.OpenMessageWindow(0);
    QTRY_VERIFY(asked);
    QTRY_VERIFY(!window->Decrypting());
    QVERIFY2(Viewer(window).contains("Secret body for alice."), qPrintable(Viewer(window)));
    QCOMPARE(w.boxes.texts().size(), 1u);
    QVERIFY(w.boxes.texts()[0].starts_with("This message should be PGP signed by the nymserver"));
    auto* windowBar = window->findChild<VerdictBar*>("VerdictBar");
    for (VerdictBar* bar : {windowBar, mainBar}) {
      QTRY_VERIFY(bar->isVisible());
      QCOMPARE(bar->Tone(), VerdictTone::kDanger);
      QVERIFY2(bar->Text().contains("NOT signed by the nymserver"), qPrintable(bar->Text()));
    }
    test::SaveScreenshot(window, "message_window_verdict_not_signed");
    test::SaveScreenshot(&w.window, "main_window_verdict_not_signed");
  }

  // An encrypted message decrypts as its window opens, inside the progress
  // window; the row, the main window's Message pane and the store follow.
  void anEncryptedMessageDecryptsWhenItsWindowOpens() {
    test::WindowFixture w(NymStore({{kSecretKey, "onelayer.txt"}}, true, [](const ResolvedPaths& p) {
      Settings(p.IniFileName()).SetFlag("savedecrypted", true);
    }));
    QVERIFY(!w.window.StartAborted());
    w.window.show();
    auto* list = w.window.findChild<QTableView*>("ListView");
    auto* message = w.window.findChild<QPlainTextEdit*>("Message");
    list->selectRow(0);
    QTRY_VERIFY(message->toPlainText().contains("-----BEGIN PGP MESSAGE-----"));

    bool asked = false;
    QString progressStatus;
    test::AnswerPassphrase("alice pass", &asked, [&progressStatus] {
      TPgpDlg* progress = ProgressDialog();
      QVERIFY(progress != nullptr);
      progressStatus = progress->Status();
      test::SaveScreenshot(progress, "progress_dialog");
    });
    QPointer<TMsgWin> window = w.window.OpenMessageWindow(0);
    QVERIFY(Viewer(window).contains("-----BEGIN PGP MESSAGE-----"));
    QTRY_VERIFY(asked);
    QCOMPARE(progressStatus, QString(" getting encryption keys "));
    QTRY_VERIFY2(Viewer(window).contains("Secret body for alice."), qPrintable(Viewer(window)));
    QTRY_VERIFY(!window->Decrypting());
    QVERIFY(ProgressDialog() == nullptr);
    QVERIFY(!window->findChild<QToolButton*>("DecryptBtn")->isEnabled());
    test::SaveScreenshot(window, "message_window_decrypted");

    // The list's row: decrypted subject, read, stored back decrypted.
    QVERIFY2(message->toPlainText().contains("Secret body for alice."), qPrintable(message->toPlainText()));
    QVERIFY2(test::CellText(list, 0, 2).endsWith(":  hello alice"), qPrintable(test::CellText(list, 0, 2)));
    const std::string stored = w.window.mail()[0];
    QVERIFY(IsRead(stored));
    StringList text;
    QVERIFY(w.window.database()->ReadMessage(stored, text));
    QVERIFY(text.Text().find("Secret body for alice.") != std::string::npos);
    QVERIFY(w.boxes.texts().empty());
  }

  // A nymserver signature that is not the nyms' nymserver's: the warning
  // opens over the window, and the text is still shown decrypted.
  void theSignatureWarningOpensOverTheWindow() {
    test::WindowFixture w(NymStore({{kSecretKey, "othersigned.txt"}}, false));
    QVERIFY(!w.window.StartAborted());
    w.window.show();
    bool asked = false;
    test::AnswerPassphrase("alice pass", &asked);
    bool warned = false;
    QString shownLines;
    QPointer<TMsgWin> window;
    test::WhenModalShows("SigFailedDlg", [&](QDialog* dialog) {
      warned = true;
      shownLines = dialog->findChild<QPlainTextEdit*>("SigViewer")->toPlainText();
      test::SaveScreenshot(dialog, "signature_warning");
      if (window) test::SaveScreenshot(window, "message_window_signature_warning");
      dialog->accept();
    });
    window = w.window.OpenMessageWindow(0);
    QTRY_VERIFY(asked);
    QTRY_VERIFY(warned);
    QVERIFY2(shownLines.contains("Good signature"), qPrintable(shownLines));
    QTRY_VERIFY(!window->Decrypting());
    QVERIFY(Viewer(window).contains("*** PGP SIGNATURE VERIFICATION ***"));
  }

  // Delete in the window asks, deletes the stored message, takes its row
  // out of the list and closes the window; the Message pane is cleared
  // only when it showed that message.
  void deleteFromTheWindowKeepsTheListInStep() {
    test::WindowFixture w(NymStore({{kPlainKey, ""}, {kSecretKey, ""}}));
    QVERIFY(!w.window.StartAborted());
    w.window.show();
    auto* list = w.window.findChild<QTableView*>("ListView");
    auto* message = w.window.findChild<QPlainTextEdit*>("Message");
    const int plainRow = RowOf(w.window, kPlainKey);
    const int secretRow = RowOf(w.window, kSecretKey);

    // Another message is shown: the pane keeps it.
    QPointer<TMsgWin> first = w.window.OpenMessageWindow(plainRow);
    list->selectRow(secretRow);
    QTRY_VERIFY(message->toPlainText().contains("A letter in plain text."));
    w.boxes.Answer(kMrCancel);
    first->findChild<QToolButton*>("DeleteBtn")->click();
    QCOMPARE(w.boxes.texts().back(), std::string("Delete this message?"));
    QVERIFY(first);
    QCOMPARE(test::RowCount(list), 2);
    w.boxes.Answer(kMrOk);
    first->findChild<QToolButton*>("DeleteBtn")->click();
    QTRY_VERIFY(!first);
    QCOMPARE(test::RowCount(list), 1);
    QCOMPARE(RowOf(w.window, kPlainKey), -1);
    QVERIFY(!message->toPlainText().isEmpty());

    // The shown message: the pane is cleared.
    QPointer<TMsgWin> second = w.window.OpenMessageWindow(0);
    w.boxes.Answer(kMrOk);
    second->findChild<QToolButton*>("DeleteBtn")->click();
    QTRY_VERIFY(!second);
    QCOMPARE(test::RowCount(list), 0);
    QVERIFY(message->toPlainText().isEmpty());
    StringList keys;
    w.window.database()->ListInbox(keys);
    QCOMPARE(keys.size(), 0u);
  }

  // Escape and the Delete key once did nothing in a message window: Escape
  // closes it; Delete is the window's Delete, question first.
  void escapeClosesAndTheDeleteKeyDeletes() {
    test::WindowFixture w(NymStore({{kPlainKey, ""}, {kSecretKey, ""}}));
    QVERIFY(!w.window.StartAborted());
    w.window.show();
    auto* list = w.window.findChild<QTableView*>("ListView");
    const auto openActive = [&w](const std::string& key) {
      QPointer<TMsgWin> window = w.window.OpenMessageWindow(RowOf(w.window, key));
      window->activateWindow();
      if (!QTest::qWaitForWindowActive(window)) return QPointer<TMsgWin>();
      window->findChild<QPlainTextEdit*>("Viewer")->setFocus();
      return window;
    };

    QPointer<TMsgWin> escaped = openActive(kPlainKey);
    QVERIFY(escaped);
    QTest::keyClick(escaped->findChild<QPlainTextEdit*>("Viewer"), Qt::Key_Escape);
    QTRY_VERIFY(!escaped);
    QCOMPARE(test::RowCount(list), 2);
    QVERIFY(w.boxes.texts().empty());

    QPointer<TMsgWin> deleted = openActive(kPlainKey);
    QVERIFY(deleted);
    w.boxes.Answer(kMrCancel);
    QTest::keyClick(deleted->findChild<QPlainTextEdit*>("Viewer"), Qt::Key_Delete);
    QTRY_COMPARE(w.boxes.texts(), std::vector<std::string>{"Delete this message?"});
    QVERIFY(deleted);
    w.boxes.Answer(kMrOk);
    QTest::keyClick(deleted->findChild<QPlainTextEdit*>("Viewer"), Qt::Key_Delete);
    QTRY_VERIFY(!deleted);
    QCOMPARE(RowOf(w.window, kPlainKey), -1);
    QCOMPARE(test::RowCount(list), 1);
  }

  // The row goes from the main list while the window's decryption waits
  // for the passphrase: the window still shows the decrypted text, the
  // store does not get the message back, and the window's Delete says what
  // happened and closes it.
  void aWindowWhoseRowWasDeletedKeepsWorking() {
    test::WindowFixture w(NymStore({{kSecretKey, "onelayer.txt"}}, true, [](const ResolvedPaths& p) {
      Settings(p.IniFileName()).SetFlag("savedecrypted", true);
    }));
    QVERIFY(!w.window.StartAborted());
    w.window.show();
    auto* list = w.window.findChild<QTableView*>("ListView");
    bool asked = false;
    test::AnswerPassphrase("alice pass", &asked, [&w, list] {
      list->selectRow(0);
      w.boxes.Answer(kMrOk);
      w.window.findChild<QToolButton*>("DeleteBtn")->click();
    });
    QPointer<TMsgWin> window = w.window.OpenMessageWindow(0);
    QTRY_VERIFY(asked);
    QTRY_VERIFY(!window->Decrypting());
    QCOMPARE(test::RowCount(list), 0);
    QVERIFY2(Viewer(window).contains("Secret body for alice."), qPrintable(Viewer(window)));
    StringList keys;
    w.window.database()->ListInbox(keys);
    QCOMPARE(keys.size(), 0u);

    w.boxes.Answer(kMrOk);
    window->findChild<QToolButton*>("DeleteBtn")->click();
    QTRY_VERIFY(!window);
    QVERIFY2(w.boxes.texts().back().starts_with("This message is no longer in the list"),
             w.boxes.texts().back().c_str());
  }

  // Closing the window while its decryption waits for the passphrase is
  // held until the decryption has ended: the window, its dialogs and its
  // lines stay until then.
  void closingWhileTheWindowDecryptsWaitsForTheEnd() {
    test::WindowFixture w(NymStore({{kSecretKey, "onelayer.txt"}}));
    QVERIFY(!w.window.StartAborted());
    w.window.show();
    QPointer<TMsgWin> window;
    bool asked = false;
    bool closedAtOnce = true;
    test::AnswerPassphrase("alice pass", &asked, [&window, &closedAtOnce] { closedAtOnce = window->close(); });
    window = w.window.OpenMessageWindow(0);
    const std::shared_ptr<StringList> lines = window->Lines();
    QTRY_VERIFY(asked);
    QVERIFY(!closedAtOnce);
    QTRY_VERIFY(!window);
    QVERIFY(lines->Text().find("Secret body for alice.") != std::string::npos);
  }

  // A window that opens while another window's decryption waits for the
  // passphrase does not start a second decryption inside the first: its
  // own stays undone, with its Decrypt button for later.
  void aSecondWindowDoesNotDecryptInsideTheFirstDecryption() {
    test::WindowFixture w(NymStore({{kSecretKey, "onelayer.txt"}, {kSecondSecretKey, "onelayer.txt"}}));
    QVERIFY(!w.window.StartAborted());
    w.window.show();
    QPointer<TMsgWin> second;
    bool asked = false;
    bool askedInside = false;
    test::AnswerPassphrase("alice pass", &asked, [&w, &second, &askedInside] {
      QWidget* firstAsk = QApplication::activeModalWidget();
      // A passphrase dialog of a decryption nested in this one is recorded
      // and refused, so a fault shows as a failure rather than a hang.
      QTimer refuse;
      QObject::connect(&refuse, &QTimer::timeout, [firstAsk, &askedInside] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == firstAsk || modal->findChild<QLineEdit*>("Phrase") == nullptr) return;
        askedInside = true;
        qobject_cast<QDialog*>(modal)->reject();
      });
      refuse.start(5);
      second = w.window.OpenMessageWindow(RowOf(w.window, kSecondSecretKey));
      auto* timer = second->findChild<QTimer*>("DecryptTimer");
      QTRY_VERIFY(!timer->isActive());
      QVERIFY(!second->Decrypting());
    });
    QPointer<TMsgWin> first = w.window.OpenMessageWindow(RowOf(w.window, kSecretKey));
    QTRY_VERIFY(asked);
    QTRY_VERIFY(!first->Decrypting());
    QVERIFY2(Viewer(first).contains("Secret body for alice."), qPrintable(Viewer(first)));
    QVERIFY(!askedInside);
    QVERIFY(second);
    QVERIFY(Viewer(second).contains("-----BEGIN PGP MESSAGE-----"));
    QVERIFY(second->findChild<QToolButton*>("DecryptBtn")->isEnabled());
  }

  // An article cut short inside its PGP block offers neither Decrypt nor
  // Reply, and does not start decrypting.
  void aTruncatedBlockIsNotOfferedForDecryption() {
    test::WindowFixture w(NymStore({{kPlainKey, ""}}));
    QVERIFY(!w.window.StartAborted());
    StringList cut = fx().Lines("onelayer.txt");
    while (!cut.empty() && cut[cut.size() - 1] != "-----END PGP MESSAGE-----") cut.Delete(cut.size() - 1);
    QVERIFY(cut.size() > 3);
    cut.Delete(cut.size() - 1);
    cut.Delete(cut.size() - 1);
    QVERIFY(w.window.database()->WriteMessage(kSecretKey, cut));
    w.window.LoadMessageList();
    w.window.show();
    QPointer<TMsgWin> window = w.window.OpenMessageWindow(RowOf(w.window, kSecretKey));
    QVERIFY(!window->findChild<QToolButton*>("DecryptBtn")->isEnabled());
    QTest::qWait(50);
    QVERIFY(!window->Decrypting());
    QVERIFY(ProgressDialog() == nullptr);
    QVERIFY(!window->findChild<QPushButton*>("CopyMsgBtn")->isEnabled());
    window->DecryptCommand();
    QCOMPARE(w.boxes.texts(), std::vector<std::string>({"Nothing to decrypt!"}));

    // The main window's own Decrypt follows the same rule.
    w.window.findChild<QTableView*>("ListView")->selectRow(RowOf(w.window, kSecretKey));
    QTRY_VERIFY(w.window.findChild<QPlainTextEdit*>("Message")->toPlainText().contains("-----BEGIN PGP MESSAGE-----"));
    QVERIFY(!w.window.findChild<QToolButton*>("DecryptBtn")->isEnabled());
  }

  // Windows open 25 pixels apart from the main window's corner, with the
  // size kept under "msgwin"; a window resized and closed keeps its size
  // for the next one.
  void windowsCascadeAndKeepTheirSize() {
    test::WindowFixture w(NymStore({{kPlainKey, ""}}, true, [](const ResolvedPaths& p) {
      Settings(p.IniFileName()).SetText("msgwin", ",,480,300,0");
    }));
    QVERIFY(!w.window.StartAborted());
    w.window.move(40, 30);
    w.window.show();
    const QPoint corner = w.window.frameGeometry().topLeft();
    QList<QPointer<TMsgWin>> windows;
    for (int i = 0; i < 3; ++i) windows << w.window.OpenMessageWindow(0);
    for (int i = 0; i < 3; ++i) {
      QCOMPARE(windows[i]->pos(), corner + QPoint(25 * (i + 1), 25 * (i + 1)));
      QCOMPARE(windows[i]->size(), QSize(480, 300));
    }
    // Unchanged size: nothing is written.
    windows[0]->close();
    QCOMPARE(Settings(w.paths.IniFileName()).Text("msgwin"), std::string(",,480,300,0"));
    windows[1]->resize(520, 330);
    windows[1]->close();
    QPointer<TMsgWin> next = w.window.OpenMessageWindow(0);
    QCOMPARE(next->size(), QSize(520, 330));
    // Closing does not move the cascade back.
    QCOMPARE(next->pos(), corner + QPoint(100, 100));
  }

  // The window's switch sets the main window's and the setting.
  void fewerHeadersIsSharedWithTheMainWindow() {
    test::WindowFixture w(NymStore({{kPlainKey, ""}}));
    QVERIFY(!w.window.StartAborted());
    w.window.show();
    auto* mainSwitch = w.window.findChild<QCheckBox*>("FewerHeaders");
    QVERIFY(mainSwitch->isChecked());
    QPointer<TMsgWin> window = w.window.OpenMessageWindow(0);
    auto* windowSwitch = window->findChild<QCheckBox*>("FewerHeaders");
    QVERIFY(windowSwitch->isChecked());
    QVERIFY(!Viewer(window).contains("Newsgroups:"));
    windowSwitch->click();
    QVERIFY(Viewer(window).contains("Newsgroups:"));
    QVERIFY(!mainSwitch->isChecked());
    QVERIFY(!Settings(w.paths.IniFileName()).Flag("fewerheaders"));
  }

  // Reply in a message window answers that window's message, whatever the
  // main window shows meanwhile (here a message still encrypted, which could
  // not be answered); without a companion it goes to the clipboard, and the
  // button and caption come back afterwards.
  void replyAnswersTheWindowsOwnMessage() {
    test::WindowFixture w(NymStore({{kPlainKey, ""}, {kSecretKey, "onelayer.txt"}}, true, [](const ResolvedPaths& p) {
      // The reply's first line names the nym's server and its kind.
      auto db = OpenMailDatabase(p.DbFileName());
      StringList servers;
      servers.Add(NymserverLine(MakeNymserverRecord("nym.example", "vell")));
      QVERIFY(db->WriteNymservers(servers) && db->SaveDatabase());
    }));
    QVERIFY(!w.window.StartAborted());
    w.window.show();
    QPointer<TMsgWin> window = w.window.OpenMessageWindow(RowOf(w.window, kPlainKey));
    QVERIFY(window);
    w.window.findChild<QTableView*>("ListView")->selectRow(RowOf(w.window, kSecretKey));
    QGuiApplication::clipboard()->setText("before");
    const QString caption = window->windowTitle();
    auto* reply = window->findChild<QPushButton*>("CopyMsgBtn");
    QVERIFY(reply->isEnabled());
    reply->click();
    const QString text = QGuiApplication::clipboard()->text();
    QVERIFY2(text.startsWith("Nym: alice <alice@nym.example>; keyid=") && text.contains("A letter in plain text."),
             qPrintable(text));
    QCOMPARE(reply->text(), QString(" Reply "));
    QVERIFY(reply->isEnabled());
    QCOMPARE(window->windowTitle(), caption);
    // Only the notice that the reply is on the clipboard.
    QCOMPARE(w.boxes.texts().size(), std::size_t{1});
    QVERIFY2(w.boxes.texts()[0].starts_with("The message is on the clipboard."), w.boxes.texts()[0].c_str());
  }

  // Decrypt with no row selected works on the message the Message pane
  // shows; with nothing shown it only beeps.
  void decryptWithoutASelectionTakesTheShownMessage() {
    test::WindowFixture w(NymStore({{kSecretKey, "onelayer.txt"}}));
    QVERIFY(!w.window.StartAborted());
    w.window.show();
    auto* list = w.window.findChild<QTableView*>("ListView");
    auto* message = w.window.findChild<QPlainTextEdit*>("Message");
    list->selectRow(0);
    QTRY_VERIFY(message->toPlainText().contains("-----BEGIN PGP MESSAGE-----"));
    list->clearSelection();
    bool asked = false;
    test::AnswerPassphrase("alice pass", &asked);
    w.window.DecryptCommand();
    QVERIFY(asked);
    QCOMPARE(list->selectionModel()->selectedRows().size(), 1);
    QVERIFY(message->toPlainText().contains("Secret body for alice."));
    QVERIFY(w.boxes.texts().empty());
  }

  // Copy is offered only while text is selected, says " copying... " while
  // it works and puts exactly the selection on the clipboard; Select all
  // takes the whole message.
  void copyAndSelectAllTakeTheViewersSelection() {
    test::WindowFixture w(NymStore({{kPlainKey, ""}}));
    QVERIFY(!w.window.StartAborted());
    w.window.show();
    QPointer<TMsgWin> window = w.window.OpenMessageWindow(0);
    auto* viewer = window->findChild<QPlainTextEdit*>("Viewer");
    auto* copyBtn = window->findChild<QToolButton*>("CopyBtn");
    auto* status = window->findChild<QLabel*>("StatusText");
    QGuiApplication::clipboard()->setText("before");
    QVERIFY(!copyBtn->isEnabled());

    QTextCursor cursor = viewer->document()->find("A letter in plain text.");
    QVERIFY(!cursor.isNull());
    viewer->setTextCursor(cursor);
    QVERIFY(copyBtn->isEnabled());
    QString shownWhileCopying;
    // The status is read the moment the clipboard takes the text.
    QMetaObject::Connection watch = connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, window,
                                            [&] { shownWhileCopying = status->text(); });
    copyBtn->click();
    disconnect(watch);
    QCOMPARE(shownWhileCopying, QString(" copying... "));
    QVERIFY(status->text().isEmpty());
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("A letter in plain text."));

    window->findChild<QAction*>("Selectall1")->trigger();
    QVERIFY(copyBtn->isEnabled());
    window->findChild<QAction*>("Copy1")->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), viewer->toPlainText());
    QVERIFY(viewer->toPlainText().size() > QString("A letter in plain text.").size());

    viewer->moveCursor(QTextCursor::End);
    QVERIFY(!copyBtn->isEnabled());
    QVERIFY(w.boxes.texts().empty());
  }

 private:
  static const test::DecryptFixtures& fx() { return test::SharedDecryptFixtures(); }
};

}  // namespace
}  // namespace fhr

QTEST_MAIN(fhr::MessageWindowTest)
#include "message_window_test.moc"
