#pragma once
// Unix-domain sockets for the companion hand-off, and the bounded waits on
// them. Every wait ends by a deadline and keeps handing control to the
// installed pacer (core/pacing.h), so a desktop window goes on handling
// events however long the companion takes.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace fhr {

using HandOffClock = std::chrono::steady_clock;
using HandOffDeadline = HandOffClock::time_point;

// A descriptor closed when the object goes away.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int Release();
  void Reset(int fd = -1);

 private:
  int fd_ = -1;
};

// Passes `time` in short slices, handing control to the pacer after each,
// so the front end stays alive. Returns early when the program is ending.
void KeepAliveFor(std::chrono::milliseconds time);

// Waits until `fd` is ready for `events` (POLLIN, POLLOUT). False when the
// deadline passes first (errno ETIMEDOUT), the program is ending (EINTR) or
// poll fails (its errno).
bool WaitForSocket(int fd, short events, HandOffDeadline deadline);

// A non-blocking stream socket connected to the socket at `path`; invalid,
// with errno set, when nobody listens there.
UniqueFd ConnectLocal(const std::string& path);

// A non-blocking stream socket listening at `path` (mode 0600, a backlog
// of one); invalid with errno set on failure.
UniqueFd ListenLocal(const std::string& path);

// The user id of the process at the other end of a connected socket, as
// the kernel recorded it when the connection was made.
std::optional<uid_t> PeerUid(int fd);

// Writes all of `bytes` before the deadline. False with errno set
// (ETIMEDOUT when the reader stopped taking bytes in time).
bool SendAll(int fd, std::string_view bytes, HandOffDeadline deadline);

// Reads up to and including the first LF, at most `limit` bytes, before the
// deadline. False with errno set: ETIMEDOUT, ECONNRESET when the other end
// closed first, EMSGSIZE when no LF came within the limit.
bool ReceiveLine(int fd, HandOffDeadline deadline, std::size_t limit, std::string* line);

}  // namespace fhr
