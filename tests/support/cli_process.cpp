/*
 * Runs the built fhr-cli binary as a child process in three ways. StartCliProcess, KillCliProcess
 * and WaitCliProcess work as a set: start in a new process group, kill the whole group through the
 * negative pid, then reap. RunCliProcess captures standard output and error in anonymous temporary
 * files and runs `prepare` in the child before exec. RunCliOnTerminal reads a pseudo-terminal's
 * master side until the program ends. In every child, exit status 127 means setup or exec failed.
 */
#include "support/cli_process.h"

#include <errno.h>
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace fhr::test {

pid_t StartCliProcess(const std::vector<std::string>& args, const std::string& inputFile,
                      const std::string& fd3File) {
  const std::string program = std::string(FHR_BIN_DIR) + "/fhr-cli";
  // The argument vector is built before fork, so the child allocates nothing.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setpgid(0, 0);
    const int in = ::open(inputFile.c_str(), O_RDONLY);
    const int devnull = ::open("/dev/null", O_WRONLY);
    // Status 127 marks that a redirection target could not be opened.
    if (in < 0 || devnull < 0) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(devnull, 1);
    ::dup2(devnull, 2);
    if (!fd3File.empty()) {
      const int extra = ::open(fd3File.c_str(), O_RDONLY);
      if (extra < 0 || ::dup2(extra, 3) < 0) ::_exit(127);
    }
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  // Also here, so the group exists before the parent may kill it.
  if (pid > 0) ::setpgid(pid, pid);
  return pid;
}

// The negative pid targets the group whose id equals pid, which setpgid made it.
void KillCliProcess(pid_t pid) { ::kill(-pid, SIGKILL); }

int WaitCliProcess(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  // The raw wait status is returned, for the caller to decode with the WIF macros.
  return status;
}

namespace {

std::string ReadAll(FILE* file) {
  std::string text;
  ::rewind(file);
  char buffer[4096];
  for (size_t n; (n = ::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
  ::fclose(file);
  return text;
}

std::vector<char*> Argv(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  return argv;
}

}  // namespace

CliProcessResult RunCliProcess(const std::vector<std::string>& args, const std::function<bool()>& prepare,
                               const std::string& program) {
  std::vector<char*> argv = Argv(program, args);
  FILE* out = ::tmpfile();
  FILE* err = ::tmpfile();
  CliProcessResult result;
  // Status stays -1 when a capture file cannot be made.
  if (!out || !err) return result;
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    if (in < 0 || ::dup2(in, 0) < 0 || ::dup2(::fileno(out), 1) < 0 || ::dup2(::fileno(err), 2) < 0) ::_exit(127);
    // `prepare` runs after redirection, so anything it prints is captured too.
    if (!prepare()) ::_exit(kPrepareFailed);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  // Status stays -1 when the child was killed by a signal or waitpid failed.
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.status = WEXITSTATUS(status);
  result.out = ReadAll(out);
  result.err = ReadAll(err);
  return result;
}

CliProcessResult RunCliOnTerminal(const std::vector<std::string>& args) {
  const std::string program = std::string(FHR_BIN_DIR) + "/fhr-cli";
  std::vector<char*> argv = Argv(program, args);
  CliProcessResult result;
  int terminal = -1;
  const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  if (pid == 0) {
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  if (pid < 0) return result;
  char buffer[4096];
  for (;;) {
    // EINTR retries; end of file or EIO ends the loop.
    const ssize_t got = ::read(terminal, buffer, sizeof buffer);
    if (got > 0) {
      result.out.append(buffer, static_cast<std::size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // EIO once the program has ended and closed its side
    }
  }
  ::close(terminal);
  int status = 0;
  if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.status = WEXITSTATUS(status);
  return result;
}

}  // namespace fhr::test
