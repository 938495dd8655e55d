// The first run of the desktop program: the welcome on an empty data
// directory, its Cancel leaving the directory untouched, the defaults file
// taken over into a working window, the desktop shortcut, and the companion
// files beside the program, in process and in the real program.
#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include "core/paths.h"
#include "core/settings.h"
#include "core/widgets/help_window.h"
#include "core/widgets/name_box.h"
#include "nymconfig/nymserver_list.h"
#include "storage/fhrdb.h"
#include "support/data_dir_paths.h"
#include "support/desktop_process.h"
#include "support/main_window_access.h"
#include "support/scripted_msgdialog.h"
#include "support/temp_dir.h"
#include "support/widget_helpers.h"
#include "ui/desktop_launcher.h"
#include "ui/start_files.h"
#include "ui/welcome_text.h"
#include "ui/widgets/main_window.h"
#include "ui/widgets/welcome_dlg.h"

namespace fhr {
namespace {

// Twenty seconds, used for each wait on the real program: its start, a line of its output, and its
// end after the kill.
constexpr int kTimeoutMs = 20000;

// Lists plain files, folders and hidden entries, without "." and "..", so an empty list means the
// directory was left entirely untouched.
QStringList FilesIn(const std::string& dir) {
  return QDir(QString::fromStdString(dir)).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Uses lstat, so a dangling symlink or a directory at the path also counts as existing; links are
// not followed.
bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

// Presses `button` of the welcome dialog once it shows; `first` runs before.
void AnswerWelcome(const char* button, bool* shown, std::function<void(QDialog*)> first = {}) {
  // Sets *shown before pressing, so the caller can tell that the welcome appeared at all; `first`
  // runs its checks on the dialog while it is still open.
  test::WhenModalShows("TWelcomeDlg", [button, shown, first](QDialog* dialog) {
    *shown = true;
    if (first) first(dialog);
    test::Find<QPushButton>(dialog, button)->click();
  });
}

class FirstRunTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void firstRunTakesTheDefaultsIntoAWorkingWindow();
  void cancelOnTheWelcomeWritesNothing();
  void settingsWithoutDatabaseIsNoFirstRun();
  void missingCompanionFileStopsTheStart_data();
  void missingCompanionFileStopsTheStart();
  void brokenSubjectLibraryStopsTheStart();
  void shortcutBoxFollowsTheDesktopFolder();
  void shortcutThatCannotBeWrittenStillEndsWithOk();
  void welcomeDialogIsWholeAndLegible_data();
  void welcomeDialogIsWholeAndLegible();
  void realProgramGreetsAnEmptyDataDirectory();
  void realProgramNamesAMissingCompanionFile();

 private:
  // The desktop environment for the real program, with HOME pointed at the test's own home so the
  // program looks in that desktop folder.
  QProcessEnvironment Environment(const QString& dataDir) const;

  QTemporaryDir home_;  // the user's home, with its desktop folder
  // Handed to the real program's environment as its runtime directory and narrowed to owner-only
  // access in initTestCase.
  QTemporaryDir runtimeDir_;
};

// Runs once before every other slot. HOME and XDG_CONFIG_HOME are set for this process, so the
// in-process windows and LauncherPath both work inside home_.
void FirstRunTest::initTestCase() {
  QVERIFY(home_.isValid() && runtimeDir_.isValid());
  // The desktop folder of this test's user, never the real one.
  qputenv("HOME", home_.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", home_.filePath(".config").toUtf8());
  QVERIFY(QDir().mkpath(home_.filePath("Desktop")));
  QFile::setPermissions(runtimeDir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QProcessEnvironment FirstRunTest::Environment(const QString& dataDir) const {
  QProcessEnvironment env = test::DesktopEnvironment(dataDir, runtimeDir_.path());
  env.insert("HOME", home_.path());
  return env;
}

void FirstRunTest::firstRunTakesTheDefaultsIntoAWorkingWindow() {
  test::TempDir dir;
  const std::string desktop = home_.filePath("Desktop").toStdString();
  // Removes a launcher left by an earlier slot. With a launcher already there the Shortcut box
  // would be disabled, and the later check that one was written would prove nothing.
  QFile::remove(QString::fromStdString(LauncherPath(desktop)));
  test::ScriptedMsgDialog boxes;
  bool shown = false;
  // An existing desktop folder with no launcher in it gives an enabled, ticked box; see the first
  // case of shortcutBoxFollowsTheDesktopFolder.
  AnswerWelcome("OkBtn", &shown, [](QDialog* dialog) {
    QVERIFY(test::Find<QCheckBox>(dialog, "Shortcut")->isEnabled());
    QVERIFY(test::Find<QCheckBox>(dialog, "Shortcut")->isChecked());
  });
  {
    // On an empty data directory the constructor runs the welcome modally. The inner scope ends
    // the window before the database file is reopened below.
    TFHRMainWin window(test::DataDirPaths(dir), ShowWelcome);
    QVERIFY(shown);
    QVERIFY(!window.StartAborted());
    QVERIFY(test::MainWindowAccess::FirstRun(window));
    // Written at once, before anything else can happen.
    QVERIFY(Exists(dir.file("fhr.db")));
    Settings settings(dir.file("fhr.ini"));
    // The timeout comes from the defaults file; checkmail stays off, so a new user gets no timed
    // check.
    QCOMPARE(settings.Read("settings", "nntptimeout"), std::string("60"));
    QVERIFY(!settings.Flag("checkmail"));
    auto* accounts = test::Find<NameBox>(window, "ServerBox");
    QVERIFY(accounts->findText("Example") >= 0);
    // The defaults add the account "Example" to the list, but the active choice stays "none".
    QCOMPARE(accounts->CurrentName(), std::string("none"));
    // A minimised start is not for a new user, and no timed check starts.
    window.ShowAtStart(true);
    QVERIFY(window.isVisible() && !window.isMinimized());
    QVERIFY(!test::MainWindowAccess::Timers(window).StartTimerActive());
    // Half a second later the help opens at "Getting started".
    QTRY_VERIFY(HelpWindow::Current() != nullptr);
    QCOMPARE(HelpWindow::Current()->PageName(), QString("start.htm"));
    QVERIFY(boxes.texts().empty());
  }
  // Reopened after the window is gone, so this reads what was saved rather than what was held in
  // memory.
  auto db = OpenMailDatabase(dir.file("fhr.db"));
  QVERIFY(db);
  StringList lines;
  QVERIFY(db->ReadNymservers(lines));
  QVERIFY(lines == DefaultNymserverLines());
  QVERIFY(db->ReadHosts(lines));
  QCOMPARE(lines.size(), std::size_t{1});
  // Only the start is compared, since further fields may follow the ones the defaults give.
  QVERIFY(lines[0].starts_with("Example=key=Example,host=news.example.invalid,port=563,tls=TLS"));

  // The shortcut starts this program.
  QFile launcher(QString::fromStdString(LauncherPath(desktop)));
  QVERIFY(launcher.open(QIODevice::ReadOnly));
  // The running program is this test binary, so the Exec line must carry its own path in quotes.
  QVERIFY(launcher.readAll().contains("\nExec=\"" + QCoreApplication::applicationFilePath().toUtf8() + "\"\n"));
  QVERIFY(launcher.permissions() & QFile::ExeOwner);
}

void FirstRunTest::cancelOnTheWelcomeWritesNothing() {
  test::TempDir dir;
  const std::string desktop = home_.filePath("Desktop").toStdString();
  QFile::remove(QString::fromStdString(LauncherPath(desktop)));
  test::ScriptedMsgDialog boxes;
  bool shown = false;
  AnswerWelcome("CancelBtn", &shown);
  TFHRMainWin window(test::DataDirPaths(dir), ShowWelcome);
  QVERIFY(shown);
  QVERIFY(window.StartAborted());
  // Not even the settings file: Cancel must leave the directory exactly as empty as it was.
  QCOMPARE(FilesIn(dir.path()), QStringList());
  QVERIFY(!Exists(LauncherPath(desktop)));
  QVERIFY(boxes.texts().empty());
}

void FirstRunTest::settingsWithoutDatabaseIsNoFirstRun() {
  test::TempDir dir;
  dir.write("fhr.ini", "[settings]\nloglines=500\n");
  int welcomed = 0;
  test::ScriptedMsgDialog boxes;
  // The callback counts its calls and would report the welcome as accepted; the count must stay 0
  // because settings alone do not make a first run.
  TFHRMainWin window(test::DataDirPaths(dir), [&welcomed](QWidget*, Settings&) { return ++welcomed > 0; });
  QVERIFY(!window.StartAborted());
  QVERIFY(!test::MainWindowAccess::FirstRun(window));
  QCOMPARE(welcomed, 0);
  auto* accounts = test::Find<NameBox>(window, "ServerBox");
  // The defaults' accounts are not taken over without a first run.
  QCOMPARE(accounts->count(), 1);  // "none" alone: no account from the defaults
  Settings settings(dir.file("fhr.ini"));
  QVERIFY(!settings.file().Read("settings", "nntptimeout"));
  QCOMPARE(settings.Int("loglines"), 500);
  QVERIFY(boxes.texts().empty());
}

void FirstRunTest::missingCompanionFileStopsTheStart_data() {
  QTest::addColumn<QString>("missing");
  // One row per companion file, each named after the file that will be left out.
  for (const std::string& name : CompanionFileNames()) QTest::newRow(name.c_str()) << QString::fromStdString(name);
}

// Builds a program folder of symlinks to the built files, all but the missing one. The trailing
// "/" lets that folder serve as the program directory for DataDirPaths.
void FirstRunTest::missingCompanionFileStopsTheStart() {
  QFETCH(QString, missing);
  test::TempDir program;
  for (const std::string& name : CompanionFileNames()) {
    if (name == missing.toStdString()) continue;
    QVERIFY(symlink((FHR_BIN_DIR "/" + name).c_str(), program.file(name).c_str()) == 0);
  }
  test::TempDir dir;
  test::ScriptedMsgDialog boxes;
  bool welcomed = false;
  AnswerWelcome("OkBtn", &welcomed);
  TFHRMainWin window(test::DataDirPaths(dir, program.path() + "/"), ShowWelcome);
  QVERIFY(welcomed);  // the welcome comes first
  QVERIFY(window.StartAborted());
  // Exactly one box, naming the file. Even after OK on the welcome, nothing is written to the data
  // directory.
  QVERIFY(boxes.texts() == std::vector<std::string>{MissingCompanionFileText(missing.toStdString())});
  QCOMPARE(FilesIn(dir.path()), QStringList());
}

// libhidtag32.so is a text file here, and an empty fhr.ini means no welcome. The window is built
// without a welcome callback.
void FirstRunTest::brokenSubjectLibraryStopsTheStart() {
  test::TempDir program;
  program.write("libhidtag32.so", "not a library");
  for (const char* name : {"liberaser.so", "fhr.defs.txt"}) {
    QVERIFY(symlink((std::string(FHR_BIN_DIR "/") + name).c_str(), program.file(name).c_str()) == 0);
  }
  test::TempDir dir;
  dir.write("fhr.ini", "");
  test::ScriptedMsgDialog boxes;
  TFHRMainWin window(test::DataDirPaths(dir, program.path() + "/"));
  QVERIFY(window.StartAborted());
  QCOMPARE(boxes.texts().size(), std::size_t{1});
  const std::string text = boxes.texts()[0];
  // The loader's own error sits between these two parts and varies, so only the start and the end
  // are compared.
  QVERIFY2(text.starts_with("Failed to load the library, libhidtag32.so. The error reported was:   \n"), text.c_str());
  QVERIFY2(text.ends_with("   \nSorry, I'm quitting!"), text.c_str());
  // Only the settings file put there beforehand remains; no database was created.
  QCOMPARE(FilesIn(dir.path()), QStringList{"fhr.ini"});
}

void FirstRunTest::shortcutBoxFollowsTheDesktopFolder() {
  test::TempDir dir;
  Settings settings(dir.file("fhr.ini"));
  test::TempDir desktop;
  struct Case {
    std::string folder;
    bool launcherThere;
    bool enabled;
    bool checked;
  };
  // Folder, whether a launcher is already in it, then the expected enabled and ticked states. The
  // launcher written in the second case stays, but the later cases use other folders: one that
  // does not exist, and an empty path.
  const Case cases[] = {
      {desktop.path(), false, true, true},
      {desktop.path(), true, false, true},
      {desktop.file("none"), false, false, false},
      {"", false, false, false},
  };
  for (const Case& c : cases) {
    if (c.launcherThere) desktop.write(kLauncherFileName, "[Desktop Entry]\n");
    TWelcomeDlg dialog(settings, c.folder, nullptr);
    auto* box = test::Find<QCheckBox>(dialog, "Shortcut");
    QCOMPARE(box->isEnabled(), c.enabled);
    QCOMPARE(box->isChecked(), c.checked);
    // Wanted only when enabled and ticked. In the second case the box is ticked but disabled, so
    // this gives false.
    QCOMPARE(dialog.ShortcutWanted(), c.enabled && c.checked);
  }
  // Settings was only constructed, never written, so the file's absence shows the dialog stored
  // nothing.
  QVERIFY(!Exists(dir.file("fhr.ini")));  // the dialog writes no setting
}

void FirstRunTest::shortcutThatCannotBeWrittenStillEndsWithOk() {
  test::TempDir dir;
  Settings settings(dir.file("fhr.ini"));
  const std::string launcher = LauncherPath(home_.filePath("Desktop").toStdString());
  QFile::remove(QString::fromStdString(launcher));
  bool shown = false;
  // Something that is not a file takes the launcher's name while the dialog is open.
  AnswerWelcome("OkBtn", &shown, [&launcher](QDialog*) { QVERIFY(mkdir(launcher.c_str(), 0700) == 0); });
  // ShowWelcome still reports acceptance although the shortcut could not be written.
  QVERIFY(ShowWelcome(nullptr, settings));
  QVERIFY(shown);
  QVERIFY(QFileInfo(QString::fromStdString(launcher)).isDir());
  // QFile::remove in the other slots would not remove a directory, so it is removed here before
  // they run.
  QVERIFY(rmdir(launcher.c_str()) == 0);
}

void FirstRunTest::welcomeDialogIsWholeAndLegible_data() {
  QTest::addColumn<QString>("font");
  // The same face at 10 and at 20; the larger one checks that nothing is clipped.
  QTest::newRow("ordinary") << "Tahoma,10,r,0";
  QTest::newRow("large") << "Tahoma,20,r,0";
}

void FirstRunTest::welcomeDialogIsWholeAndLegible() {
  QFETCH(QString, font);
  test::TempDir dir;
  Settings settings(dir.file("fhr.ini"));
  QVERIFY(settings.SetText("dialogfont", font.toStdString()));
  test::TempDir desktop;
  TWelcomeDlg dialog(settings, desktop.path(), nullptr);
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  QCOMPARE(dialog.windowTitle(), QString("Fernhill DIZ Mail  0.9d11"));
  QVERIFY(dialog.width() >= kWelcomeWidth && dialog.height() >= kWelcomeHeight);
  const QString welcome = test::Find<QTextEdit>(dialog, "RichEdit1")->toPlainText();
  QCOMPARE(welcome, QString::fromUtf8(kWelcomeText));
  // The program by its title, on this platform, spelled right.
  QVERIFY(welcome.startsWith("Hey! Thanks for downloading Fernhill DIZ! This program allows Linux users to locate"));
  // QVERIFY2 names the word that was found, for each of the three.
  for (const char* wrong : {"DOVuz", "Windows", "conjuction"}) QVERIFY2(!welcome.contains(wrong), wrong);
  QCOMPARE(test::Find<QLabel>(dialog, "Label1")->text(), QString(" Welcome!"));
  for (const char* name : {"Shortcut", "OkBtn", "CancelBtn", "Label1"}) {
    auto* part = test::Find<QWidget>(dialog, name);
    // Each part is at least its size hint and lies wholly inside the dialog, its origin mapped
    // into the dialog's coordinates.
    QVERIFY2(part->width() >= part->sizeHint().width() && part->height() >= part->sizeHint().height(), name);
    QVERIFY2(dialog.rect().contains(QRect(part->mapTo(&dialog, QPoint(0, 0)), part->size())), name);
  }
  const QString name = QString("welcome_%1").arg(QTest::currentDataTag());
  QVERIFY(test::SaveScreenshot(&dialog, name));
  const QByteArray shots = qgetenv("FHR_SHOTS_DIR");
  // When FHR_SHOTS_DIR is set, a PNG is saved there as well, named after the data row.
  if (!shots.isEmpty()) QVERIFY(dialog.grab().save(QString::fromLocal8Bit(shots) + "/" + name + ".png"));
}

void FirstRunTest::realProgramGreetsAnEmptyDataDirectory() {
  QTemporaryDir dataDir;
  QVERIFY(dataDir.isValid());
  QProcess fhr;
  QVERIFY(test::StartDesktop(fhr, Environment(dataDir.path()), kTimeoutMs));
  // The program is killed as soon as it reports the welcome, without answering it.
  QVERIFY(test::WaitForOutput(fhr, "first run: the welcome dialog is shown", kTimeoutMs));
  fhr.kill();
  QVERIFY(fhr.waitForFinished(kTimeoutMs));
  // The welcome is up before anything is written; only the lock exists.
  QStringList left = QDir(dataDir.path()).entryList(QDir::Files | QDir::Hidden);
  // Only files, hidden ones included, are listed; the lock file is allowed, anything else is a
  // write made before the welcome was answered.
  left.removeAll("fhr.lock");
  QCOMPARE(left, QStringList());
}

void FirstRunTest::realProgramNamesAMissingCompanionFile() {
  // The program copied into a folder of its own, without the defaults file.
  QTemporaryDir program;
  QTemporaryDir dataDir;
  QVERIFY(program.isValid() && dataDir.isValid());
  // fhr.defs.txt is left out on purpose; the binary and both libraries are copied.
  for (const char* name : {"fhr", "libhidtag32.so", "liberaser.so"}) {
    QVERIFY(QFile::copy(QString(FHR_BIN_DIR "/") + name, program.filePath(name)));
  }
  // Marks the copy executable so StartDesktop can run it from the new folder.
  QFile::setPermissions(program.filePath("fhr"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QFile(dataDir.filePath("fhr.ini")).open(QIODevice::WriteOnly);  // no welcome
  QProcess fhr;
  QVERIFY(test::StartDesktop(fhr, Environment(dataDir.path()), kTimeoutMs, {}, program.filePath("fhr")));
  QVERIFY(test::WaitForOutput(fhr, "Problem! The file 'fhr.defs.txt' is missing from my home directory!", kTimeoutMs));
  fhr.kill();
  QVERIFY(fhr.waitForFinished(kTimeoutMs));
  // The program stopped before creating its database.
  QVERIFY(!QFile::exists(dataDir.filePath("fhr.db")));
}

}  // namespace
}  // namespace fhr

QTEST_MAIN(fhr::FirstRunTest)
#include "first_run_test.moc"
