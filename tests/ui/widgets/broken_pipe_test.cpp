// Both programs write to readers that may go away: gpg, a news server, the
// companion, or whatever reads their output (`fhr-cli ls | head -1`). Such
// a write must fail as a write, never end the program by SIGPIPE, whatever
// the program did before (before the first gpg run, fhr-cli was ended by
// its first write into a closed pipe).
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include <QtTest>

namespace {

// Runs `program --help` with its standard output a pipe whose reader has
// already gone, with SIGPIPE's handling as a shell gives it (the default),
// and returns its wait status.
int RunIntoClosedPipe(const QByteArray& program) {
  int out[2];
  if (::pipe(out) != 0) return -1;
  ::close(out[0]);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGPIPE, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    const int devnull = ::open("/dev/null", O_RDWR);
    if (devnull < 0 || ::dup2(devnull, 0) < 0 || ::dup2(out[1], 1) < 0 || ::dup2(devnull, 2) < 0) ::_exit(127);
    ::execl(program.constData(), program.constData(), "--help", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  int status = -1;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  return status;
}

class BrokenPipeTest : public QObject {
  Q_OBJECT

 private slots:
  void aWriteIntoAClosedPipeEndedTheProgram_data() {
    QTest::addColumn<QByteArray>("program");
    QTest::newRow("fhr-cli") << QByteArray(FHR_BIN_DIR "/fhr-cli");
    QTest::newRow("fhr") << QByteArray(FHR_BIN_DIR "/fhr");
  }
  void aWriteIntoAClosedPipeEndedTheProgram() {
    QFETCH(QByteArray, program);
    const int status = RunIntoClosedPipe(program);
    QVERIFY2(status != -1, "the program could not be run");
    QVERIFY2(!WIFSIGNALED(status), strsignal(WTERMSIG(status)));
    QVERIFY(WIFEXITED(status));
    QVERIFY2(WEXITSTATUS(status) != 127, "the program could not be started");
  }
};

}  // namespace

QTEST_GUILESS_MAIN(BrokenPipeTest)
#include "broken_pipe_test.moc"
