// The desktop's secure-mode passphrase dialog: the main window opens a
// secure-mode database through it, and a cancelled dialog stops the start.
#include <QApplication>
#include <QDialog>
#include <QLayout>
#include <QLineEdit>
#include <QtTest>

#include "core/msgdialog.h"
#include "core/paths.h"
#include "storage/fhrdb.h"
#include "storage/secmode_dialog.h"
#include "storage/widgets/secmode_dlg.h"
#include "support/data_dir_paths.h"
#include "support/cli_runner.h"
#include "support/scripted_msgdialog.h"
#include "support/temp_dir.h"
#include "support/widget_helpers.h"
#include "ui/widgets/main_window.h"

namespace fhr {
namespace {

// Builds a data directory whose database is already in secure mode by running the command-line
// tool with "secure on" and the passphrase typed twice on its input. Each window test therefore
// starts from an encrypted file. A failed run stops the whole test binary through qFatal, so later
// checks never run against a plain database.
ResolvedPaths SecureDataDir(const test::TempDir& dir) {
  const ResolvedPaths paths = test::DataDirPaths(dir);
  const test::CliResult made = test::RunCli({"--data-dir", dir.path(), "secure", "on"}, "correct horse\ncorrect horse\n");
  if (made.status != 0) qFatal("secure on failed: %s", made.err.c_str());
  return paths;
}

// Each private slot is a separate test case, run by QTEST_MAIN below. The window cases install a
// QtSecModePrompt through ScopedPassphrasePrompt, so the database asks for its passphrase with the
// real dialog. WhenModalShows then answers that dialog once it appears.
class SecModeDlgTest : public QObject {
  Q_OBJECT
 private slots:
  void theWindowOpensASecureDatabaseThroughTheDialog() {
    test::TempDir dir;
    const ResolvedPaths paths = SecureDataDir(dir);
    QtSecModePrompt prompt;
    ScopedPassphrasePrompt install(&prompt);
    test::ScriptedMsgDialog boxes;
    int shown = 0;
    // Registers a handler for the next TDBSecModeDlg that fills "Phrase" and clicks "OkBtn". It
    // must be set up before the window is built, because the window's constructor opens the
    // database and blocks on the modal dialog. Only the first dialog is captured as a screenshot.
    const auto type = [&shown](const QString& phrase) {
      test::WhenModalShows("TDBSecModeDlg", [&shown, phrase](QDialog* dialog) {
        ++shown;
        if (shown == 1) test::SaveScreenshot(dialog, "secmode_dialog_open");
        dialog->findChild<QLineEdit*>("Phrase")->setText(phrase);
        QMetaObject::invokeMethod(dialog->findChild<QObject*>("OkBtn"), "click");
      });
    };
    type("correct horse");
    TFHRMainWin window(paths);
    // Exactly one dialog means the passphrase was accepted on the first try. A refused one would
    // have shown the dialog again and added a "Bad passphrase!" box.
    QCOMPARE(shown, 1);
    QVERIFY(!window.StartAborted());
    QVERIFY(window.database()->IsSecure());
    QVERIFY(boxes.texts().empty());
  }

  void aCancelledDialogStopsTheStart() {
    test::TempDir dir;
    const ResolvedPaths paths = SecureDataDir(dir);
    QtSecModePrompt prompt;
    ScopedPassphrasePrompt install(&prompt);
    test::ScriptedMsgDialog boxes;
    // Rejecting the dialog counts as a cancelled passphrase. The window then shows the start
    // failure and reports StartAborted instead of running without a database.
    test::WhenModalShows("TDBSecModeDlg", [](QDialog* dialog) { dialog->reject(); });
    TFHRMainWin window(paths);
    QVERIFY(window.StartAborted());
    QCOMPARE(boxes.texts().back(), std::string("Failed to initialize mail database!    \nQuitting!"));
  }

  // Pictures of every form at the desktop's usual font and at a large one,
  // for a human look: legible, nothing clipped.
  void everyFormAtAnOrdinaryAndALargeFont() {
    // The font is kept so it can be restored after the loop. setFont is process-wide, and a
    // leftover 16-point font would change the layout in any later case.
    const QFont ordinary = QApplication::font();
    QtSecModePrompt prompt;
    // Two passes, the empty suffix at 10 points and "_large" at 16, give names such as
    // secmode_form_open and secmode_form_open_large.
    for (const auto& [suffix, points] : {std::pair<QString, int>{"", 10}, std::pair<QString, int>{"_large", 16}}) {
      QFont font = ordinary;
      font.setPointSize(points);
      QApplication::setFont(font);
      for (const auto& [mode, name] : {std::pair{SecModeDlgMode::kSetUp, "setup"}, std::pair{SecModeDlgMode::kOpen, "open"},
                                       std::pair{SecModeDlgMode::kChange, "change"},
                                       std::pair{SecModeDlgMode::kPermission, "permission"}}) {
        const QString shot = QString("secmode_form_%1%2").arg(name, suffix);
        test::WhenModalShows("TDBSecModeDlg", [shot](QDialog* dialog) {
          // The dialog must be at least as wide and as tall as its layout asks for at its current
          // width. Anything smaller clips text or fields at that font.
          QVERIFY(dialog->width() >= dialog->minimumSizeHint().width());
          QVERIFY(dialog->height() >= dialog->layout()->totalHeightForWidth(dialog->width()));
          QVERIFY(test::SaveScreenshot(dialog, shot));
          dialog->reject();
        });
        TDBSecModeDlg dialog(mode, "current phrase");
        // The handler rejects every form, so Show must return kMrCancel for each mode. This also
        // shows the handler actually ran.
        QCOMPARE(prompt.Show(dialog), kMrCancel);
      }
    }
    QApplication::setFont(ordinary);
  }
};

}  // namespace
}  // namespace fhr

QTEST_MAIN(fhr::SecModeDlgTest)
#include "secmode_dlg_test.moc"
