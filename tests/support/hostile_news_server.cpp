/*
 * A FakeNewsServer that misbehaves in the one way its Hostility names. Greet and Answer are
 * overridden, and every ARTICLE command goes to AnswerArticle, which applies the chosen fault (for
 * most kinds only to the target article) and otherwise falls back to the base server's answer.
 * Trickle sends a reply in small pieces with pauses, and Endless sends filler until a limit is
 * reached or the client stops; both watch stopping() so the test can end. The destructor calls
 * Stop so the serving thread ends before this object's members go.
 */
#include "support/hostile_news_server.h"

#include <poll.h>
#include <sys/socket.h>

#include <cstdlib>
#include <thread>

namespace fhr::test {

namespace {

// 1 GiB: the total Endless may send over the server's life, counted in endless_bytes_, for a
// client that keeps reading.
constexpr std::size_t kEndlessLimit = std::size_t{1} << 30;

}  // namespace

HostileNewsServer::HostileNewsServer(Hostility hostility, std::string group, std::int64_t low, std::int64_t high)
    : FakeNewsServer(std::move(group), low, high), hostility_(hostility) {}

HostileNewsServer::~HostileNewsServer() { Stop(); }

std::string HostileNewsServer::Filler(std::size_t bytes) const { return std::string(bytes, 'x'); }

bool HostileNewsServer::Trickle(int fd, const std::string& bytes) {
  // 41 bytes with trickle_bytes_ of 10 go out as 10, 10, 10, 10 and 1; substr clips the last
  // piece.
  for (std::size_t at = 0; at < bytes.size(); at += trickle_bytes_) {
    if (stopping() || !SendAll(fd, bytes.substr(at, trickle_bytes_))) return false;
    // Sleep in small steps, so the server stops soon when the test ends.
    for (auto slept = std::chrono::milliseconds(0); slept < trickle_interval_ && !stopping();
         slept += std::chrono::milliseconds(10)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  return true;
}

bool HostileNewsServer::Endless(int fd, const std::string& head) {
  if (!SendAll(fd, head)) return false;
  const std::string chunk = Filler(64 * 1024);
  while (endless_bytes_.load() < kEndlessLimit && SendAll(fd, chunk)) endless_bytes_ += chunk.size();
  return false;
}

bool HostileNewsServer::Greet(int fd) {
  switch (hostility_) {
    case Hostility::kBadGreeting: return SendAll(fd, "400 not today\r\n");
    case Hostility::kGarbageGreeting: return SendAll(fd, "hello, whoever you are\r\n");
    // A "200 " status followed by filler with no line end, so the greeting line never ends.
    case Hostility::kEndlessGreeting: return Endless(fd, "200 ");
    case Hostility::kSilentGreeting: {
      // Reads whatever comes and says nothing, until the client goes.
      char chunk[4096];
      while (!stopping()) {
        pollfd waiting{fd, POLLIN, 0};
        if (poll(&waiting, 1, 50) > 0 && recv(fd, chunk, sizeof chunk, 0) <= 0) break;
      }
      return false;
    }
    case Hostility::kTrickledGreeting: return Trickle(fd, "200 fake news server ready, in no hurry\r\n");
    case Hostility::kCloseAfterGreeting:
      // The normal greeting is sent, then the connection ends before any command is read.
      FakeNewsServer::Greet(fd);
      return false;
    default: return FakeNewsServer::Greet(fd);
  }
}

bool HostileNewsServer::Answer(int fd, const std::string& command) {
  // Ends the connection without a reply when a group is selected.
  if (hostility_ == Hostility::kCloseAtGroup && command.rfind("GROUP ", 0) == 0) return false;
  // Every ARTICLE command goes through AnswerArticle. Commands of other kinds keep the base
  // answers.
  if (command.rfind("ARTICLE ", 0) == 0) return AnswerArticle(fd, std::atoll(command.c_str() + 8));
  return FakeNewsServer::Answer(fd, command);
}

bool HostileNewsServer::AnswerArticle(int fd, std::int64_t number) {
  const auto* found = FindArticle(number);
  const bool target = number == target_;
  switch (hostility_) {
    // Applies to every article, even ones that exist: one status line of size_ filler bytes.
    case Hostility::kLong423: return SendAll(fd, "423 " + Filler(size_) + "\r\n");
    case Hostility::kWrongNumber:
      if (target && found) {
        std::string reply = ArticleReply(number, found->first, found->second);
        // Position 4 follows "220 ", so for article 41 the status line says 42 while the
        // Message-ID still says 41.
        reply.replace(4, std::to_string(number).size(), std::to_string(number + 1));
        return SendAll(fd, reply);
      }
      break;
    case Hostility::kOutOfOrder: {
      const std::string reply =
          found ? ArticleReply(number, found->first, found->second) : std::string("423 no such article\r\n");
      // Holds the first reply back and sends it after the next one, so each pair of replies
      // arrives swapped. A last reply with no successor stays held.
      if (held_.empty()) {
        held_ = reply;
        return true;
      }
      const std::string earlier = std::move(held_);
      held_.clear();
      return SendAll(fd, reply + earlier);
    }
    case Hostility::kNulBytes:
      if (found) {
        // The body starts with NUL bytes, and an X-Nul header holding a NUL is inserted before
        // Subject:. Strings built with an explicit length keep the NULs.
        std::string reply = ArticleReply(number, found->first, std::string("\0nul\0", 5) + found->second);
        reply.insert(reply.find("\r\nSubject:"), std::string("\r\nX-Nul: a\0b", 12));
        return SendAll(fd, reply);
      }
      break;
    case Hostility::kHugeArticle:
      if (target && found) {
        // Lines of 1000 bytes, as a large binary posting would have.
        std::string body;
        body.reserve(size_ + 1024);
        while (body.size() < size_) body += Filler(998) + "\r\n";
        body.resize(body.size() - 2);
        return SendAll(fd, ArticleReply(number, found->first, body));
      }
      break;
    case Hostility::kEndlessArticleLine:
      if (target && found) {
        const std::string reply = ArticleReply(number, found->first, found->second);
        // Sends the status line and headers up to the blank line, then endless filler: a body line
        // that never ends.
        return Endless(fd, reply.substr(0, reply.find("\r\n\r\n") + 4));
      }
      break;
    case Hostility::kTrickledArticle:
      if (target && found) return Trickle(fd, ArticleReply(number, found->first, found->second));
      break;
    default: break;
  }
  // Every case not handled above falls to the base answer, which also applies StallAt and
  // DropInside.
  return FakeNewsServer::Answer(fd, "ARTICLE " + std::to_string(number));
}

}  // namespace fhr::test
