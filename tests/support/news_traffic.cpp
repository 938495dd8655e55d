/*
 * Builds news articles in memory and feeds them to the loopback news server through the peers.sh
 * helper. Each Add call assembles headers and body and remembers the Message-ID, which
 * AddNymMessage returns. Post then writes all stored articles as one rnews batch, in the order
 * they were added. A splitmix64 sequence makes body sizes and contents repeat for a seed, while
 * Message-IDs and noise subjects come from the random-byte source and change on every run.
 */
#include "support/news_traffic.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "core/random_bytes.h"
#include "subjects/esub.h"
#include "subjects/hsub.h"
#include "subjects/subject_library.h"
#include "subjects/tag_codec.h"

namespace fhr::test {
namespace {

// The build-time paths are wrapped in single quotes for the shell, and FHR_PEERS_DIR is set for
// that one command only.
std::string PeersCommand(const std::string& arguments) {
  return "FHR_PEERS_DIR='" + std::string(FHR_BUILD_DIR) + "/peers' '" + std::string(FHR_SOURCE_DIR) +
         "/tests/support/peers.sh' " + arguments;
}

// Gives two hex digits per byte: 12 bytes make the 24-digit part of a Message-ID, and 24 bytes
// make a 48-digit subject.
std::string RandomHex(std::size_t bytes) {
  std::string raw(bytes, '\0');
  FillRandomBytes(raw.data(), raw.size());
  return HexLower(reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
}

// A small generator whose sequence is the same everywhere for a seed
// (splitmix64), unlike the standard distributions.
class SeededSequence {
 public:
  explicit SeededSequence(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // Uniform in [low, high].
  std::size_t Between(std::size_t low, std::size_t high) { return low + Next() % (high - low + 1); }

 private:
  std::uint64_t state_;
};

// Lines of 64 base64 characters up to `bytes`, as an armoured message looks.
StringList ArmouredBody(std::size_t bytes, SeededSequence& sequence) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  StringList body;
  std::size_t left = bytes;
  while (left > 0) {
    // Each line spends its length plus one for the newline. For 100 bytes, a 64-character line
    // leaves 35, then a 34-character line leaves 0. When one byte is left, a one-character line is
    // still made, so the body can end one byte over.
    const std::size_t length = std::min<std::size_t>(64, left > 1 ? left - 1 : 1);
    std::string line(length, 'A');
    for (char& c : line) c = kAlphabet[sequence.Next() % 64];
    left -= std::min(left, length + 1);
    body.Add(std::move(line));
  }
  return body;
}

}  // namespace

std::vector<std::size_t> RealisticBodySizes(int count, std::uint64_t seed) {
  SeededSequence sequence(seed);
  std::vector<std::size_t> sizes;
  sizes.reserve(static_cast<std::size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) {
    // Four in five are ordinary messages; the rest short notes or long ones.
    const std::uint64_t kind = sequence.Next() % 10;
    if (kind < 8) {
      sizes.push_back(sequence.Between(2 * 1024, 10 * 1024));
    } else if (kind == 8) {
      sizes.push_back(sequence.Between(1024, 2 * 1024));
    } else {
      sizes.push_back(sequence.Between(10 * 1024, 30 * 1024));
    }
  }
  return sizes;
}

void NewsTraffic::Add(const std::string& subject, const StringList& body) {
  std::string article = "Path: test.invalid!not-for-mail\nFrom: Nobody <nobody@test.invalid>\nNewsgroups: " + group_ +
                        "\nSubject: " + subject + "\nMessage-ID: <" + RandomHex(12) +
                        "@test.invalid>\nDate: Thu, 01 Jan 2026 00:00:00 GMT\n\n";
  // Reads the Message-ID back from the built header by skipping the 12 characters of "Message-ID:
  // ", keeping the angle brackets.
  message_id_ = article.substr(article.find("Message-ID: ") + 12);
  message_id_ = message_id_.substr(0, message_id_.find('\n'));
  for (const std::string& line : body) article += line + "\n";
  articles_.push_back(std::move(article));
}

void NewsTraffic::AddNoise(int count) {
  for (int i = 0; i < count; ++i) Add(RandomHex(24), {"noise"});
}

void NewsTraffic::AddRealisticNoise(int count, std::uint64_t seed) {
  // The body text comes from a second sequence with a differently derived seed, so sizes and
  // characters are both fixed for a seed.
  SeededSequence sequence(seed ^ 0x5eedULL);
  for (std::size_t size : RealisticBodySizes(count, seed)) Add(RandomHex(24), ArmouredBody(size, sequence));
}

std::string NewsTraffic::AddNymMessage(TagForm form, const std::string& subject, const std::string& passphrase,
                                       const StringList& body) {
  std::optional<std::string> tag;
  switch (form) {
    case TagForm::kEsubBlowfish: tag = MakeEncryptedSubject(subject, passphrase); break;
    case TagForm::kEsubIdea:
      if (LoadSubjectLibrary(std::string(FHR_BIN_DIR) + "/")) tag = LibraryMakeSubject(subject, passphrase);
      break;
    case TagForm::kHsub: tag = MakeHashedSubject(subject); break;
  }
  // With no tag nothing is added, so the batch and the last Message-ID stay as they were.
  if (!tag) return "";
  Add(*tag, body);
  return message_id_;
}

bool NewsTraffic::Post() const {
  FILE* feed = popen((PeersCommand("inject -") + " >/dev/null").c_str(), "w");
  if (!feed) return false;
  for (const std::string& article : articles_) {
    // Announces each article with its exact byte count. Post succeeds only when the script exits
    // with 0.
    std::fprintf(feed, "#! rnews %zu\n", article.size());
    std::fwrite(article.data(), 1, article.size(), feed);
  }
  return pclose(feed) == 0;
}

std::string CreateTestGroup(const std::string& tag) {
  // The pid and a process-wide counter keep names distinct between calls and between test
  // processes running at once.
  static std::atomic<int> counter{0};
  const std::string name = "alt.test." + tag + "." + std::to_string(getpid()) + "." + std::to_string(++counter);
  return std::system((PeersCommand("newgroup " + name) + " >/dev/null").c_str()) == 0 ? name : "";
}

bool EnsureGroup(const std::string& name) {
  return std::system((PeersCommand("newgroup " + name) + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace fhr::test
