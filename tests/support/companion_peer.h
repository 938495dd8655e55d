#pragma once
// The companion stand-in (companion/fhl_peer_main.cpp, built as fhl_peer)
// run as a process of its own, as the real companion would run, and what it
// recorded.
#include <sys/types.h>

#include <string>
#include <vector>

namespace fhr::test {

// What the stand-in received: each request line, and each text read from a
// data channel (bytes as received, the final zero byte included).
struct CompanionRecord {
  std::vector<std::string> requests;
  std::vector<std::string> texts;
};

CompanionRecord ReadCompanionRecord(const std::string& recordFile);

// A running stand-in, stopped when the object goes away.
class CompanionPeer {
 public:
  // Starts one listening on `socket`, with the stand-in's `options`
  // ("--refuse", "--silent", ...), and waits until it listens.
  CompanionPeer(const std::string& socket, const std::string& recordFile, const std::vector<std::string>& options = {});
  // Takes over the stand-in that a launcher (InstallCompanionLauncher)
  // started, once its pid file has appeared; not running when it does not
  // appear within a few seconds.
  static CompanionPeer Adopt(const std::string& pidFile);
  ~CompanionPeer();
  CompanionPeer(CompanionPeer&& other) noexcept;
  CompanionPeer(const CompanionPeer&) = delete;
  CompanionPeer& operator=(const CompanionPeer&) = delete;
  CompanionPeer& operator=(CompanionPeer&&) = delete;

  bool running() const { return pid_ > 0; }

 private:
  CompanionPeer() = default;
  pid_t pid_ = -1;
  bool child_ = false;  // ours to reap
};

// Puts the program `fhl` into `appDir`: a launcher that starts the stand-in
// (its socket from XDG_RUNTIME_DIR) recording into `recordFile` and writing
// its pid to `pidFile`.
void InstallCompanionLauncher(const std::string& appDir, const std::string& recordFile, const std::string& pidFile,
                              const std::vector<std::string>& options = {});

// Puts a program `fhl` into `appDir` that starts and ends without listening.
void InstallDeadCompanion(const std::string& appDir);

}  // namespace fhr::test
