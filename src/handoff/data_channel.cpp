/*
 * Creates one hand-off's data channel: a freshly made directory with a random name, set to mode
 * 0700, with a listening socket inside it. It then accepts only a connection whose peer uid equals
 * the owner's, writes the data to it and waits for the companion's confirmation line. Deliver
 * writes to the connection that AwaitPeer accepted, so the calls go Create, AwaitPeer, Deliver.
 * The destructor closes both descriptors and removes the socket file and then the directory,
 * keeping errno as it was.
 */
#include "handoff/data_channel.h"

#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/random_bytes.h"
#include "handoff/handoff_protocol.h"

namespace fhr {
namespace {

// 128 random bits as hexadecimal: nobody guesses the channel's directory.
bool RandomName(std::string* name) {
  unsigned char bytes[16];
  if (!FillRandomBytes(bytes, sizeof(bytes))) {
    // EIO gives Create's nullptr a cause in errno, as the header promises.
    errno = EIO;
    return false;
  }
  static const char* kHex = "0123456789abcdef";
  name->clear();
  for (unsigned char b : bytes) {
    // Each byte gives two digits, high nibble first: 0xA7 gives "a7", so the 16 bytes make a
    // 32-character name.
    name->push_back(kHex[b >> 4]);
    name->push_back(kHex[b & 15]);
  }
  return true;
}

}  // namespace

std::unique_ptr<DataChannel> DataChannel::Create(const std::string& runtimeDir, uid_t ownerUid) {
  std::string random;
  if (!RandomName(&random)) return nullptr;
  std::string dir = runtimeDir;
  // A separator is added only when missing, so "/tmp/x" and "/tmp/x/" both give
  // "/tmp/x/fhr-handoff-" followed by the hex name.
  if (!dir.empty() && dir.back() != '/') dir += '/';
  dir += "fhr-handoff-" + random;
  // mkdir fails on an existing name, so nothing planted there is reused.
  if (mkdir(dir.c_str(), 0700) != 0) return nullptr;
  // mkdir's mode is narrowed by the umask; chmod sets exactly 0700 whatever the umask is.
  if (chmod(dir.c_str(), 0700) != 0) {
    // errno is saved because rmdir may overwrite it, and the caller should see why chmod failed.
    const int saved = errno;
    rmdir(dir.c_str());
    errno = saved;
    return nullptr;
  }
  std::string socketPath = dir + "/data";
  UniqueFd listener = ListenLocal(socketPath);
  if (!listener.valid()) {
    const int saved = errno;
    rmdir(dir.c_str());
    errno = saved;
    return nullptr;
  }
  return std::unique_ptr<DataChannel>(
      new DataChannel(std::move(dir), std::move(socketPath), std::move(listener), ownerUid));
}

DataChannel::DataChannel(std::string dir, std::string socketPath, UniqueFd listener, uid_t ownerUid)
    : dir_(std::move(dir)), socketPath_(std::move(socketPath)), listener_(std::move(listener)), ownerUid_(ownerUid) {}

DataChannel::~DataChannel() {
  // The descriptors are closed, then the socket file is unlinked before rmdir, because rmdir fails
  // on a directory that still holds an entry.
  const int saved = errno;
  peer_.Reset();
  listener_.Reset();
  unlink(socketPath_.c_str());
  rmdir(dir_.c_str());
  errno = saved;
}

bool DataChannel::AwaitPeer(HandOffDeadline deadline) {
  for (;;) {
    // The listener is non-blocking, so accept4 returns at once; the accepted socket is
    // non-blocking too, which SendAll and ReceiveLine wait around.
    UniqueFd peer(accept4(listener_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (peer.valid()) {
      const std::optional<uid_t> uid = PeerUid(peer.get());
      // When PeerUid yields nothing, the connection is refused like another user's.
      if (uid && *uid == ownerUid_) {
        peer_ = std::move(peer);
        return true;
      }
      ++strangersRefused_;
      continue;  // closed as it goes out of scope
    }
    // ECONNABORTED means a client left before it was accepted, so the wait goes on; any other
    // error ends it.
    if (errno != EAGAIN && errno != EINTR && errno != ECONNABORTED) return false;
    // A false return keeps WaitForSocket's errno: ETIMEDOUT at the deadline, EINTR when the
    // program is ending.
    if (!WaitForSocket(listener_.get(), POLLIN, deadline)) return false;
  }
}

bool DataChannel::Deliver(std::string_view data, HandOffDeadline deadline) {
  if (!SendAll(peer_.get(), data, deadline)) return false;
  std::string answer;
  // The limit is the length of "OK\n", so a longer answer fails with EMSGSIZE, and a differing
  // line such as "NO\n" fails below with EPROTO.
  if (!ReceiveLine(peer_.get(), deadline, kCompanionAccepts.size(), &answer)) return false;
  if (answer != kCompanionAccepts) {
    errno = EPROTO;
    return false;
  }
  return true;
}

}  // namespace fhr
