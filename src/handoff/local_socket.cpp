/*
 * Manages descriptors through UniqueFd and opens Unix-domain stream sockets that are non-blocking
 * and close-on-exec. It also does deadline-bounded sends and line reads on them. Every wait goes
 * through WaitForSocket, which polls in slices of at most 20 ms and calls WaitProcessing(0)
 * between slices. SendAll and ReceiveLine retry their call after each readiness report. Cleanup
 * paths save errno around close and unlink, so the errno reported belongs to the call that failed.
 */
#include "handoff/local_socket.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "core/pacing.h"

namespace fhr {
namespace {

// The longest the event loop goes without a turn during a wait.
constexpr std::chrono::milliseconds kSlice{20};

int SliceUntil(HandOffDeadline deadline) {
  // The time left is clamped to 0..20 ms: 5 ms left gives 5, 300 ms gives 20, and a passed
  // deadline gives 0, so poll returns at once.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - HandOffClock::now());
  return static_cast<int>(std::clamp(left, std::chrono::milliseconds(0), kSlice).count());
}

bool MakeAddress(const std::string& path, sockaddr_un* address) {
  *address = {};
  address->sun_family = AF_UNIX;
  // sun_path must keep a terminating zero from the zeroed address, so a path of exactly
  // sizeof(sun_path) bytes is refused, as is an empty one.
  if (path.empty() || path.size() >= sizeof(address->sun_path)) {
    errno = ENAMETOOLONG;
    return false;
  }
  std::memcpy(address->sun_path, path.data(), path.size());
  return true;
}

UniqueFd NewSocket() { return UniqueFd(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)); }

}  // namespace

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  // The descriptor is taken from `other`, and the one held before is closed by Reset.
  if (this != &other) Reset(other.Release());
  return *this;
}

int UniqueFd::Release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

void UniqueFd::Reset(int fd) {
  if (fd_ >= 0) {
    // errno is kept so that closing during cleanup does not replace the cause of a failure being
    // reported.
    const int saved = errno;
    close(fd_);
    errno = saved;
  }
  fd_ = fd;
}

void KeepAliveFor(std::chrono::milliseconds time) {
  const HandOffDeadline deadline = HandOffClock::now() + time;
  while (HandOffClock::now() < deadline && !ProgramTerminating()) {
    // With no descriptors, poll only sleeps for the slice.
    poll(nullptr, 0, SliceUntil(deadline));
    WaitProcessing(0);
  }
}

bool WaitForSocket(int fd, short events, HandOffDeadline deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    const int n = poll(&p, 1, SliceUntil(deadline));
    if (n > 0) return true;  // ready, or an error or hang-up the next call reports
    // EINTR from a signal counts as a finished slice, not a failure.
    if (n < 0 && errno != EINTR) return false;
    WaitProcessing(0);
    // This is checked after WaitProcessing, so an end noticed during processing stops the wait at
    // once.
    if (ProgramTerminating()) {
      errno = EINTR;
      return false;
    }
    if (HandOffClock::now() >= deadline) {
      errno = ETIMEDOUT;
      return false;
    }
  }
}

UniqueFd ConnectLocal(const std::string& path) {
  sockaddr_un address;
  if (!MakeAddress(path, &address)) return {};
  UniqueFd fd = NewSocket();
  if (!fd.valid()) return {};
  // A local connect completes at once or fails at once; EAGAIN means the
  // listener's queue is full, which counts as nobody there.
  if (connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) return {};
  return fd;
}

UniqueFd ListenLocal(const std::string& path) {
  sockaddr_un address;
  if (!MakeAddress(path, &address)) return {};
  UniqueFd fd = NewSocket();
  if (!fd.valid()) return {};
  if (bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) return {};
  // chmod after bind sets the socket file's mode whatever the umask is. On failure the file bind
  // created is unlinked so the path is free again.
  if (chmod(path.c_str(), 0600) != 0 || listen(fd.get(), 1) != 0) {
    const int saved = errno;
    unlink(path.c_str());
    errno = saved;
    return {};
  }
  return fd;
}

std::optional<uid_t> PeerUid(int fd) {
  ucred credentials{};
  socklen_t size = sizeof(credentials);
  // A reply shorter than ucred is refused rather than trusted.
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof(credentials)) {
    return std::nullopt;
  }
  return credentials.uid;
}

bool SendAll(int fd, std::string_view bytes, HandOffDeadline deadline) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a closed reader into an EPIPE error instead of a SIGPIPE.
    const ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    // A zero-byte send also falls through to waiting for POLLOUT.
    if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
    if (!WaitForSocket(fd, POLLOUT, deadline)) return false;
  }
  return true;
}

bool ReceiveLine(int fd, HandOffDeadline deadline, std::size_t limit, std::string* line) {
  line->clear();
  // The limit counts the LF: with limit 3, "OK\n" fits, and "OKAY\n" fails with EMSGSIZE after
  // three bytes.
  while (line->size() < limit) {
    char byte = 0;
    // One byte per recv, so nothing after the LF is taken off the socket.
    const ssize_t n = recv(fd, &byte, 1, 0);
    if (n == 1) {
      line->push_back(byte);
      if (byte == '\n') return true;
      continue;
    }
    if (n == 0) {
      errno = ECONNRESET;
      return false;
    }
    if (errno != EAGAIN && errno != EINTR) return false;
    if (!WaitForSocket(fd, POLLIN, deadline)) return false;
  }
  errno = EMSGSIZE;
  return false;
}

}  // namespace fhr
