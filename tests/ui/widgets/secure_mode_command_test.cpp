// File > Secure mode in the desktop: setting secure mode up, changing its
// passphrase and turning it off through the passphrase dialogs, with the
// database file on disk encrypted or plain right after each change; a
// refused OK keeps what was typed; a save's status texts reach the status
// bar.
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include <fstream>
#include <sys/stat.h>

#include "core/msgdialog.h"
#include "core/pacing.h"
#include "core/paths.h"
#include "gnupg/gpg_setup.h"
#include "storage/db_manager.h"
#include "storage/fhrdb.h"
#include "storage/widgets/secmode_dlg.h"
#include "support/data_dir_paths.h"
#include "support/cli_runner.h"
#include "support/scripted_msgdialog.h"
#include "support/temp_dir.h"
#include "support/widget_helpers.h"
#include "ui/widgets/main_window.h"
#include "ui/widgets/status_panels.h"

namespace fhr {
namespace {

// A plain database holding one private record.
ResolvedPaths PlainDataDir(const test::TempDir& dir) {
  const ResolvedPaths paths = test::DataDirPaths(dir);
  const test::CliResult put = test::RunCli({"--data-dir", dir.path(), "db", "put", "notes"}, "private words");
  if (put.status != 0) qFatal("db put failed: %s", put.err.c_str());
  return paths;
}

bool Encrypted(const test::TempDir& dir) {
  const std::string file = dir.read("fhr.db");
  return !file.empty() && !file.starts_with(kDbMagic) && file.find("private words") == std::string::npos;
}

bool Plain(const test::TempDir& dir) { return dir.read("fhr.db").starts_with(kDbMagic); }

bool Told(const test::ScriptedMsgDialog& boxes, const std::string& text) {
  for (const std::string& told : boxes.texts()) {
    if (told.find(text) != std::string::npos) return true;
  }
  return false;
}

// Types the passphrase (and its confirmation where the form has one),
// ticks "Quit Secure Mode" when asked, saves a screenshot and presses OK.
void Answer(const QString& caption, const QString& phrase, const QString& shot, bool quit = false) {
  test::WhenModalCaptioned(caption, [phrase, shot, quit](QDialog* dialog) {
    test::Type(dialog, "Phrase", phrase);
    if (dialog->findChild<QLineEdit*>("Cnfirm")) test::Type(dialog, "Cnfirm", phrase);
    if (quit) test::Find<QCheckBox>(dialog, "ClearBox")->setChecked(true);
    test::SaveScreenshot(dialog, shot);
    test::Find<QPushButton>(dialog, "OkBtn")->click();
  });
}

// Notes the status text at every pause: a secure save pauses while
// " encrypting... " is shown.
class StatusWatch : public Pacer {
 public:
  explicit StatusWatch(const StatusPanels* panels) : panels_(panels) {}
  void Wait(std::chrono::milliseconds) override { seen.push_back(panels_->PanelText(0)); }
  bool Saw(const QString& text) const {
    for (const QString& shown : seen) {
      if (shown.contains(text)) return true;
    }
    return false;
  }
  QStringList seen;

 private:
  const StatusPanels* panels_;
};

class SecureModeCommandTest : public QObject {
  Q_OBJECT
 private slots:
  void setUpChangeAndTurnOff() {
    test::TempDir dir;
    const ResolvedPaths paths = PlainDataDir(dir);
    QtSecModePrompt prompt;
    ScopedPassphrasePrompt install(&prompt);
    test::ScriptedMsgDialog boxes;
    {
      TFHRMainWin window(paths);
      QAction* secure = test::Find<QAction>(window, "FileSecuremode");
      QVERIFY(secure->isEnabled());
      QVERIFY(!secure->isChecked());
      StatusWatch watch(window.findChild<StatusPanels*>());
      ScopedPacer pacing(&watch);

      Answer(" Secure Mode ", "correct horse", "secmode_setup");
      secure->trigger();
      QVERIFY(window.database()->IsSecure());
      QVERIFY(secure->isChecked());
      QVERIFY2(Encrypted(dir), "secure mode must encrypt the file at once");
      QVERIFY(Told(boxes, "Secure Mode is set!"));
      QVERIFY2(watch.Saw(" encrypting... "), qPrintable(watch.seen.join('|')));

      Answer(" Secure Mode Permission ", "correct horse", "secmode_permission");
      Answer(" Secure Mode Change Passphrase ", "battery staple", "secmode_change");
      secure->trigger();
      QVERIFY(secure->isChecked());
      QVERIFY(Encrypted(dir));
    }

    // The file on disk opens with the new passphrase only.
    Answer(" Fernhill Secure Mode ", "battery staple", "secmode_open");
    TFHRMainWin window(paths);
    QVERIFY(!window.StartAborted());
    QAction* secure = test::Find<QAction>(window, "FileSecuremode");
    QVERIFY(window.database()->IsSecure());

    boxes.Answer(kMrYes);  // "I'm going to CANCEL Secure Mode ... Is that what you want?"
    Answer(" Secure Mode Permission ", "battery staple", "secmode_quit", true);
    secure->trigger();
    QVERIFY(!window.database()->IsSecure());
    QVERIFY(!secure->isChecked());
    QVERIFY2(Plain(dir), "turning secure mode off writes the plain file at once");
    QVERIFY(Told(boxes, "Secure Mode is canceled!"));
    QCOMPARE(boxes.pending(), std::size_t{0});
  }

  // What the user typed stays in the fields after each refused OK; Cancel
  // then changes nothing.
  void aRefusedOkKeepsTheFields() {
    test::TempDir dir;
    const ResolvedPaths paths = PlainDataDir(dir);
    QtSecModePrompt prompt;
    ScopedPassphrasePrompt install(&prompt);
    test::ScriptedMsgDialog boxes;
    TFHRMainWin window(paths);
    struct Refusal {
      QString phrase, confirmation;
      std::string told;
    };
    const std::vector<Refusal> refusals = {
        {"", "", "Enter a passphrase or click Cancel!"},
        {"abcde", "abcde", "Your passphrase needs to be at least 6 characters long!"},
        {"correct horse", "correct horsf", "Your passphrase entries don't match."},
    };
    bool checked = false;
    test::WhenModalCaptioned(" Secure Mode ", [&](QDialog* dialog) {
      // Checked apart, so a failed check still lets Cancel close the dialog.
      const auto check = [&] {
        auto* phrase = test::Find<QLineEdit>(dialog, "Phrase");
        auto* confirm = test::Find<QLineEdit>(dialog, "Cnfirm");
        auto* hide = test::Find<QCheckBox>(dialog, "HideTypeBox");
        QVERIFY(hide->isChecked());
        QCOMPARE(phrase->echoMode(), QLineEdit::Password);
        for (const Refusal& refusal : refusals) {
          test::Type(dialog, "Phrase", refusal.phrase);
          test::Type(dialog, "Cnfirm", refusal.confirmation);
          test::Find<QPushButton>(dialog, "OkBtn")->click();
          QVERIFY2(Told(boxes, refusal.told), refusal.told.c_str());
          QVERIFY(dialog->isVisible());
          QCOMPARE(phrase->text(), refusal.phrase);
          QCOMPARE(confirm->text(), refusal.confirmation);
        }
        hide->setChecked(false);
        QCOMPARE(phrase->echoMode(), QLineEdit::Normal);
        QCOMPARE(confirm->echoMode(), QLineEdit::Normal);
        test::Type(dialog, "Phrase", "Tr0ub4dor&3 horse");
        QVERIFY(test::Find<QProgressBar>(dialog, "ProgressBar1")->value() > 0);
        test::SaveScreenshot(dialog, "secmode_setup_typing_shown");
        checked = true;
      };
      check();
      test::Find<QPushButton>(dialog, "CancelBtn")->click();
    });
    test::Find<QAction>(window, "FileSecuremode")->trigger();
    QVERIFY(checked);
    QVERIFY(!window.database()->IsSecure());
    QVERIFY(!test::Find<QAction>(window, "FileSecuremode")->isChecked());
    QVERIFY(Plain(dir));
  }

  // gpg cannot write the encrypted file: the status bar says so, no notice
  // claims success, and the plain file stays as it was.
  void aFailedEncryptionReachesTheStatusBar() {
    test::TempDir dir;
    const ResolvedPaths paths = PlainDataDir(dir);
    const std::string before = dir.read("fhr.db");
    // gpg itself, except that it cannot write an output file.
    const std::string failing = dir.file("failing-gpg");
    std::ofstream(failing) << "#!/bin/sh\nfor a in \"$@\"; do [ \"$a\" = --output ] && exit 2; done\nexec gpg1 \"$@\"\n";
    ::chmod(failing.c_str(), 0700);
    QtSecModePrompt prompt;
    ScopedPassphrasePrompt install(&prompt);
    test::ScriptedMsgDialog boxes;
    TFHRMainWin window(paths);
    GpgSetup gpg = window.database()->Gpg();
    gpg.program = failing;
    window.database()->SetGpgSetup(gpg);

    Answer(" Secure Mode ", "correct horse", "secmode_setup_failing");
    test::Find<QAction>(window, "FileSecuremode")->trigger();
    QVERIFY(window.findChild<StatusPanels*>()->PanelText(0).contains(" Encryption FAILED! "));
    QVERIFY(!Told(boxes, "Secure Mode is set!"));
    QVERIFY(window.database()->Changed());
    QCOMPARE(dir.read("fhr.db"), before);
    // The close must not write the database in plain form now.
    window.database()->SetChanged(false);
  }
};

}  // namespace
}  // namespace fhr

QTEST_MAIN(fhr::SecureModeCommandTest)
#include "secure_mode_command_test.moc"
