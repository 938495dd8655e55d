// The desktop program's start: a GnuPG program that is missing, fails or is
// not GnuPG 1.x stops it with a box naming the program and the places it was
// looked for, before anything is written; "-minimized" starts it in the tray,
// or minimised where there is none.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "core/paths.h"
#include "core/settings.h"
#include "support/data_dir_paths.h"
#include "support/desktop_process.h"
#include "support/main_window_access.h"
#include "support/scripted_msgdialog.h"
#include "support/temp_dir.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"
#include "ui/start_options.h"
#include "ui/widgets/main_window.h"
#include "ui/widgets/tray_host.h"

namespace fhr {
namespace {

// Bounds every wait on a child process: its start, the output poll loop, the wait for a line of
// output and the wait after kill.
constexpr int kTimeoutMs = 20000;

// Writes the bytes first and then sets the permissions, owner read and write unless `mode` says
// otherwise; a failed QVERIFY here returns only from this helper, so the caller keeps running and
// the test is still marked failed.
void WriteFile(const QString& path, const QByteArray& bytes, QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  file.close();
  QVERIFY(file.setPermissions(mode));
}

// Yields empty bytes when the file cannot be opened, so a missing fhr.ini compares equal to the
// empty `ini` of the "no gpg1 on the path" row.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class StartChecksTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void wrongGpgProgramStopsTheStartAndWritesNothing_data();
  void wrongGpgProgramStopsTheStartAndWritesNothing();
  void minimizedSwitchOnTheCommandLine_data();
  void minimizedSwitchOnTheCommandLine();
  void minimizedStartPlacesTheWindow_data();
  void minimizedStartPlacesTheWindow();

 private:
  QProcessEnvironment Environment(const QString& dataDir) const;

  QTemporaryDir runtimeDir_;
  QTemporaryDir programs_;  // stand-ins for programs that are not gpg1
};

// Runs once before every slot: it writes three executable scripts and an empty directory for use
// as PATH. "gpg2" prints a 2.2.40 banner, "other" prints a banner that is not GnuPG's, and
// "broken" prints a 1.4.23 banner but exits with status 2.
void StartChecksTest::initTestCase() {
  QVERIFY(runtimeDir_.isValid() && programs_.isValid());
  // Limits the directory to its owner (read, write, search) before any desktop process is given
  // it.
  QFile::setPermissions(runtimeDir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QFile::Permissions executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
  WriteFile(programs_.filePath("gpg2"), "#!/bin/sh\necho 'gpg (GnuPG) 2.2.40'\necho 'libgcrypt 1.10.1'\n", executable);
  WriteFile(programs_.filePath("other"), "#!/bin/sh\necho 'other 1.4.23'\n", executable);
  WriteFile(programs_.filePath("broken"), "#!/bin/sh\necho 'gpg (GnuPG) 1.4.23'\nexit 2\n", executable);
  QDir().mkpath(programs_.filePath("emptypath"));
}

// Every launch shares the one runtime directory but gets its own data directory.
QProcessEnvironment StartChecksTest::Environment(const QString& dataDir) const {
  return test::DesktopEnvironment(dataDir, runtimeDir_.path());
}

// `program` and `texts` may hold %PROGRAMS% and %DATA%, which are filled in per run. For example,
// in the row "GnuPG 2", fhr.ini names <programs>/gpg2, and the box must report version 2.2.40.
void StartChecksTest::wrongGpgProgramStopsTheStartAndWritesNothing_data() {
  QTest::addColumn<QString>("program");  // [gpg] program; "" leaves fhr.ini out
  QTest::addColumn<bool>("emptyPath");   // PATH holds no gpg1
  QTest::addColumn<QStringList>("texts");
  QTest::newRow("configured program missing")
      << "/nonexistent/dir/gpg1" << false
      << QStringList{"Problem! The file 'gpg1' is missing from my home directory!",
                     "1. [gpg] program in %DATA%/fhr.ini: /nonexistent/dir/gpg1",
                     "2. beside the program, " FHR_BIN_DIR "/gpg: not there", "3. gpg1 on the PATH: /"};
  // An empty program writes no fhr.ini, and PATH holds only the empty directory, so neither the
  // settings nor the PATH yields a program.
  QTest::newRow("no gpg1 on the path") << "" << true
                                       << QStringList{"Problem! The file 'gpg1' is missing from my home directory!",
                                                      "[gpg] program in %DATA%/fhr.ini: not set",
                                                      "3. gpg1 on the PATH: not found"};
  QTest::newRow("GnuPG 2") << "%PROGRAMS%/gpg2" << false
                           << QStringList{"The GnuPG program '%PROGRAMS%/gpg2' is version 2.2.40. This program needs "
                                          "GnuPG 1.x (gpg1).",
                                          "1. [gpg] program in %DATA%/fhr.ini: %PROGRAMS%/gpg2"};
  QTest::newRow("not GnuPG") << "%PROGRAMS%/other" << false
                             << QStringList{"The program '%PROGRAMS%/other' is not GnuPG: it says \"other 1.4.23\"."};
  // The banner says 1.4.23, so only the exit status can make this row fail the check.
  QTest::newRow("fails") << "%PROGRAMS%/broken" << false
                         << QStringList{"'%PROGRAMS%/broken' failed on \"--version\" (exit status 2)."};
}

void StartChecksTest::wrongGpgProgramStopsTheStartAndWritesNothing() {
  QFETCH(QString, program);
  QFETCH(bool, emptyPath);
  QFETCH(QStringList, texts);
  QTemporaryDir dataDir;
  QVERIFY(dataDir.isValid());
  // `text` is taken by value, so replace() edits a copy and the row's data stays untouched.
  const auto fill = [&](QString text) {
    return text.replace("%PROGRAMS%", programs_.path()).replace("%DATA%", dataDir.path());
  };
  QByteArray ini;
  if (!program.isEmpty()) {
    ini = "[gpg]\nprogram=" + fill(program).toUtf8() + "\n";
    WriteFile(dataDir.filePath("fhr.ini"), ini);
  }

  QProcess fhr;
  QProcessEnvironment env = Environment(dataDir.path());
  // Replaces PATH outright rather than appending to it, so no gpg1 from the host can be found.
  if (emptyPath) env.insert("PATH", programs_.filePath("emptypath"));
  QVERIFY(test::StartDesktop(fhr, env, kTimeoutMs));
  // The box's text is logged as it opens, the places last; the box then
  // waits for the user.
  QByteArray seen;
  QElapsedTimer waited;
  waited.start();
  // The output counts as complete once the "3. gpg1 on the PATH:" line has ended with a newline;
  // since that line is logged last, everything the box says is then in `seen`.
  const auto complete = [&seen] {
    const qsizetype last = seen.indexOf("3. gpg1 on the PATH:");
    return last >= 0 && seen.indexOf('\n', last) >= 0;
  };
  // Reads in 200 ms steps until the output is complete, kTimeoutMs has passed, or the child has
  // exited.
  while (!complete() && waited.elapsed() < kTimeoutMs && fhr.state() == QProcess::Running) {
    fhr.waitForReadyRead(200);
    seen += fhr.readAll();
  }
  // On failure, prints everything the child wrote, so a missing text can be compared with what was
  // logged.
  for (const QString& text : texts) QVERIFY2(seen.contains(fill(text).toUtf8()), seen.constData());
  // The box waits for a user who never comes, so the child is killed rather than left to exit.
  fhr.kill();
  QVERIFY(fhr.waitForFinished(kTimeoutMs));

  // Nothing but the lock: no database, no settings file or the same bytes.
  QVERIFY(!QFile::exists(dataDir.filePath("fhr.db")));
  QCOMPARE(ReadFile(dataDir.filePath("fhr.ini")), ini);
  // Hidden files are listed too, so a dotfile written at start would also fail the comparison.
  QStringList left = QDir(dataDir.path()).entryList(QDir::Files | QDir::Hidden);
  left.removeAll("fhr.lock");
  left.removeAll("fhr.ini");
  QCOMPARE(left, QStringList());
}

// The rows show that the switch is matched without regard to case, that "-minimize" is also
// accepted, and that a word without a leading dash is ignored.
void StartChecksTest::minimizedSwitchOnTheCommandLine_data() {
  QTest::addColumn<QString>("argument");
  QTest::addColumn<QByteArray>("state");
  // Offscreen there is no notification area, so minimised means on the task bar.
  QTest::newRow("-MINIMIZED") << "-MINIMIZED" << QByteArray("visible: true minimized: true in tray: false");
  QTest::newRow("-minimize") << "-minimize" << QByteArray("visible: true minimized: true in tray: false");
  QTest::newRow("no dash") << "minimized" << QByteArray("visible: true minimized: false in tray: false");
}

void StartChecksTest::minimizedSwitchOnTheCommandLine() {
  QFETCH(QString, argument);
  QFETCH(QByteArray, state);
  QTemporaryDir dataDir;
  QVERIFY(dataDir.isValid());
  // Mail checking on, so the switch is honoured; no account, so no pass runs.
  WriteFile(dataDir.filePath("fhr.ini"), "[settings]\ncheckmail=1\nusetray=1\n");
  QProcess fhr;
  QVERIFY(test::StartDesktop(fhr, Environment(dataDir.path()), kTimeoutMs, {argument}));
  // The child reports its state on a line that starts "the window is up; ", and the row's `state`
  // must follow it exactly.
  QVERIFY(test::WaitForOutput(fhr, "the window is up; " + state, kTimeoutMs));
  fhr.kill();
  QVERIFY(fhr.waitForFinished(kTimeoutMs));
}

// The first four columns set up the start and the last four are what must result. For example, in
// "mail checking off", the window is asked to start minimised, but it is shown normally and the
// one box is kMinimizedWithoutCheckMailText.
void StartChecksTest::minimizedStartPlacesTheWindow_data() {
  QTest::addColumn<bool>("minimized");
  QTest::addColumn<bool>("checkMail");
  QTest::addColumn<bool>("useTray");
  QTest::addColumn<bool>("trayAvailable");
  QTest::addColumn<bool>("visible");
  QTest::addColumn<bool>("shownMinimized");
  QTest::addColumn<bool>("inTray");
  QTest::addColumn<bool>("told");
  QTest::newRow("into the tray") << true << true << true << true << false << false << true << false;
  QTest::newRow("no tray on the desktop") << true << true << true << false << true << true << false << false;
  QTest::newRow("tray not wanted") << true << true << false << true << true << true << false << false;
  QTest::newRow("mail checking off") << true << false << true << true << true << false << false << true;
  QTest::newRow("ordinary start") << false << true << true << true << true << false << false << false;
}

// Runs in this process rather than as a child, so the availability of the tray comes from the
// played tray instead of the desktop.
void StartChecksTest::minimizedStartPlacesTheWindow() {
  QFETCH(bool, minimized);
  QFETCH(bool, checkMail);
  QFETCH(bool, useTray);
  QFETCH(bool, trayAvailable);
  QFETCH(bool, visible);
  QFETCH(bool, shownMinimized);
  QFETCH(bool, inTray);
  QFETCH(bool, told);
  test::TempDir dir;
  const ResolvedPaths paths = test::DataDirPaths(dir);
  Settings settings(paths.IniFileName());
  QVERIFY(settings.SetFlag("checkmail", checkMail) && settings.SetFlag("usetray", useTray));

  test::ScriptedMsgDialog boxes;
  TFHRMainWin window(paths);
  QVERIFY(!window.StartAborted());
  // Has to precede ShowAtStart, because ShowAtStart is what consults the tray host.
  window.ReplaceTrayHost(std::make_unique<test::PlayedTray>(trayAvailable));
  window.ShowAtStart(minimized);
  // Lets the show or minimise requests take effect before the window's state is read.
  QCoreApplication::processEvents();
  QCOMPARE(window.isVisible(), visible);
  QCOMPARE(window.isMinimized(), shownMinimized);
  QCOMPARE(window.InTray(), inTray);
  // The window's own InTray and the tray host's Shown have to agree.
  QCOMPARE(test::MainWindowAccess::TrayHostOf(window)->Shown(), inTray);
  const std::vector<std::string> expected =
      told ? std::vector<std::string>{kMinimizedWithoutCheckMailText} : std::vector<std::string>{};
  // Compares the whole list, so any extra box also fails the row.
  QVERIFY(boxes.texts() == expected);
}

}  // namespace
}  // namespace fhr

QTEST_MAIN(fhr::StartChecksTest)
#include "start_checks_test.moc"
