// The GnuPG error report: More... and Less..., its size following the
// lines, and its copy menu.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include "core/settings.h"
#include "gnupg/gpg_error_report.h"
#include "gnupg/widgets/gpg_error_dialog.h"
#include "support/temp_dir.h"
#include "support/widget_helpers.h"

namespace fhr {
namespace {

// These are gpg's error-channel lines; they fill the box on their own until More... is pressed.
const StringList kErrors{"gpg: encrypted with ELG-E key, ID 0x1234ABCD", "gpg: decryption failed: secret key not available"};
// These status lines appear in the box only after More...
const StringList kStatus{"[GNUPG:] ENC_TO 1234ABCD00000000 16 0", "[GNUPG:] NO_SECKEY 1234ABCD00000000",
                         "[GNUPG:] DECRYPTION_FAILED"};

// Lookups go by object name. findChild returns null for a renamed widget, so a rename in the
// dialog makes these helpers crash the test.
QString Box(const TGPGerrDlg& dialog) { return dialog.findChild<QPlainTextEdit*>("ErrorBox")->toPlainText(); }
QPushButton* StatusBtn(const TGPGerrDlg& dialog) { return dialog.findChild<QPushButton*>("StatusBtn"); }

class GpgErrorDialogTest : public QObject {
  Q_OBJECT
 private slots:
  // More... adds the status lines under a rule, Less... returns to the
  // first content and size.
  void moreAndLessShowAndHideTheStatusLines() {
    test::TempDir dir;
    // The settings live in a temporary file, so the dialog reads and writes nothing outside the
    // test's folder.
    Settings settings(dir.file("fhr.ini"));
    TGPGerrDlg dialog(kErrors, kStatus, settings, nullptr);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QString("GPG Error"));
    QCOMPARE(dialog.findChild<QLabel*>("Label1")->text(), QString("GPG reports :"));
    QCOMPARE(Box(dialog), QString("gpg: encrypted with ELG-E key, ID 0x1234ABCD\n"
                                  "gpg: decryption failed: secret key not available"));
    QVERIFY(StatusBtn(dialog)->isVisible());
    QCOMPARE(StatusBtn(dialog)->text(), QString("More..."));
    // The first size is kept so that Less... can be checked to restore it exactly, not just to
    // shrink.
    const QSize first = dialog.size();
    // The window must be exposed before a screenshot can capture it.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    test::SaveScreenshot(&dialog, "gpg_error_less");

    StatusBtn(dialog)->click();
    QCOMPARE(StatusBtn(dialog)->text(), QString("Less..."));
    // The status lines follow a dashed rule that has an empty line on each side, and they are
    // joined by single newlines.
    QVERIFY(Box(dialog).endsWith("\n\n-------------------\n\n[GNUPG:] ENC_TO 1234ABCD00000000 16 0\n"
                                 "[GNUPG:] NO_SECKEY 1234ABCD00000000\n[GNUPG:] DECRYPTION_FAILED"));
    QVERIFY(dialog.height() > first.height());
    // The event loop gets 50 ms before the second screenshot is taken.
    QTest::qWait(50);
    test::SaveScreenshot(&dialog, "gpg_error_more");

    StatusBtn(dialog)->click();
    QCOMPARE(StatusBtn(dialog)->text(), QString("More..."));
    QCOMPARE(Box(dialog), QString("gpg: encrypted with ELG-E key, ID 0x1234ABCD\n"
                                  "gpg: decryption failed: secret key not available"));
    // Less... returns to the exact first size, not just to a smaller one.
    QCOMPARE(dialog.size(), first);
  }

  // Without status lines there is nothing more to show; short lines leave
  // the report 400 wide, long ones widen it, but never past the screen.
  void itsButtonAndWidthFollowTheLines() {
    test::TempDir dir;
    Settings settings(dir.file("fhr.ini"));
    // With an empty status list there is nothing to reveal, so the button is hidden.
    TGPGerrDlg shortLines(StringList{"gpg: no"}, StringList{}, settings, nullptr);
    shortLines.show();
    QVERIFY(!StatusBtn(shortLines)->isVisible());
    // Short lines leave the dialog at its base width of 400.
    QCOMPARE(shortLines.width(), 400);

    TGPGerrDlg longLines(StringList{std::string(90, 'x')}, kStatus, settings, nullptr);
    longLines.show();
    QVERIFY(longLines.width() > 400);
    // A 5000-character line would need far more room than any screen has, so the width must stop
    // at the screen's available width.
    TGPGerrDlg endless(StringList{std::string(5000, 'x')}, kStatus, settings, nullptr);
    endless.show();
    QVERIFY(endless.width() <= endless.screen()->availableGeometry().width());
  }

  // "Copy" only while text is selected, and it copies the selection;
  // "Select &all" selects everything.
  void theContextMenuCopiesTheSelection() {
    test::TempDir dir;
    Settings settings(dir.file("fhr.ini"));
    TGPGerrDlg dialog(kErrors, kStatus, settings, nullptr);
    dialog.show();
    auto* menu = dialog.findChild<QMenu*>("PopupMenu1");
    auto* copy = dialog.findChild<QAction*>("Copy1");
    auto* selectAll = dialog.findChild<QAction*>("Selectall1");
    QCOMPARE(copy->text(), QString("Copy"));
    QCOMPARE(selectAll->text(), QString("Select &all"));
    // Emitting aboutToShow directly runs the dialog's handler that sets Copy's enabled state,
    // without opening the menu.
    emit menu->aboutToShow();
    QVERIFY(!copy->isEnabled());
    selectAll->trigger();
    // The signal is sent again after Select all, so that the handler sees the new selection.
    emit menu->aboutToShow();
    QVERIFY(copy->isEnabled());
    // The clipboard is cleared first, so the comparison cannot pass on text left over from
    // earlier.
    QApplication::clipboard()->clear();
    copy->trigger();
    // With everything selected, Copy must put the whole box text on the clipboard.
    QCOMPARE(QApplication::clipboard()->text(), Box(dialog));
  }

  // The shower the desktop installs opens the report for gpg's failures.
  void aReportedFailureOpensTheDialog() {
    test::TempDir dir;
    const Settings settings(dir.file("fhr.ini"));
    // InstallGpgErrorShower returns the shower it replaces, and that one is put back before the
    // check. Later code then gets the original shower even when this test fails.
    const GpgErrorShower previous = InstallGpgErrorShower(
        [&settings](const StringList& e, const StringList& s) { ShowGpgErrorDialog(e, s, settings); });
    bool shown = false;
    // The callback runs when the modal dialog named "GPGerrDlg" appears. Accepting it lets
    // ShowGPGError return.
    test::WhenModalShows("GPGerrDlg", [&shown](QDialog* dialog) {
      shown = dialog->findChild<QPlainTextEdit*>("ErrorBox")->toPlainText().contains("secret key not available");
      dialog->accept();
    });
    // ShowGPGError shows nothing by itself here; it reaches the dialog only through the shower
    // installed above.
    ShowGPGError(kErrors, kStatus);
    InstallGpgErrorShower(previous);
    QVERIFY(shown);
  }
};

}  // namespace
}  // namespace fhr

// QTEST_MAIN creates the QApplication that the widgets and the clipboard need, then runs every
// private slot as a test.
QTEST_MAIN(fhr::GpgErrorDialogTest)
#include "gpg_error_dialog_test.moc"
