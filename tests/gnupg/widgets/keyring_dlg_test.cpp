// The keyring dialog: what it reads from gpg.conf, when Ok can be used, what
// closing writes, and the companion program's hold on gpg.conf.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "core/msgdialog.h"
#include "core/settings.h"
#include "gnupg/gpg_conf.h"
#include "gnupg/widgets/keyring_dlg.h"
#include "support/scripted_msgdialog.h"
#include "support/temp_dir.h"
#include "support/widget_helpers.h"

namespace fhr {
namespace {

using test::Find;

// The field is cleared first so the typed text replaces it. keyClicks sends real key events, so
// the edit's change signals fire as they do for a user, and they decide whether Ok is enabled.
void Type(const QWidget* dialog, const char* field, const std::string& text) {
  auto* edit = Find<QLineEdit>(dialog, field);
  edit->clear();
  QTest::keyClicks(edit, QString::fromStdString(text));
}

// The app folder and the home folder are separate temporary folders. Both keyring files are
// written into home so that checks for existing files can pass.
struct Fixture {
  // settings is declared after home, so home already exists when its file name is taken here.
  // Reordering the members would break this.
  Fixture() : settings(home.file("fhr.ini")) {
    paths.appDir = app.path() + "/";
    paths.dataDir = home.path() + "/";
    paths.gnupgHome = home.path();
    home.write("sec.skr", "s");
    home.write("pub.pkr", "p");
  }
  test::TempDir app;
  test::TempDir home;
  ResolvedPaths paths;
  Settings settings;
  test::ScriptedMsgDialog boxes;
};

class KeyringDlgTest : public QObject {
  Q_OBJECT

 private slots:
  void okNeedsTwoExistingFilesAndWritesANewGpgConf() {
    Fixture f;
    TKeyringDlg dialog(f.paths, f.settings, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QString(" PGP Keyring Manager"));
    QVERIFY(test::SaveScreenshot(&dialog, "keyring_dlg"));
    auto* ok = Find<QPushButton>(&dialog, "OkBtn");
    // With both fields empty, Ok starts disabled.
    QVERIFY(!ok->isEnabled());
    Type(&dialog, "Secring", f.home.file("sec.skr"));
    Type(&dialog, "Pubring", f.home.file("missing.pkr"));
    // A public keyring that does not exist keeps Ok disabled even though the secret keyring
    // exists.
    QVERIFY(!ok->isEnabled());
    Type(&dialog, "Pubring", f.home.file("pub.pkr"));
    QVERIFY(ok->isEnabled());
    ok->click();
    // With no gpg.conf present before, the file written is the standard new lines plus a
    // secret-keyring line and a keyring line, in that order.
    QVERIFY(dialog.Written());
    StringList lines;
    lines.SetText(f.home.read("gpg.conf"));
    StringList expected = NewGpgConfLines();
    expected.Add("secret-keyring " + f.home.file("sec.skr"));
    expected.Add("keyring " + f.home.file("pub.pkr"));
    QCOMPARE(lines.lines(), expected.lines());
    QVERIFY(KeyringsConfigured(f.home.path()));
  }

  // The file dialog once opened in whatever folder the program was started
  // from (the source tree, for a developer) instead of the user's home.
  void browsingStartsInTheHomeFolder() {
    Fixture f;
    test::TempDir userHome;
    // HOME and the working folder belong to the whole process, so both are saved here and put back
    // after the click.
    const QByteArray savedHome = qgetenv("HOME");
    const QString savedDir = QDir::currentPath();
    qputenv("HOME", QByteArray::fromStdString(userHome.path()));
    // The working folder is set to the app folder, so that a chooser opening there can be told
    // apart from one opening in HOME.
    QDir::setCurrent(QString::fromStdString(f.app.path()));
    TKeyringDlg dialog(f.paths, f.settings, nullptr);
    dialog.show();
    QString shownFolder;
    // The chooser is modal, so click() does not return while it is open. This 5 ms timer runs
    // inside the chooser's event loop, finds the visible QFileDialog, records its folder and
    // rejects it so that click() returns.
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
      auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (chooser == nullptr || !chooser->isVisible()) return;
      poll.stop();
      shownFolder = chooser->directory().absolutePath();
      chooser->reject();
    });
    poll.start(5);
    Find<QPushButton>(&dialog, "Button1")->click();
    // The environment is restored before the checks, because a failing QCOMPARE returns at once
    // and would skip any restore placed after it.
    qputenv("HOME", savedHome);
    QDir::setCurrent(savedDir);
    QCOMPARE(shownFolder, QDir(QString::fromStdString(userHome.path())).absolutePath());
    // Rejecting the chooser must leave the field empty.
    QCOMPARE(Find<QLineEdit>(&dialog, "Secring")->text(), QString());
  }

  void showsTheLastKeyringLinesAndCancelAsks() {
    Fixture f;
    // gpg.conf holds two keyring lines. The dialog must show the last one, pub.pkr, not first.pkr.
    f.home.write("gpg.conf", "keyring first.pkr\nsecret-keyring " + f.home.file("sec.skr") + "\nkeyring " +
                                 f.home.file("pub.pkr") + "\n");
    // The file's exact contents are kept so that declining to save can be shown to leave it byte
    // for byte the same.
    const std::string before = f.home.read("gpg.conf");
    TKeyringDlg dialog(f.paths, f.settings, nullptr);
    dialog.show();
    QCOMPARE(Find<QLineEdit>(&dialog, "Pubring")->text().toStdString(), f.home.file("pub.pkr"));
    QVERIFY(Find<QPushButton>(&dialog, "OkBtn")->isEnabled());
    // The program is named by its title.
    const QString help = Find<QLabel>(&dialog, "Label3")->text();
    // The help text must begin with this wording and must not contain the other name checked on
    // the next line.
    QVERIFY2(help.startsWith("If you installed Fernhill DIZ into the FHL home directory"), qPrintable(help));
    QVERIFY(!help.contains("DOVuz"));
    // Unchanged: Cancel closes without a question.
    {
      // A second dialog that is closed without edits must ask nothing.
      TKeyringDlg untouched(f.paths, f.settings, nullptr);
      untouched.show();
      untouched.reject();
      QVERIFY(f.boxes.boxes().empty());
    }
    // Putting a different file in Secring marks the keyrings as changed, so closing now asks the
    // question.
    Type(&dialog, "Secring", f.home.file("pub.pkr"));
    // Answering Cancel to the save question keeps the dialog open.
    f.boxes.Answer(kMrCancel);
    dialog.reject();
    QVERIFY(dialog.isVisible());
    // Answering No closes the dialog without writing anything.
    f.boxes.Answer(kMrNo);
    dialog.reject();
    // Both attempts to close must show the same question, once each.
    QCOMPARE(f.boxes.texts(), (std::vector<std::string>{"Your keyrings have changed. Save you changes?",
                                                        "Your keyrings have changed. Save you changes?"}));
    QVERIFY(!dialog.Written());
    QCOMPARE(f.home.read("gpg.conf"), before);
  }

  void theCompanionProgramOwnsGpgConf() {
    Fixture f;
    // An empty companion file in the app folder makes the dialog treat gpg.conf as the
    // companion's.
    f.app.write("fhl", "");
    TKeyringDlg dialog(f.paths, f.settings, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The secret keyring field, its browse button and Cancel are all disabled. Ok stays enabled,
    // so it is the only way to close.
    QVERIFY(!Find<QLineEdit>(&dialog, "Secring")->isEnabled());
    QVERIFY(!Find<QPushButton>(&dialog, "Button1")->isEnabled());
    QVERIFY(!Find<QPushButton>(&dialog, "CancelBtn")->isEnabled());
    QVERIFY(Find<QPushButton>(&dialog, "OkBtn")->isEnabled());
    auto* notice = Find<QLabel>(&dialog, "Label4");
    QVERIFY(notice->isVisible());
    QCOMPARE(notice->text(), QString("NOTICE: Make your keyring changes from your FHL program."));
    QVERIFY(test::SaveScreenshot(&dialog, "keyring_dlg_companion"));
  }
};

}  // namespace
}  // namespace fhr

// QTEST_MAIN runs each private slot of the class as a test.
QTEST_MAIN(fhr::KeyringDlgTest)
#include "keyring_dlg_test.moc"
