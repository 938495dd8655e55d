/*
 * A scripted NNTP server for tests. Start opens a loopback listener and runs Serve on a thread of
 * its own, which accepts one connection at a time and hands it to ServeConnection. ServeConnection
 * splits the input into CRLF-ended commands, records each under mutex_, and passes it to the
 * virtual Answer, which replies from the articles_ map and the group's low and high marks. The
 * test thread and the serving thread share commands_ and the stall state (with its condition
 * variable) under mutex_, and stop_ atomically. Articles and failure settings are read by the
 * serving thread without the lock, so they are set before Start.
 */
#include "support/fake_news_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>

#include "support/loopback_listener.h"

namespace fhr::test {

FakeNewsServer::FakeNewsServer(std::string group, std::int64_t low, std::int64_t high)
    : group_(std::move(group)), low_(low), high_(high) {}

FakeNewsServer::~FakeNewsServer() {
  // Stop joins the thread before the listener is closed, so Serve never polls a closed descriptor.
  Stop();
  if (listen_fd_ >= 0) close(listen_fd_);
}

void FakeNewsServer::Stop() {
  stop_.store(true);
  if (thread_.joinable()) thread_.join();
}

void FakeNewsServer::AddArticle(std::int64_t number, const std::string& subject, const std::string& body) {
  // A second call for the same number replaces the first article.
  articles_[number] = {subject, body};
}

void FakeNewsServer::FillWithNoise() {
  for (std::int64_t n = low_; n <= high_; ++n) {
    char subject[64];
    // The number times a fixed constant, zero-padded to 48 hex digits, gives neighbouring numbers
    // different subjects of one length.
    std::snprintf(subject, sizeof subject, "%048llx", static_cast<unsigned long long>(n) * 2654435761ULL);
    // Numbers that already have an article keep it, so articles added before this call survive.
    if (!articles_.count(n)) AddArticle(n, subject, "noise " + std::to_string(n));
  }
}

bool FakeNewsServer::WaitUntilStalled() {
  std::unique_lock<std::mutex> lock(mutex_);
  // Returns false when 10 s pass with no stall. The predicate also covers a stall reached before
  // the wait began.
  return stalled_changed_.wait_for(lock, std::chrono::seconds(10), [this] { return stalled_; });
}

void FakeNewsServer::Start() {
  const LoopbackListener listener = ListenOnLoopback(4);
  listen_fd_ = listener.fd;
  port_ = listener.port;
  // The thread uses this, so Stop must join it before the object's members go.
  thread_ = std::thread([this] { Serve(); });
}

std::vector<std::string> FakeNewsServer::commands() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return commands_;
}

int FakeNewsServer::ArticleRequests(std::int64_t number) const {
  int count = 0;
  // Each command is compared whole, so "ARTICLE 12" is not counted for "ARTICLE 123".
  for (const std::string& command : commands()) count += command == "ARTICLE " + std::to_string(number);
  return count;
}

void FakeNewsServer::Serve() {
  while (!stop_.load()) {
    pollfd waiting{listen_fd_, POLLIN, 0};
    // The 50 ms poll lets the loop notice stop_ soon after Stop is called.
    if (poll(&waiting, 1, 50) <= 0) continue;
    int fd = accept(listen_fd_, nullptr, nullptr);
    if (fd < 0) continue;
    ServeConnection(fd);
    // An orderly end (FIN, not a reset that could discard what the client
    // has not read yet): stop sending, then wait for the client to go.
    shutdown(fd, SHUT_WR);
    char chunk[4096];
    // Waits up to 100 polls of 50 ms, about 5 s, for the client to close (recv returning 0) or
    // fail. Data still arriving is read and dropped.
    for (int i = 0; i < 100 && !stop_.load(); ++i) {
      pollfd client{fd, POLLIN, 0};
      if (poll(&client, 1, 50) > 0 && recv(fd, chunk, sizeof chunk, 0) <= 0) break;
    }
    close(fd);
  }
}

bool FakeNewsServer::SendAll(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // A client that stops reading must not hold the server's thread when
    // the test ends.
    pollfd writable{fd, POLLOUT, 0};
    if (poll(&writable, 1, 50) <= 0) {
      if (stop_.load()) return false;
      continue;
    }
    ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    // An interrupted send or a full buffer means polling again rather than failing.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

const std::pair<std::string, std::string>* FakeNewsServer::FindArticle(std::int64_t number) const {
  auto found = articles_.find(number);
  // An article added outside low..high is not found, as if it did not exist.
  if (found == articles_.end() || number < low_ || number > high_) return nullptr;
  return &found->second;
}

bool FakeNewsServer::Greet(int fd) { return SendAll(fd, "200 fake news server ready\r\n"); }

std::string FakeNewsServer::ArticleReply(std::int64_t number, const std::string& subject,
                                         const std::string& body) const {
  const std::string id = "<" + std::to_string(number) + "@fake.invalid>";
  return "220 " + std::to_string(number) + " " + id + " article\r\n" +
         "Path: fake.invalid!not-for-mail\r\nFrom: nobody@fake.invalid\r\nNewsgroups: " + group_ +
         "\r\nSubject: " + subject + "\r\nMessage-ID: " + id + "\r\n\r\n" + body + "\r\n.\r\n";
}

void FakeNewsServer::ServeConnection(int fd) {
  // However the connection ends, a stall at one of its articles ends too.
  struct StallEnds {
    FakeNewsServer* server;
    ~StallEnds() {
      std::lock_guard<std::mutex> lock(server->mutex_);
      server->stalled_fd_ = -1;
    }
  } stall_ends{this};
  if (!Greet(fd)) return;
  std::string buffer;
  while (!stop_.load()) {
    std::size_t end;
    // Handles every complete line already buffered before reading more. A partial line stays in
    // buffer until its CRLF arrives.
    while ((end = buffer.find("\r\n")) != std::string::npos) {
      std::string command = buffer.substr(0, end);
      buffer.erase(0, end + 2);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        commands_.push_back(command);
        // Behind the stalled article commands are only recorded and
        // counted, until the client goes.
        if (fd == stalled_fd_) {
          ++behind_stall_;
          continue;
        }
      }
      if (!Answer(fd, command)) return;
    }
    pollfd waiting{fd, POLLIN, 0};
    if (poll(&waiting, 1, 50) <= 0) continue;
    char chunk[4096];
    ssize_t n = recv(fd, chunk, sizeof chunk, 0);
    // The client closed the connection or the read failed.
    if (n <= 0) return;
    buffer.append(chunk, static_cast<std::size_t>(n));
  }
}

std::size_t FakeNewsServer::commands_behind_stall() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return behind_stall_;
}

bool FakeNewsServer::Answer(int fd, const std::string& command) {
  // rfind from position 0 can only match at the start of the command.
  auto starts = [&command](const char* prefix) { return command.rfind(prefix, 0) == 0; };
  if (command == "MODE READER") return SendAll(fd, "200 reader mode\r\n");
  if (command == "CAPABILITIES") return SendAll(fd, "101 Capability list:\r\nVERSION 2\r\nREADER\r\nHDR\r\n.\r\n");
  if (command == "QUIT") {
    // The reply's outcome does not matter: the connection ends either way.
    SendAll(fd, "205 bye\r\n");
    return false;
  }
  if (starts("GROUP ")) {
    if (command.substr(6) != group_) return SendAll(fd, "411 no such group\r\n");
    // An empty group is reported when high < low: low 10 and high 9 give "211 0 10 9 group".
    const std::int64_t count = high_ >= low_ ? high_ - low_ + 1 : 0;
    return SendAll(fd, "211 " + std::to_string(count) + " " + std::to_string(low_) + " " + std::to_string(high_) +
                           " " + group_ + "\r\n");
  }
  if (starts("HDR subject ") || starts("XHDR subject ")) {
    // The last word starts the range. For "XHDR subject 5-", atoll reads 5 and stops at the dash,
    // so articles from 5 up to high are listed; an upper bound such as "5-10" is ignored.
    const std::int64_t first = std::atoll(command.substr(command.rfind(' ') + 1).c_str());
    std::string reply = starts("HDR") ? "225 headers follow\r\n" : "221 headers follow\r\n";
    for (const auto& [number, article] : articles_) {
      if (number >= first && number <= high_) reply += std::to_string(number) + " " + article.first + "\r\n";
    }
    return SendAll(fd, reply + ".\r\n");
  }
  if (starts("ARTICLE ")) {
    const std::int64_t number = std::atoll(command.substr(8).c_str());
    // Checked before the article lookup, so a stall also happens at a number that has no article.
    if (number == stall_at_) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        stalled_ = true;
        stalled_fd_ = fd;
      }
      stalled_changed_.notify_all();
      return true;  // never answered
    }
    const auto* found = FindArticle(number);
    if (!found) return SendAll(fd, "423 no such article\r\n");
    const std::string reply = ArticleReply(number, found->first, found->second);
    if (number == drop_inside_) {
      // Reset first, so a retry on a new connection gets the whole article.
      drop_inside_ = -1;
      // Sends half of the whole reply, status line included: 200 bytes of a 400-byte reply.
      SendAll(fd, reply.substr(0, reply.size() / 2));
      return false;
    }
    return SendAll(fd, reply);
  }
  return SendAll(fd, "500 unknown command\r\n");
}

}  // namespace fhr::test
