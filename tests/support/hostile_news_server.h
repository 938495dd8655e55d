#pragma once
// A news server on 127.0.0.1 that misbehaves in one chosen way: a greeting
// that is wrong, endless, silent or trickled; a connection closed under the
// client; article replies with the wrong number, out of order, with NUL
// bytes, tens of megabytes long, with a line that never ends, trickled, or
// long 423 lines for every request. Everything else it answers as the fake
// news server does, over the group and articles the test gives it. Group
// numbers at the top of the 64-bit range or a high mark below the low one
// need no script: they are the group the server is made with.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "support/fake_news_server.h"

namespace fhr::test {

enum class Hostility {
  kBadGreeting,         // "400" instead of "200"
  kGarbageGreeting,     // a greeting without a status code
  kEndlessGreeting,     // greeting bytes without a line end, for as long as the client reads
  kSilentGreeting,      // the connection opens and nothing is said
  kTrickledGreeting,    // the greeting one trickle step at a time
  kCloseAfterGreeting,  // the greeting, then the connection is closed
  kCloseAtGroup,        // the connection is closed when GROUP arrives
  kWrongNumber,         // the 220 line of the target article names another number
  kOutOfOrder,          // the replies to each pair of ARTICLE requests come swapped
  kNulBytes,            // every article carries NUL bytes in its header and body
  kHugeArticle,         // the target article is `size` bytes long
  kEndlessArticleLine,  // the target article has a line that never ends
  kTrickledArticle,     // the target article one trickle step at a time
  kLong423,             // every ARTICLE is refused with a 423 line of `size` bytes
};

class HostileNewsServer : public FakeNewsServer {
 public:
  HostileNewsServer(Hostility hostility, std::string group, std::int64_t low, std::int64_t high);
  ~HostileNewsServer() override;

  // The article the article behaviours are aimed at.
  void set_target(std::int64_t number) { target_ = number; }
  // The length of the huge article or of the 423 line.
  void set_size(std::size_t bytes) { size_ = bytes; }
  // Trickling sends `bytes` at a time, `interval` apart.
  void set_trickle(std::size_t bytes, std::chrono::milliseconds interval) {
    trickle_bytes_ = bytes;
    trickle_interval_ = interval;
  }
  // Bytes sent by the endless behaviours before they gave up (or the client went).
  std::size_t endless_bytes() const { return endless_bytes_.load(); }

 protected:
  bool Greet(int fd) override;
  bool Answer(int fd, const std::string& command) override;

 private:
  // Sends `bytes` a trickle step at a time; false when the client has gone.
  bool Trickle(int fd, const std::string& bytes);
  // Sends `head`, then filler without a line end until the client goes or
  // a gigabyte has gone out; always false: the connection is over.
  bool Endless(int fd, const std::string& head);
  bool AnswerArticle(int fd, std::int64_t number);
  std::string Filler(std::size_t bytes) const;

  Hostility hostility_;
  std::int64_t target_ = -1;
  std::size_t size_ = 40 * 1024 * 1024;
  std::size_t trickle_bytes_ = 1;
  std::chrono::milliseconds trickle_interval_{1000};
  std::string held_;  // a reply held back to be sent after the next one
  std::atomic<std::size_t> endless_bytes_{0};
};

}  // namespace fhr::test
