// The main window's Decrypt command on a stored nym message: the passphrase
// dialog, the decrypted text in the Message pane, the row marked read, the
// passphrase kept in the cache, and the text stored back with
// "savedecrypted".
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>

#include "core/msgdialog.h"
#include "core/paths.h"
#include "core/settings.h"
#include "gnupg/pgpcache.h"
#include "articles/list_key.h"
#include "subjects/subject_line.h"
#include "storage/fhrdb.h"
#include "support/decrypt_fixtures.h"
#include "support/main_window_access.h"
#include "support/nym_store.h"
#include "support/scripted_msgdialog.h"
#include "support/temp_dir.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"
#include "ui/widgets/main_window.h"
#include "ui/widgets/tray_host.h"

namespace fhr {
namespace {

const std::string kKey = test::NymMessageKey("170305142201000", "s");

// A data directory whose database holds the nym message `fixture` for
// alice under kKey, with its subject line (Encrypt-Key "kp one" when
// `ekey`), and "savedecrypted" on.
ResolvedPaths PrepareStore(const test::DecryptFixtures& fx, const test::TempDir& dir,
                           const std::string& fixture = "onelayer.txt", bool ekey = true) {
  const ResolvedPaths paths = test::PrepareNymStore(fx, dir, {{kKey, fixture}}, ekey);
  Settings settings(paths.IniFileName());
  settings.SetFlag("savedecrypted", true);
  settings.SetInt("cachemins", 5);
  return paths;
}

class DecryptCommandTest : public QObject {
  Q_OBJECT
 private slots:
  void decryptReplacesTheShownTextAndStoresItBack() {
    const test::DecryptFixtures& fx = test::SharedDecryptFixtures();
    QVERIFY2(fx.ok, fx.log.c_str());
    test::TempDir dir;
    const ResolvedPaths paths = PrepareStore(fx, dir);
    test::ScriptedMsgDialog boxes;
    TFHRMainWin window(paths);
    QVERIFY(!window.StartAborted());
    window.resize(1024, 700);
    window.show();
    auto* list = window.findChild<QTableView*>("ListView");
    auto* decrypt = window.findChild<QToolButton*>("DecryptBtn");
    auto* message = window.findChild<QPlainTextEdit*>("Message");
    list->selectRow(0);
    QTRY_VERIFY(decrypt->isEnabled());
    QVERIFY(message->toPlainText().contains("-----BEGIN PGP MESSAGE-----"));

    bool asked = false;
    test::AnswerPassphrase("alice pass", &asked);
    decrypt->click();
    QVERIFY(asked);
    QVERIFY2(message->toPlainText().contains("Secret body for alice."), qPrintable(message->toPlainText()));
    QVERIFY(!decrypt->isEnabled());
    QVERIFY(boxes.texts().empty());
    QCOMPARE(test::MainWindowAccess::PassphraseCache(window)->Count(), 1u);
    test::SaveScreenshot(&window, "main_window_decrypted");

    // Stored back under a key of the same stamp, read, with the decrypted text.
    QCOMPARE(window.mail().size(), 1u);
    const std::string stored = window.mail()[0];
    QCOMPARE(StampOf(stored), std::string("170305142201000"));
    QVERIFY(IsRead(stored));
    StringList text;
    QVERIFY(window.database()->ReadMessage(stored, text));
    QVERIFY(text.Text().find("Secret body for alice.") != std::string::npos);
    StringList keys;
    window.database()->ListInbox(keys);
    QCOMPARE(keys.size(), 1u);
  }

  // A nym whose domain is not in the nymserver list could not be answered:
  // Decrypt says so, as Reply does, before it asks for a passphrase.
  void aNymWithoutANymserverTypeIsNotDecrypted() {
    const test::DecryptFixtures& fx = test::SharedDecryptFixtures();
    QVERIFY2(fx.ok, fx.log.c_str());
    test::TempDir dir;
    const ResolvedPaths paths = PrepareStore(fx, dir);
    {
      auto db = OpenMailDatabase(paths.DbFileName());
      QVERIFY(db && db->WriteNymservers(StringList()) && db->SaveDatabase());
    }
    test::ScriptedMsgDialog boxes;
    TFHRMainWin window(paths);
    QVERIFY(!window.StartAborted());
    window.show();
    auto* list = window.findChild<QTableView*>("ListView");
    auto* decrypt = window.findChild<QToolButton*>("DecryptBtn");
    auto* message = window.findChild<QPlainTextEdit*>("Message");
    list->selectRow(0);
    QTRY_VERIFY(decrypt->isEnabled());
    const QString before = message->toPlainText();
    // Any dialog (the passphrase's) is refused and remembered.
    bool asked = false;
    QTimer refuse;
    connect(&refuse, &QTimer::timeout, [&asked] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        asked = true;
        dialog->reject();
      }
    });
    refuse.start(5);
    decrypt->click();
    QVERIFY(!asked);
    QCOMPARE(boxes.boxes().size(), 1u);
    QCOMPARE(boxes.boxes()[0].kind, MsgKind::Error);
    QVERIFY(boxes.texts()[0].starts_with("PROBLEM! I don't have a nymserver type for: nym.example   \n"));
    QCOMPARE(message->toPlainText(), before);
    QVERIFY(decrypt->isEnabled());
  }

  // The letter inside the nym layer is itself a PGP message to the nym: it
  // is announced and opened with the passphrase just kept, and the row
  // shows the letter's subject and sender.
  void aLayerTheSenderAddedIsOpenedAfterTheNymLayer() {
    const test::DecryptFixtures& fx = test::SharedDecryptFixtures();
    QVERIFY2(fx.ok, fx.log.c_str());
    test::TempDir dir;
    const ResolvedPaths paths = PrepareStore(fx, dir, "senderlayer.txt", false);
    test::ScriptedMsgDialog boxes;
    TFHRMainWin window(paths);
    QVERIFY(!window.StartAborted());
    window.show();
    auto* list = window.findChild<QTableView*>("ListView");
    auto* decrypt = window.findChild<QToolButton*>("DecryptBtn");
    auto* message = window.findChild<QPlainTextEdit*>("Message");
    list->selectRow(0);
    QTRY_VERIFY(decrypt->isEnabled());
    bool asked = false;
    test::AnswerPassphrase("alice pass", &asked);
    boxes.Answer(kMrOk);
    decrypt->click();
    QVERIFY(asked);
    QCOMPARE(boxes.texts().size(), 1u);
    QVERIFY(boxes.texts()[0].starts_with("Nym message successfuly decrypted!"));
    QVERIFY2(message->toPlainText().contains("Secret body for alice."), qPrintable(message->toPlainText()));
    QVERIFY(!message->toPlainText().contains("-----BEGIN PGP MESSAGE-----"));
    QVERIFY(!decrypt->isEnabled());
    QCOMPARE(test::CellText(list, 0, 1), QString("sender@example.org"));
    QVERIFY(test::CellText(list, 0, 2).endsWith(":  layered"));
  }

  // A close request while the passphrase dialog waited used to save and
  // close under the decryption, whose result then went into a database
  // that had already been written: the decrypted text never reached the
  // file. The window now closes once the decryption has ended.
  void closingWhileDecryptWaitsKeepsTheDecryptedTextInTheFile() { CloseWhileDecryptWaits(false); }

  // A termination signal while Decrypt waited was put off, then the close
  // that followed asked "Minimize to the system tray?" like a user's close.
  void aSignalWhileDecryptWaitsClosesAfterItWithoutQuestions() { CloseWhileDecryptWaits(true); }

 private:
  // Closes the window (as the user, or as a termination signal does, with
  // the tray's offer on) while Decrypt waits for the passphrase: the close
  // waits for the decryption, asks nothing, and the file keeps its text.
  static void CloseWhileDecryptWaits(bool fromSignal) {
    const test::DecryptFixtures& fx = test::SharedDecryptFixtures();
    QVERIFY2(fx.ok, fx.log.c_str());
    test::TempDir dir;
    const ResolvedPaths paths = PrepareStore(fx, dir);
    if (fromSignal) {
      Settings settings(paths.IniFileName());
      settings.SetFlag("checkmail", true);
      settings.SetFlag("usetray", true);
    }
    test::ScriptedMsgDialog boxes;
    TFHRMainWin window(paths);
    QVERIFY(!window.StartAborted());
    if (fromSignal) window.ReplaceTrayHost(std::make_unique<test::PlayedTray>(true));
    window.show();
    auto* list = window.findChild<QTableView*>("ListView");
    auto* decrypt = window.findChild<QToolButton*>("DecryptBtn");
    list->selectRow(0);
    QTRY_VERIFY(decrypt->isEnabled());

    bool asked = false;
    bool closedAtOnce = true;
    test::AnswerPassphrase("alice pass", &asked, [&window, &closedAtOnce, fromSignal] {
      closedAtOnce = fromSignal ? window.CloseWithoutQuestions() : window.close();
    });
    decrypt->click();
    QVERIFY(asked);
    QVERIFY(!closedAtOnce);
    QTRY_VERIFY(!window.isVisible());
    QVERIFY(boxes.texts().empty());

    auto stored = OpenMailDatabase(paths.DbFileName());
    QVERIFY(stored);
    StringList keys;
    QVERIFY(stored->ListInbox(keys));
    QCOMPARE(keys.size(), 1u);
    QVERIFY(IsRead(keys[0]));
    StringList text;
    QVERIFY(stored->ReadMessage(keys[0], text));
    QVERIFY2(text.Text().find("Secret body for alice.") != std::string::npos, text.Text().c_str());
  }
};

}  // namespace
}  // namespace fhr

QTEST_MAIN(fhr::DecryptCommandTest)
#include "decrypt_command_test.moc"
