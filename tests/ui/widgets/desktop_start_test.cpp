// The desktop program started for real on data directories it must refuse
// (others may write to it, another user owns it, its database is a symbolic
// link, it cannot be written, its settings file cannot be read), and
// crashed while it asks for the secure-mode passphrase with core files
// allowed, which once left a core file; ended by a signal while a dialog is
// open; and asked for its help or version where there is no display at all.
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "core/version.h"
#include "support/core_files.h"
#include "support/desktop_process.h"
#include "support/read_only_mount.h"
#include "support/unreadable_files.h"
#include "support/widget_helpers.h"

namespace {

constexpr int kTimeoutMs = 20000;
const QByteArray kSettings = "[Settings]\nloglines=77\n; the user's own\n";

class DesktopStartTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void unsafeDataDirectoryWasUsedWithoutAWord_data();
  void unsafeDataDirectoryWasUsedWithoutAWord();
  void crashInSecureModeWroteACoreFile();
  void signalDuringADialogEndsWithoutReturningToIt();
  void helpAndVersionNeededADisplay_data();
  void helpAndVersionNeededADisplay();

 private:
  QProcessEnvironment Environment(const QString& dataDir) const;
  // Runs fhr-cli in `env` with `arguments` and `input` on its standard input.
  static bool RunCli(const QProcessEnvironment& env, const QStringList& arguments, const QByteArray& input = {});
  static bool WaitForOutput(QProcess& p, const QByteArray& text) { return fhr::test::WaitForOutput(p, text, kTimeoutMs); }

  QTemporaryDir runtimeDir_;
};

void DesktopStartTest::initTestCase() {
  QVERIFY(runtimeDir_.isValid());
  QFile::setPermissions(runtimeDir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QProcessEnvironment DesktopStartTest::Environment(const QString& dataDir) const {
  return fhr::test::DesktopEnvironment(dataDir, runtimeDir_.path());
}

bool DesktopStartTest::RunCli(const QProcessEnvironment& env, const QStringList& arguments, const QByteArray& input) {
  QProcess cli;
  cli.setProcessEnvironment(env);
  cli.start(FHR_BIN_DIR "/fhr-cli", arguments);
  if (!cli.waitForStarted(kTimeoutMs)) return false;
  cli.write(input);
  cli.closeWriteChannel();
  if (!cli.waitForFinished(kTimeoutMs) || cli.exitCode() != 0) {
    qWarning() << arguments << cli.readAllStandardError();
    return false;
  }
  return true;
}

void DesktopStartTest::unsafeDataDirectoryWasUsedWithoutAWord_data() {
  QTest::addColumn<QString>("unsafe");
  QTest::addColumn<QByteArray>("text");
  QTest::newRow("others may write") << "writable" << QByteArray("can be written by others (mode 0777)");
  QTest::newRow("another user owns it") << "foreign" << QByteArray("belongs to nobody");
  QTest::newRow("linked database") << "linked" << QByteArray("fhr.db\" is a symbolic link");
  // Once "is in use by cannot open .../fhr.lock: Read-only file system".
  QTest::newRow("read-only") << "read-only" << QByteArray("cannot be written (Read-only file system)");
  // Once taken for the defaults, and the user's settings saved over.
  QTest::newRow("unreadable settings") << "unreadable" << QByteArray("fhr.ini\": Permission denied. That is your settings file");
}

void DesktopStartTest::unsafeDataDirectoryWasUsedWithoutAWord() {
  QFETCH(QString, unsafe);
  QFETCH(QByteArray, text);
  QTemporaryDir dataDir;
  QTemporaryDir elsewhere;
  QVERIFY(dataDir.isValid() && elsewhere.isValid());
  const QByteArray path = QFile::encodeName(dataDir.path());
  if (unsafe == "writable") {
    QCOMPARE(::chmod(path.constData(), 0777), 0);
  } else if (unsafe == "foreign") {
    const struct passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || nobody == nullptr) QSKIP("only root can give a folder to another user");
    QCOMPARE(::chown(path.constData(), nobody->pw_uid, nobody->pw_gid), 0);
  } else if (unsafe == "read-only") {
    if (!fhr::test::CanMountReadOnly(dataDir.path().toStdString())) QSKIP("no read-only mount can be made here");
  } else if (unsafe == "unreadable") {
    QFile ini(dataDir.filePath("fhr.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly) && ini.write(kSettings) == kSettings.size());
    ini.close();
    QCOMPARE(::chmod(QFile::encodeName(ini.fileName()).constData(), 0), 0);
  } else {
    QVERIFY(QFile::link(elsewhere.filePath("fhr.db"), dataDir.filePath("fhr.db")));
  }

  QProcess fhr;
  const std::string readOnly = dataDir.path().toStdString();
  if (unsafe == "read-only") {
    fhr.setChildProcessModifier([readOnly] { fhr::test::MountReadOnlyForThisProcess(readOnly); });
  } else if (unsafe == "unreadable") {
    // As root the mode alone would not stop the read.
    fhr.setChildProcessModifier([] {
      if (!fhr::test::DropPermissionOverrides()) _exit(99);
    });
  }
  QVERIFY(fhr::test::StartDesktop(fhr, Environment(dataDir.path()), kTimeoutMs));
  // The refusal is shown (and logged) before the window starts.
  QVERIFY(WaitForOutput(fhr, text));
  QVERIFY(!QFile::exists(dataDir.filePath("fhr.lock")));
  QVERIFY(!QFile::exists(dataDir.filePath("fhr.db")));
  QVERIFY(!QFile::exists(elsewhere.filePath("fhr.db")));
  fhr.kill();
  QVERIFY(fhr.waitForFinished(kTimeoutMs));
  if (unsafe == "unreadable") {
    QFile ini(dataDir.filePath("fhr.ini"));
    QVERIFY(ini.setPermissions(QFile::ReadOwner | QFile::WriteOwner) && ini.open(QIODevice::ReadOnly));
    QCOMPARE(ini.readAll(), kSettings);
  } else {
    QVERIFY(!QFile::exists(dataDir.filePath("fhr.ini")));
  }
}

void DesktopStartTest::crashInSecureModeWroteACoreFile() {
  QTemporaryDir dataDir;
  QTemporaryDir crashFolder;
  QVERIFY(dataDir.isValid() && crashFolder.isValid());
  const QProcessEnvironment env = Environment(dataDir.path());
  QVERIFY(RunCli(env, {"secure", "on"}, "correct horse\ncorrect horse\n"));

  // As after `ulimit -c unlimited` in the shell that starts it.
  QVERIFY2(fhr::test::AllowCoreFiles(), "the hard limit allows no core files");
  QProcess fhr;
  fhr.setWorkingDirectory(crashFolder.path());
  // Listening comes just before the passphrase is asked for.
  QVERIFY(fhr::test::StartDesktop(fhr, env, kTimeoutMs) && WaitForOutput(fhr, "listening on"));
  const pid_t pid = static_cast<pid_t>(fhr.processId());
  QVERIFY2(fhr::test::CoreSizeLimitOf(pid).starts_with("0 0 "), fhr::test::CoreSizeLimitOf(pid).c_str());
  QCOMPARE(::kill(pid, SIGSEGV), 0);
  QVERIFY(fhr.waitForFinished(kTimeoutMs));
  QCOMPARE(fhr.exitStatus(), QProcess::CrashExit);
  if (fhr::test::CoreFilesLandInTheFolder()) {
    QCOMPARE(QDir(crashFolder.path()).entryList(QDir::Files), QStringList());
  }
}

// Once the program saved and closed, then returned into the open box, whose
// caller went on to open the account manager: the program never ended.
void DesktopStartTest::signalDuringADialogEndsWithoutReturningToIt() {
  QTemporaryDir dataDir;
  QVERIFY(dataDir.isValid());
  const QProcessEnvironment env = Environment(dataDir.path());
  // Keyrings named, checking on, no news account: the check at start says
  // so in a box and would then open the account manager.
  for (const char* keyring : {"sec.gpg", "pub.gpg"}) {
    QFile file(dataDir.filePath(keyring));
    QVERIFY(file.open(QIODevice::WriteOnly));
  }
  QVERIFY(RunCli(env, {"keyrings", "--secret", dataDir.filePath("sec.gpg"), "--public", dataDir.filePath("pub.gpg")}));
  QVERIFY(RunCli(env, {"settings", "set", "checkmail", "1"}));
  QProcess fhr;
  QVERIFY(fhr::test::StartDesktop(fhr, env, kTimeoutMs));
  QVERIFY(WaitForOutput(fhr, "box shown: Information"));
  QCOMPARE(::kill(static_cast<pid_t>(fhr.processId()), SIGTERM), 0);
  QVERIFY(WaitForOutput(fhr, "ended by a signal while the dialog Information was open"));
  QVERIFY(fhr.waitForFinished(kTimeoutMs));
  QCOMPARE(fhr.exitStatus(), QProcess::NormalExit);
  QCOMPARE(fhr.exitCode(), 0);
  QVERIFY(!fhr.readAll().contains("box shown"));
  QVERIFY(QFile::exists(dataDir.filePath("fhr.db")));
}

void DesktopStartTest::helpAndVersionNeededADisplay_data() {
  QTest::addColumn<QString>("option");
  QTest::addColumn<QByteArray>("text");
  QTest::newRow("--help") << "--help" << QByteArray("usage: fhr [-minimized]\n");
  QTest::newRow("-h") << "-h" << QByteArray("  -V, --version  show the version and exit\n");
  const QByteArray version = QByteArray("fhr ") + fhr::kVersion;
  QTest::newRow("--version") << "--version" << version + " (Fernhill DIZ Mail  " + fhr::kVersion + ")\n";
  QTest::newRow("-V after -minimized") << "-V" << version;
}

// Once Qt's "could not connect to display" and an abort.
void DesktopStartTest::helpAndVersionNeededADisplay() {
  QFETCH(QString, option);
  QFETCH(QByteArray, text);
  QTemporaryDir dataDir;
  QVERIFY(dataDir.isValid());
  QProcessEnvironment env = Environment(dataDir.path());
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(name);
  QProcess fhr;
  fhr.setProcessEnvironment(env);
  fhr.start(FHR_BIN_DIR "/fhr", option == "-V" ? QStringList{"-minimized", option} : QStringList{option});
  QVERIFY(fhr.waitForFinished(kTimeoutMs));
  const QByteArray out = fhr.readAllStandardOutput();
  QVERIFY2(fhr.exitStatus() == QProcess::NormalExit && fhr.exitCode() == 0,
           (out + fhr.readAllStandardError()).constData());
  QVERIFY2(out.contains(text), out.constData());
  QCOMPARE(fhr.readAllStandardError(), QByteArray());
  QCOMPARE(QDir(dataDir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

}  // namespace

QTEST_GUILESS_MAIN(DesktopStartTest)
#include "desktop_start_test.moc"
