/*
 * A peer for one client on a loopback port that plays a script: send bytes, expect exact bytes,
 * hold until the client closes, or hang up. Say, Expect, Hold and Hangup queue steps, and Start
 * opens the listener and runs Serve on its own thread. Serve reads steps_ without a lock, so the
 * whole script must be queued before Start. Finish joins that thread and returns the first problem
 * noted, or an empty string when the script went through. Every byte read from the client also
 * goes to received_ under mutex_, for received().
 */
#include "support/scripted_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "support/loopback_listener.h"

namespace fhr::test {

namespace {
// Every wait (for the connection, or for the whole of one Expect or Hold read) gives up after this
// long, so a silent client fails the test instead of hanging it.
constexpr auto kStepLimit = std::chrono::seconds(10);
}

// Makes client bytes readable in a problem message. CR and LF become \r and \n, and other bytes
// below 0x20 or from 0x7F up become \xNN, so byte 0x1B shows as \x1b. Reading each byte as
// unsigned char keeps bytes above 0x7F from turning negative.
std::string Escaped(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20 || c >= 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

ScriptedPeer::ScriptedPeer() = default;

// The serving thread is joined before the listening socket is closed, because Serve still uses it
// until it returns.
ScriptedPeer::~ScriptedPeer() {
  if (thread_.joinable()) thread_.join();
  if (listen_fd_ >= 0) close(listen_fd_);
}

ScriptedPeer& ScriptedPeer::Say(std::string bytes) {
  steps_.push_back({Step::kSay, std::move(bytes)});
  return *this;
}
ScriptedPeer& ScriptedPeer::Expect(std::string bytes) {
  steps_.push_back({Step::kExpect, std::move(bytes)});
  return *this;
}
ScriptedPeer& ScriptedPeer::Hold() {
  steps_.push_back({Step::kHold, {}});
  return *this;
}
ScriptedPeer& ScriptedPeer::Hangup() {
  steps_.push_back({Step::kHangup, {}});
  return *this;
}

void ScriptedPeer::Start() {
  // A backlog of 1 is enough, since Serve accepts a single client.
  const LoopbackListener listener = ListenOnLoopback(1);
  listen_fd_ = listener.fd;
  port_ = listener.port;
  thread_ = std::thread([this] { Serve(); });
}

void ScriptedPeer::Note(const std::string& problem) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Only the first problem is kept, because the ones after it usually follow from it.
  if (problem_.empty()) problem_ = problem;
}

// Reads `size` bytes, or up to the client's close when `size` is 0.
bool ScriptedPeer::ReadExactly(int fd, std::size_t size, std::string* out) {
  // One deadline covers the whole read, and the wait left is worked out again before each poll. In
  // a sized read, want stops at the bytes still missing: with size 10 and 6 read, it is 4. That
  // way the read never takes bytes meant for the next step. When the client closes, a read to
  // close returns true, but a sized read returns false.
  auto deadline = std::chrono::steady_clock::now() + kStepLimit;
  while (size == 0 || out->size() < size) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    char buffer[4096];
    std::size_t want = size == 0 ? sizeof buffer : std::min(sizeof buffer, size - out->size());
    ssize_t n = recv(fd, buffer, want, 0);
    if (n <= 0) return size == 0;
    out->append(buffer, static_cast<std::size_t>(n));
    std::lock_guard<std::mutex> lock(mutex_);
    received_.append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

// Waits up to kStepLimit for the one client, then runs the steps in order until one fails or ends
// the connection.
void ScriptedPeer::Serve() {
  pollfd p{listen_fd_, POLLIN, 0};
  if (poll(&p, 1, static_cast<int>(std::chrono::milliseconds(kStepLimit).count())) <= 0) {
    Note("no client connected");
    return;
  }
  int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) {
    Note("accept failed");
    return;
  }
  bool open = true;
  for (std::size_t i = 0; i < steps_.size() && open; ++i) {
    const Step& step = steps_[i];
    switch (step.kind) {
      case Step::kSay:
        // MSG_NOSIGNAL makes a send to a client that has gone fail instead of raising SIGPIPE, and
        // a short send counts as a failure.
        if (send(fd, step.bytes.data(), step.bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(step.bytes.size())) {
          Note("could not say step " + std::to_string(i));
          open = false;
        }
        break;
      case Step::kExpect: {
        std::string got;
        // Only the expected number of bytes is read, so a longer reply leaves the rest for the
        // next step.
        if (!ReadExactly(fd, step.bytes.size(), &got) || got != step.bytes) {
          Note("step " + std::to_string(i) + ": expected \"" + Escaped(step.bytes) + "\", client sent \"" +
               Escaped(got) + "\"");
          open = false;
        }
        break;
      }
      case Step::kHold: {
        std::string extra;
        ReadExactly(fd, 0, &extra);
        if (!extra.empty()) Note("client sent \"" + Escaped(extra) + "\" while the peer held");
        open = false;
        break;
      }
      // Setting fd to -1 skips the final drain and the second close.
      case Step::kHangup:
        close(fd);
        fd = -1;
        open = false;
        break;
    }
  }
  if (fd >= 0) {
    // When the script ends with the connection open, Serve waits for the client to close, up to
    // kStepLimit, and reports anything more it sent.
    if (open) {
      std::string extra;
      ReadExactly(fd, 0, &extra);
      if (!extra.empty()) Note("client sent \"" + Escaped(extra) + "\" after the script");
    }
    close(fd);
  }
}

std::string ScriptedPeer::Finish() {
  // The join comes first, so problem_ is final when it is read.
  if (thread_.joinable()) thread_.join();
  std::lock_guard<std::mutex> lock(mutex_);
  return problem_;
}

std::string ScriptedPeer::received() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

}  // namespace fhr::test
