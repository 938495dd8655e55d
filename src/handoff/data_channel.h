#pragma once
// The data channel of one hand-off: a listening socket in a directory of its
// own that only the user can enter (0700), under a random name nobody can
// guess, so that no other user can reach it, and a check of who connected,
// so that only the user's own process is given the text. Everything is
// removed when the object goes away.
#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>

#include "handoff/local_socket.h"

namespace fhr {

class DataChannel {
 public:
  // Makes the directory and the socket in `runtimeDir`, to be used by a
  // process of `ownerUid`. nullptr with errno set when it cannot.
  static std::unique_ptr<DataChannel> Create(const std::string& runtimeDir, uid_t ownerUid);
  ~DataChannel();
  DataChannel(const DataChannel&) = delete;
  DataChannel& operator=(const DataChannel&) = delete;

  // The socket's path, which the request hands to the companion.
  const std::string& name() const { return socketPath_; }

  // Waits for a connection of a process of the owner. A connection of any
  // other user is closed at once and the wait goes on. False with errno set
  // (ETIMEDOUT) when no such connection came before the deadline.
  bool AwaitPeer(HandOffDeadline deadline);
  // Connections refused because their process was another user's.
  int strangersRefused() const { return strangersRefused_; }

  // Writes `data` to the peer and waits for its confirmation line. False
  // with errno set when the write or the wait fails or the peer closes
  // without confirming (ECONNRESET).
  bool Deliver(std::string_view data, HandOffDeadline deadline);

 private:
  DataChannel(std::string dir, std::string socketPath, UniqueFd listener, uid_t ownerUid);

  std::string dir_;
  std::string socketPath_;
  UniqueFd listener_;
  UniqueFd peer_;
  uid_t ownerUid_;
  int strangersRefused_ = 0;
};

}  // namespace fhr
