// The desktop program started for real, twice: the second start reaches the
// first and ends; a crash leaves nothing that blocks the next start; the
// command line is refused while the desktop program holds the directory.
// Runs under the offscreen platform and under a real X server (Xvfb).
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "storage/fhrdb.h"
#include "support/desktop_process.h"
#include "support/widget_helpers.h"

namespace {

constexpr int kTimeoutMs = 20000;

class SingleInstanceTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void secondStartShowsTheFirst_data();
  void secondStartShowsTheFirst();
  void secondStartWithAnotherSpellingShowsTheFirst_data();
  void secondStartWithAnotherSpellingShowsTheFirst();
  void secondStartReachesAFirstAskingForItsPassphrase();
  void crashLeavesNothingThatBlocks();
  void commandLineIsRefusedWhileTheProgramRuns();

 private:
  QProcessEnvironment Environment(const QString& platform) const;
  // Starts fhr and waits until its window is up.
  bool StartFirst(QProcess& p, const QProcessEnvironment& env);
  static bool WaitForOutput(QProcess& p, const QByteArray& text) { return fhr::test::WaitForOutput(p, text, kTimeoutMs); }
  bool StartXvfb();

  QTemporaryDir dataDir_;
  QTemporaryDir runtimeDir_;
  QProcess xvfb_;
  QString display_;
};

void SingleInstanceTest::initTestCase() {
  QVERIFY(dataDir_.isValid() && runtimeDir_.isValid());
  QFile::setPermissions(runtimeDir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // A data directory in use already: the welcome of a first run is not
  // what these starts are about.
  auto db = fhr::OpenMailDatabase(dataDir_.filePath("fhr.db").toStdString());
  QVERIFY(db && db->WriteStatus({"an earlier run"}) && db->SaveDatabase());
}

void SingleInstanceTest::cleanupTestCase() {
  if (xvfb_.state() != QProcess::NotRunning) {
    xvfb_.terminate();
    xvfb_.waitForFinished(5000);
  }
}

QProcessEnvironment SingleInstanceTest::Environment(const QString& platform) const {
  QProcessEnvironment env = fhr::test::DesktopEnvironment(dataDir_.path(), runtimeDir_.path(), platform);
  if (platform == "xcb") env.insert("DISPLAY", display_);
  return env;
}


bool SingleInstanceTest::StartFirst(QProcess& p, const QProcessEnvironment& env) {
  return fhr::test::StartDesktop(p, env, kTimeoutMs) && WaitForOutput(p, "the window is up");
}

bool SingleInstanceTest::StartXvfb() {
  if (!display_.isEmpty()) return true;
  // Xvfb writes the display number it chose to the descriptor given.
  xvfb_.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24"});
  if (!xvfb_.waitForStarted(kTimeoutMs)) return false;
  QElapsedTimer timer;
  timer.start();
  QByteArray out;
  while (!out.contains('\n') && timer.elapsed() < kTimeoutMs) {
    xvfb_.waitForReadyRead(200);
    out += xvfb_.readAllStandardOutput();
  }
  if (!out.contains('\n')) return false;
  display_ = ":" + QString::fromLatin1(out.trimmed());
  return true;
}

void SingleInstanceTest::secondStartShowsTheFirst_data() {
  QTest::addColumn<QString>("platform");
  QTest::newRow("offscreen") << "offscreen";
  QTest::newRow("xvfb") << "xcb";
}

void SingleInstanceTest::secondStartShowsTheFirst() {
  QFETCH(QString, platform);
  if (platform == "xcb") QVERIFY2(StartXvfb(), "Xvfb could not be started");
  QProcessEnvironment env = Environment(platform);

  QProcess first;
  QVERIFY(StartFirst(first, env));

  QProcess second;
  second.setProcessEnvironment(env);
  second.start(FHR_BIN_DIR "/fhr", {});
  QVERIFY(second.waitForFinished(kTimeoutMs));
  QCOMPARE(second.exitStatus(), QProcess::NormalExit);
  QCOMPARE(second.exitCode(), 0);
  QVERIFY(WaitForOutput(first, "shown on request of a second start; visible: true"));

  // Ending the session closes the program the ordinary way.
  first.terminate();
  QVERIFY(first.waitForFinished(kTimeoutMs));
  QCOMPARE(first.exitStatus(), QProcess::NormalExit);
  QCOMPARE(first.exitCode(), 0);
}

void SingleInstanceTest::secondStartWithAnotherSpellingShowsTheFirst_data() {
  QTest::addColumn<QString>("spelling");
  QVERIFY(QDir(dataDir_.path()).mkpath("sub"));
  QVERIFY(QFile::link(dataDir_.path(), runtimeDir_.filePath("data-link")));
  QTest::newRow("symbolic link") << runtimeDir_.filePath("data-link");
  QTest::newRow("dot-dot") << dataDir_.filePath("sub/..");
}

// The second start once named the socket from the path as written, found
// nobody there and called the directory busy.
void SingleInstanceTest::secondStartWithAnotherSpellingShowsTheFirst() {
  QFETCH(QString, spelling);
  QProcessEnvironment env = Environment("offscreen");
  QProcess first;
  QVERIFY(StartFirst(first, env));

  QProcess second;
  env.insert("FHR_DATA_DIR", spelling);
  second.setProcessEnvironment(env);
  second.start(FHR_BIN_DIR "/fhr", {});
  QVERIFY(second.waitForFinished(kTimeoutMs));
  QCOMPARE(second.exitCode(), 0);
  QVERIFY(WaitForOutput(first, "shown on request of a second start"));

  first.terminate();
  QVERIFY(first.waitForFinished(kTimeoutMs));
  QCOMPARE(first.exitCode(), 0);
}

// A first start waiting for the secure-mode passphrase once listened only
// after it, so the second start waited and then called the directory busy.
void SingleInstanceTest::secondStartReachesAFirstAskingForItsPassphrase() {
  QTemporaryDir secureDir;
  QVERIFY(secureDir.isValid());
  QProcessEnvironment env = Environment("offscreen");
  env.insert("FHR_DATA_DIR", secureDir.path());
  QProcess cli;
  cli.setProcessEnvironment(env);
  cli.start(FHR_BIN_DIR "/fhr-cli", {"secure", "on"});
  QVERIFY(cli.waitForStarted(kTimeoutMs));
  cli.write("correct horse\ncorrect horse\n");
  cli.closeWriteChannel();
  QVERIFY(cli.waitForFinished(kTimeoutMs));
  QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());

  // The first listens and then asks for the passphrase.
  QProcess first;
  QVERIFY(fhr::test::StartDesktop(first, env, kTimeoutMs) && WaitForOutput(first, "listening on"));
  QProcess second;
  second.setProcessEnvironment(env);
  second.start(FHR_BIN_DIR "/fhr", {});
  QVERIFY(second.waitForFinished(kTimeoutMs));
  QCOMPARE(second.exitCode(), 0);
  QVERIFY(WaitForOutput(first, "start-up dialog brought to the front on request of a second start"));
  first.kill();
  QVERIFY(first.waitForFinished(kTimeoutMs));
}

void SingleInstanceTest::crashLeavesNothingThatBlocks() {
  QProcessEnvironment env = Environment("offscreen");
  QProcess crashed;
  QVERIFY(StartFirst(crashed, env));
  crashed.kill();
  QVERIFY(crashed.waitForFinished(kTimeoutMs));

  // The lock died with the process; the socket file it left is replaced.
  QProcess next;
  QVERIFY(StartFirst(next, env));
  next.terminate();
  QVERIFY(next.waitForFinished(kTimeoutMs));
  QCOMPARE(next.exitCode(), 0);
}

void SingleInstanceTest::commandLineIsRefusedWhileTheProgramRuns() {
  QProcessEnvironment env = Environment("offscreen");
  QProcess first;
  QVERIFY(StartFirst(first, env));

  QProcess cli;
  cli.setProcessEnvironment(env);
  cli.start(FHR_BIN_DIR "/fhr-cli", {"settings", "set", "loglines", "5"});
  QVERIFY(cli.waitForFinished(kTimeoutMs));
  QCOMPARE(cli.exitCode(), 1);
  QByteArray err = cli.readAllStandardError();
  QVERIFY2(err.startsWith("fhr-cli: the data directory ") && err.contains(" is in use by fhr, pid "), err);
  QVERIFY(!QFile::exists(dataDir_.filePath("fhr.ini")));

  first.terminate();
  QVERIFY(first.waitForFinished(kTimeoutMs));
}

}  // namespace

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
