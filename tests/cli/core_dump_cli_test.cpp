// A crash of fhr-cli in secure mode, with core files allowed by the shell
// (`ulimit -c unlimited`), once wrote the decrypted database into a core
// file. The program turns core dumps off at start.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "support/cli_runner.h"
#include "support/core_files.h"
#include "support/temp_dir.h"

namespace fhr {
namespace {

// The system call a process is blocked in, as /proc/PID/syscall shows it
// ("0 0x3 ..." is a read from descriptor 3).
std::string SyscallOf(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
  std::string line;
  std::getline(file, line);
  return line;
}

TEST(CliCoreDump, CrashInSecureModeWroteTheDecryptedDatabaseIntoACoreFile) {
  test::TempDir data;
  test::TempDir crashFolder;
  ASSERT_EQ(test::RunCli({"--data-dir", data.path(), "db", "put", "notes"}, "private words").status, 0);
  ASSERT_EQ(test::RunCli({"--data-dir", data.path(), "secure", "on"}, "correct horse\ncorrect horse\n").status, 0);

  for (const int signal : {SIGSEGV, SIGABRT}) {
    SCOPED_TRACE(strsignal(signal));
    // "secure passphrase" opens the database with the first line, then
    // waits on descriptor 3 for the second: the decrypted database is in
    // memory while it waits.
    int passphrases[2];
    ASSERT_EQ(::pipe(passphrases), 0);
    const std::string program = std::string(FHR_BIN_DIR) + "/fhr-cli";
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const int devnull = ::open("/dev/null", O_RDWR);
      if (devnull < 0 || ::dup2(devnull, 0) < 0 || ::dup2(devnull, 1) < 0 || ::dup2(devnull, 2) < 0 ||
          ::dup2(passphrases[0], 3) < 0 || ::chdir(crashFolder.path().c_str()) != 0 || !test::AllowCoreFiles()) {
        ::_exit(127);
      }
      ::execl(program.c_str(), program.c_str(), "--data-dir", data.path().c_str(), "--passphrase-fd", "3", "secure",
              "passphrase", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(passphrases[0]);
    ASSERT_EQ(::write(passphrases[1], "correct horse\n", 14), 14);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!SyscallOf(pid).starts_with("0 0x3 ") && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(SyscallOf(pid).starts_with("0 0x3 ")) << "fhr-cli never waited for the second passphrase";
    EXPECT_TRUE(test::CoreSizeLimitOf(pid).starts_with("0 0 ")) << test::CoreSizeLimitOf(pid);

    ASSERT_EQ(::kill(pid, signal), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::close(passphrases[1]);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_FALSE(WCOREDUMP(status));
    if (test::CoreFilesLandInTheFolder()) {
      EXPECT_EQ(test::CoreFilesIn(crashFolder.path()), std::vector<std::string>{});
    }
  }
}

}  // namespace
}  // namespace fhr
