#include "support/tcp_relay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <string>

#include "support/loopback_listener.h"

namespace fhr::test {

namespace {

void NoDelay(int fd) {
  int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

bool SendAll(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// A capped direction holds one delay's worth of its link plus this much.
constexpr std::uint64_t kCappedSlack = 64 * 1024;
// A capped direction sends at most this much at once, so a large chunk does
// not leave in one burst.
constexpr std::size_t kCappedPiece = 16 * 1024;

}  // namespace

struct TcpRelay::Connection {
  int client = -1;
  int server = -1;
  bool cut = false;  // this connection is the one to cut
  ~Connection() {
    if (client >= 0) close(client);
    if (server >= 0) close(server);
  }
  void ShutDown() {
    shutdown(client, SHUT_RDWR);
    shutdown(server, SHUT_RDWR);
  }
};

TcpRelay::TcpRelay(int target_port, Options options) : target_port_(target_port), options_(options) {}

TcpRelay::~TcpRelay() {
  stop_.store(true);
  if (acceptor_.joinable()) acceptor_.join();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& connection : connections_) connection->ShutDown();
  }
  for (std::thread& pump : pumps_) pump.join();
  if (listen_fd_ >= 0) close(listen_fd_);
}

void TcpRelay::Start() {
  const LoopbackListener listener = ListenOnLoopback(8);
  listen_fd_ = listener.fd;
  port_ = listener.port;
  acceptor_ = std::thread([this] { Accept(); });
}

void TcpRelay::Accept() {
  while (!stop_.load()) {
    pollfd waiting{listen_fd_, POLLIN, 0};
    if (poll(&waiting, 1, 50) <= 0) continue;
    auto connection = std::make_shared<Connection>();
    connection->client = accept(listen_fd_, nullptr, nullptr);
    if (connection->client < 0) continue;
    connection->server = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    target.sin_port = htons(static_cast<std::uint16_t>(target_port_));
    if (connect(connection->server, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) continue;
    NoDelay(connection->client);
    NoDelay(connection->server);
    connection->cut = options_.cut_after_server_bytes > 0 && !cut_done_.exchange(true);
    std::lock_guard<std::mutex> lock(mutex_);
    connections_.push_back(connection);
    pumps_.emplace_back([this, connection] { Relay(connection, false); });
    pumps_.emplace_back([this, connection] { Relay(connection, true); });
  }
}

// One direction: a reader that stamps each chunk and a writer that sends it
// once its delay has passed, so data keeps flowing while earlier chunks wait.
// Under a cap the writer sends in small pieces, each once the link has
// carried the one before, and the reader waits while the direction is full.
void TcpRelay::Relay(std::shared_ptr<Connection> connection, bool from_server) {
  const int from = from_server ? connection->server : connection->client;
  const int to = from_server ? connection->client : connection->server;
  using Clock = std::chrono::steady_clock;
  const std::uint64_t rate = options_.bytes_per_second;
  // What a capped direction may hold: one delay's worth of the link and a
  // little more, so a burst from the sender waits in its own socket.
  const std::uint64_t capacity =
      rate * static_cast<std::uint64_t>(options_.delay.count()) / 1000 + kCappedSlack;
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::pair<Clock::time_point, std::string>> chunks;
  std::uint64_t held = 0;
  bool reading_done = false;
  bool writing_done = false;

  std::thread writer([&] {
    Clock::time_point link_free = Clock::now();
    for (;;) {
      std::unique_lock<std::mutex> lock(mutex);
      changed.wait(lock, [&] { return !chunks.empty() || reading_done; });
      if (chunks.empty()) break;
      auto [due, bytes] = std::move(chunks.front());
      chunks.pop_front();
      lock.unlock();
      std::this_thread::sleep_until(due);
      bool sent = true;
      if (rate == 0) {
        sent = SendAll(to, bytes);
      } else {
        for (std::size_t offset = 0; sent && offset < bytes.size(); offset += kCappedPiece) {
          const std::string piece = bytes.substr(offset, kCappedPiece);
          const Clock::time_point begin = std::max(Clock::now(), link_free);
          std::this_thread::sleep_until(begin);
          sent = SendAll(to, piece);
          link_free = begin + std::chrono::duration_cast<Clock::duration>(
                                  std::chrono::duration<double>(static_cast<double>(piece.size()) / rate));
        }
      }
      lock.lock();
      held -= bytes.size();
      lock.unlock();
      changed.notify_all();
      if (!sent) break;
    }
    shutdown(to, SHUT_WR);
    {
      std::lock_guard<std::mutex> lock(mutex);
      writing_done = true;
    }
    changed.notify_all();
  });

  std::uint64_t relayed = 0;
  char buffer[65536];
  while (!stop_.load()) {
    if (rate > 0) {
      std::unique_lock<std::mutex> lock(mutex);
      changed.wait_for(lock, std::chrono::milliseconds(50), [&] { return held < capacity || writing_done; });
      if (writing_done) break;
      if (held >= capacity) continue;
    }
    pollfd waiting{from, POLLIN, 0};
    if (poll(&waiting, 1, 50) <= 0) continue;
    ssize_t n = recv(from, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    std::string bytes(buffer, static_cast<std::size_t>(n));
    bool cut_now = false;
    if (from_server && connection->cut && relayed + bytes.size() >= options_.cut_after_server_bytes) {
      bytes.resize(options_.cut_after_server_bytes - relayed);
      cut_now = true;
    }
    relayed += bytes.size();
    {
      std::lock_guard<std::mutex> lock(mutex);
      held += bytes.size();
      chunks.emplace_back(Clock::now() + options_.delay, std::move(bytes));
    }
    changed.notify_all();
    if (cut_now) break;
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    reading_done = true;
  }
  changed.notify_all();
  writer.join();
  if (from_server && connection->cut) connection->ShutDown();
}

}  // namespace fhr::test
