// The decryption's own windows: the blending and signature warnings as the
// desktop draws them, the progress window, and the fonts of the passphrase
// prompt.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBrowser>
#include <QtTest>

#include "decrypt/decrypt_texts.h"
#include "decrypt/widgets/decrypt_warnings.h"
#include "decrypt/widgets/passphrase_dialog.h"
#include "decrypt/widgets/progress_dialog.h"
#include "support/widget_helpers.h"

namespace fhr {
namespace {

QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

class DecryptDialogsTest : public QObject {
  Q_OBJECT
 private slots:
  void theBlendingWarningNamesBothKeys() {
    TBlendDlg dialog("0x1234ABCD alice <alice@nym.example>", "0x5678EF01 bob <bob@nym.example>", "", nullptr);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QString(" Blending Attack"));
    QCOMPARE(dialog.findChild<QLabel*>("Label1")->text(), QString("! WARNING !"));
    QCOMPARE(dialog.findChild<QLabel*>("Label2")->text(), QString("Possible Blending Attack"));
    QCOMPARE(dialog.findChild<QLabel*>("Label3")->text(), QString("Addressed To:   0x1234ABCD alice <alice@nym.example>"));
    QCOMPARE(dialog.findChild<QLabel*>("Label4")->text(), QString("Encrypted To:   0x5678EF01 bob <bob@nym.example>"));
    auto* explanation = dialog.findChild<QTextBrowser*>("RichEdit1");
    QCOMPARE(explanation->toPlainText(), Text(kBlendingExplanation));
    QCOMPARE(explanation->textCursor().position(), 0);
    test::SaveScreenshot(&dialog, "blending_warning");
  }

  // The verification lines are shown as gpg gave them and can be copied;
  // the menu offers Copy only for a selection, Select all only for text.
  void theSignatureWarningShowsAndCopiesTheLines() {
    const StringList lines{"*** PGP SIGNATURE VERIFICATION ***",
                           "*** Status:   Good Signature from Invalid Key",
                           "*** Signer:   config@nymserver.example (0x0BADC0DE)", "*** BEGIN PGP DECRYPTED MESSAGE ***"};
    TSigFailedDlg dialog(lines, "", "Courier New,10,r,0", nullptr);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QString(" Nymserver Signature Verification"));
    QCOMPARE(dialog.findChild<QLabel*>("Label1")->text(), QString("WARNING"));
    QCOMPARE(dialog.findChild<QLabel*>("Label2")->text(), Text(kSignatureNotSigned));
    QCOMPARE(dialog.findChild<QLabel*>("Label3")->text(), Text(kSignatureExplanation));
    auto* viewer = dialog.findChild<QPlainTextEdit*>("SigViewer");
    QCOMPARE(viewer->toPlainText(), QString::fromStdString(lines.Text()).trimmed().replace("\r\n", "\n"));
    QCOMPARE(viewer->lineWrapMode(), QPlainTextEdit::NoWrap);
    test::SaveScreenshot(&dialog, "signature_warning_dialog");

    auto* menu = dialog.findChild<QMenu*>("PopupMenu1");
    auto* copy = dialog.findChild<QAction*>("Copy1");
    auto* selectAll = dialog.findChild<QAction*>("Selectall1");
    emit menu->aboutToShow();
    QVERIFY(!copy->isEnabled());
    QVERIFY(selectAll->isEnabled());
    selectAll->trigger();
    emit menu->aboutToShow();
    QVERIFY(copy->isEnabled());
    copy->trigger();
    QCOMPARE(QApplication::clipboard()->text(), viewer->toPlainText());

    TSigFailedDlg empty(StringList{}, "", "", nullptr);
    emit empty.findChild<QMenu*>("PopupMenu1")->aboutToShow();
    QVERIFY(!empty.findChild<QAction*>("Selectall1")->isEnabled());
  }

  // The status between two blanks; the user cannot close the window while
  // the procedure runs, only its end does.
  void theProgressWindowStaysUntilTheProcedureEnds() {
    TPgpDlg dialog("", nullptr);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QString(" PGP Operation in Progress"));
    QCOMPARE(dialog.Status(), QString("...wait..."));
    dialog.SetStatus(std::string(kStatusDecrypting));
    QCOMPARE(dialog.Status(), QString(" ...decrypting... "));
    test::SaveScreenshot(&dialog, "progress_dialog_alone");
    QTest::keyClick(&dialog, Qt::Key_Escape);
    dialog.close();
    QVERIFY(dialog.isVisible());
    dialog.Finish();
    QVERIFY(!dialog.isVisible());
  }

  // The form takes the dialog font, the key list the window font and the
  // passphrase the editor font.
  void thePassphrasePromptTakesTheSettingsFonts() {
    const DecryptFonts fonts{.dialog = "Tahoma,11,r,0", .window = "Tahoma,9,b,0", .editor = "Courier New,12,r,0"};
    PassphraseDialog dialog(NymPassphrasePrompt(StringList({"0x12345678 alice <a@x>"}), false), nullptr, fonts);
    QCOMPARE(dialog.font().pointSize(), 11);
    auto* keyBox = dialog.findChild<QPlainTextEdit*>("KeyBox");
    QCOMPARE(keyBox->font().pointSize(), 9);
    QVERIFY(keyBox->font().bold());
    QCOMPARE(dialog.findChild<QLineEdit*>("Phrase")->font().pointSize(), 12);
    // Courier New where it is installed, else the desktop's fixed-width font.
    const QString fixed = QFontDatabase::hasFamily("Courier New") ? QString("Courier New")
                                                                   : QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    QCOMPARE(dialog.findChild<QLineEdit*>("Phrase")->font().family(), fixed);
  }
};

}  // namespace
}  // namespace fhr

QTEST_MAIN(fhr::DecryptDialogsTest)
#include "decrypt_dialogs_test.moc"
