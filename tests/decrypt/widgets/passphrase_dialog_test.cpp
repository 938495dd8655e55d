// The desktop's passphrase prompt: an empty passphrase is refused, typing
// can be shown, Cancel gives nothing, and throw-keyids offers its help.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QtTest>

#include "decrypt/decrypt_texts.h"
#include "decrypt/widgets/passphrase_dialog.h"
#include "support/scripted_msgdialog.h"
#include "support/widget_helpers.h"

namespace fhr {

// Each slot creates its own ScriptedMsgDialog before the dialog, so any message box the dialog
// raises is captured and answered by script.
class PassphraseDialogTest : public QObject {
  Q_OBJECT

 private slots:
  // Passing false as the second argument to NymPassphrasePrompt is expected to leave out the
  // throw-keyids link.
  void EmptyPassphraseIsRefusedAndTypingCanBeShown() {
    test::ScriptedMsgDialog boxes;
    PassphraseDialog dialog(NymPassphrasePrompt(StringList({"0x12345678 alice <a@x>"}), false), nullptr);
    QCOMPARE(dialog.windowTitle(), QString("Decrypting NYM Message Public-Key Layer"));
    QCOMPARE(dialog.findChild<QPlainTextEdit*>("KeyBox")->toPlainText(), QString("0x12345678 alice <a@x>"));
    QVERIFY(dialog.findChild<QLabel*>("ThrowKeyidsLink") == nullptr);
    dialog.show();
    // Accepting with an empty passphrase must keep the dialog open and raise exactly one box with
    // kEmptyPassphraseRefused.
    dialog.accept();
    QVERIFY(dialog.isVisible());
    QCOMPARE(boxes.texts(), std::vector<std::string>({std::string(kEmptyPassphraseRefused)}));

    auto* phrase = dialog.findChild<QLineEdit*>("Phrase");
    auto* hide = dialog.findChild<QCheckBox*>("HideBox");
    QCOMPARE(phrase->echoMode(), QLineEdit::Password);
    // A checked HideBox means Password echo mode, and unchecking it shows the typed text.
    hide->setChecked(false);
    QCOMPARE(phrase->echoMode(), QLineEdit::Normal);
    hide->setChecked(true);
    QCOMPARE(phrase->echoMode(), QLineEdit::Password);
    QTest::keyClicks(phrase, "alice pass");
    // With text present, the dialog closes as Accepted and Passphrase returns exactly what was
    // typed.
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.Passphrase(), std::string("alice pass"));
  }

  // The dialog once cut its caption and the key line while the key box
  // stood tall and empty below a single key.
  void CaptionAndKeyLineHaveRoomAndTheKeyBoxFitsItsLines() {
    test::ScriptedMsgDialog boxes;
    const std::string key = "0x0BADC0DE  Desk Nym (the nym of this test) <desk.nym@nymserver.example.org>";
    PassphraseDialog dialog(NymPassphrasePrompt(StringList({key}), false), nullptr);
    dialog.show();
    // The test waits until the window is exposed so that layout and scroll bar ranges are final
    // before they are measured.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* keyBox = dialog.findChild<QPlainTextEdit*>("KeyBox");
    const QFontMetrics metrics(keyBox->font());
    // A zero scroll range and a viewport at least as wide as the text together show that the whole
    // key line fits without scrolling.
    QCOMPARE(keyBox->horizontalScrollBar()->maximum(), 0);
    QVERIFY(keyBox->viewport()->width() >= metrics.horizontalAdvance(QString::fromStdString(key)));
    QCOMPARE(keyBox->verticalScrollBar()->maximum(), 0);
    // Less than three line spacings tall means the box is sized to its single line; the failure
    // message prints the actual height.
    QVERIFY2(keyBox->viewport()->height() < 3 * metrics.lineSpacing(),
             qPrintable(QString::number(keyBox->viewport()->height())));
    // The dialog must be at least 100 pixels wider than its title text so the caption is not cut.
    QVERIFY(dialog.width() >= dialog.fontMetrics().horizontalAdvance(dialog.windowTitle()) + 100);
    QVERIFY(test::SaveScreenshot(&dialog, "passphrase_dialog"));
  }

  void ThrowKeyidsOffersItsHelp() {
    test::ScriptedMsgDialog boxes;
    // Passing true adds the ThrowKeyidsLink label.
    PassphraseDialog dialog(NymPassphrasePrompt(StringList({"0x12345678"}), true), nullptr);
    auto* link = dialog.findChild<QLabel*>("ThrowKeyidsLink");
    QVERIFY(link != nullptr);
    // Activating the link must raise exactly one help box, and that box's text must begin with the
    // help heading.
    emit link->linkActivated("#");
    QCOMPARE(boxes.texts().size(), std::size_t{1});
    QVERIFY(boxes.texts()[0].starts_with("What is Throw-KeyIDs?"));
  }
};

}  // namespace fhr

QTEST_MAIN(fhr::PassphraseDialogTest)
#include "passphrase_dialog_test.moc"
