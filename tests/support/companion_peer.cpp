/*
 * Starts, adopts and stops the fhl_peer program, and parses its record file. A constructed
 * CompanionPeer spawns the program itself, and the destructor kills and reaps it. Adopt takes over
 * one that a launcher started, learning its pid from the pid file; it is killed but not reaped.
 * InstallCompanionLauncher writes an `fhl` shell script that execs the peer with fixed options
 * plus its own arguments. InstallDeadCompanion writes one that exits at once.
 */
#include "support/companion_peer.h"

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace fhr::test {
namespace {

// Connecting only succeeds once the peer has called listen, which a mere existing socket file
// would not show.
bool Listening(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  close(fd);
  return ok;
}

template <typename Ready>
bool WaitFor(Ready ready) {
  // 500 tries of 10 ms give about five seconds.
  for (int i = 0; i < 500; ++i) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

std::string Quoted(const std::string& text) {
  std::string out = "'";
  // Each quote becomes close, escaped quote, reopen: it's becomes 'it'\''s'.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

void WriteProgram(const std::string& path, const std::string& script) {
  std::ofstream(path) << script;
  chmod(path.c_str(), 0755);
}

std::string Unhex(const std::string& hex) {
  std::string out;
  // Each pair of digits becomes one byte; an odd trailing digit is dropped.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

}  // namespace

CompanionRecord ReadCompanionRecord(const std::string& recordFile) {
  CompanionRecord record;
  std::ifstream in(recordFile, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    // 8 and 5 are the lengths of "request " and "data ".
    if (line.rfind("request ", 0) == 0) record.requests.push_back(line.substr(8));
    if (line.rfind("data ", 0) == 0) record.texts.push_back(Unhex(line.substr(5)));
  }
  return record;
}

CompanionPeer::CompanionPeer(const std::string& socket, const std::string& recordFile,
                             const std::vector<std::string>& options) {
  std::vector<std::string> args = {FHL_PEER_PROGRAM, "--socket", socket, "--record", recordFile};
  args.insert(args.end(), options.begin(), options.end());
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  // On spawn failure pid_ stays -1, so running() is false and the destructor does nothing.
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return;
  pid_ = pid;
  child_ = true;
  // The wait's result is ignored, so the object may exist without a listening peer.
  WaitFor([&] { return Listening(socket); });
}

CompanionPeer CompanionPeer::Adopt(const std::string& pidFile) {
  CompanionPeer peer;
  if (!WaitFor([&] { return access(pidFile.c_str(), F_OK) == 0; })) return peer;
  std::ifstream in(pidFile);
  in >> peer.pid_;
  return peer;
}

CompanionPeer::CompanionPeer(CompanionPeer&& other) noexcept : pid_(other.pid_), child_(other.child_) {
  // With -1 in the moved-from object, its destructor kills nothing.
  other.pid_ = -1;
}

CompanionPeer::~CompanionPeer() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  // Only a spawned process is our child to reap; an adopted one is not.
  if (child_) waitpid(pid_, nullptr, 0);
}

void InstallCompanionLauncher(const std::string& appDir, const std::string& recordFile, const std::string& pidFile,
                              const std::vector<std::string>& options) {
  std::string script = "#!/bin/sh\nexec " + Quoted(FHL_PEER_PROGRAM) + " --record " + Quoted(recordFile) +
                       " --pidfile " + Quoted(pidFile);
  for (const std::string& option : options) script += " " + Quoted(option);
  // "$@" appends the launcher's own arguments after the fixed ones.
  WriteProgram(appDir + "/fhl", script + " \"$@\"\n");
}

void InstallDeadCompanion(const std::string& appDir) { WriteProgram(appDir + "/fhl", "#!/bin/sh\nexit 0\n"); }

}  // namespace fhr::test
