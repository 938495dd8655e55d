// The get pass against minimal clients that send the same commands and only
// read the replies, measured in the same run, and the pass's memory:
//
//   loopback  the loopback INN server, small noise articles: the pass as a
//             ratio of a client keeping 32 requests in flight and of one
//             that sends a command at a time;
//   links     2,000 articles of realistic sizes through the relay, as Tor
//             (800 ms round trip, 1 MB/s) and as a good home line (100 ms,
//             10 MB/s): the pass as a ratio of a client that sends every
//             request at once through the same relay (the ceiling);
//   memory    a pass over many small noise articles (--memory-articles N,
//             50,000 by default), then one over articles of realistic sizes
//             (--memory-realistic-articles N, 10,000 by default): the most
//             resident memory above the size before each.
//
// With no argument all three run. Groups of fixed names are kept between
// runs on the same peers, so articles posted once are reused. Uses the peers
// of tests/support/peers.sh when they run, else starts them (and stops them
// at the end).
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "nntp/net_stream.h"
#include "nntp/nntp_reply.h"
#include "retrieval/nntp_thread.h"
#include "subjects/subject_line.h"
#include "support/news_traffic.h"
#include "support/peer_ports.h"
#include "support/tcp_relay.h"

namespace fhr {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "%s\n", why.c_str());
  std::exit(1);
}

// A client that does nothing but talk: STARTTLS as the session does, GROUP,
// then ARTICLE for each number, every reply read to its end.
class MinimalClient {
 public:
  bool Open(int port, const std::string& group) {
    if (!stream_.Connect("127.0.0.1", port).ok()) return false;
    if (Status() != 200 && last_ != 201) return false;
    if (Command("STARTTLS") != 382) return false;
    if (!stream_.StartTls(std::string(kDefaultNntpCipherList), "127.0.0.1").ok()) return false;
    if (Command("GROUP " + group) != 211) return false;
    group_ = ParseGroupReply(last_text_).value_or(GroupInfo{});
    return true;
  }
  const GroupInfo& group() const { return group_; }
  // Requests [first, last] keeping up to `window` requests outstanding
  // (1: a command at a time). Returns the articles read; counts their bytes.
  long Fetch(std::int64_t first, std::int64_t last, std::size_t window) {
    std::int64_t requested = first;
    long read = 0;
    for (std::int64_t next = first; next <= last; ++next) {
      std::string batch;
      while (requested <= last && static_cast<std::size_t>(requested - next) < window) {
        batch += "ARTICLE " + std::to_string(requested++) + "\r\n";
      }
      if (!batch.empty() && !stream_.WriteAll(batch).ok()) return read;
      if (Status() != 220) continue;
      for (;;) {
        auto line = Line();
        if (!line) return read;
        bytes_ += line->size() + 2;
        if (IsBlockTerminator(*line)) break;
      }
      ++read;
    }
    return read;
  }
  std::uint64_t bytes() const { return bytes_; }

 private:
  std::optional<std::string> Line() {
    for (;;) {
      if (auto line = splitter_.Next()) return line->text;
      char buffer[65536];
      std::size_t got = 0;
      if (!stream_.ReadSome(buffer, sizeof buffer, &got).ok()) return std::nullopt;
      splitter_.Append(std::string_view(buffer, got));
    }
  }
  int Status() {
    auto line = Line();
    auto reply = line ? ParseStatusLine(*line) : std::nullopt;
    last_ = reply ? reply->code : 0;
    last_text_ = reply ? reply->text : "";
    return last_;
  }
  int Command(const std::string& command) {
    if (!stream_.WriteAll(command + "\r\n").ok()) return 0;
    return Status();
  }

  NetStream stream_;
  LineSplitter splitter_{1 << 20};
  int last_ = 0;
  std::string last_text_;
  GroupInfo group_;
  std::uint64_t bytes_ = 0;
};

// Articles a second over the whole run (connecting included) and over the
// articles alone (from the first request on), and bytes a second of those.
struct Rate {
  double articles_per_second = 0;
  double transfer_articles_per_second = 0;
  double bytes_per_second = 0;
};

Rate MinimalRate(int port, const std::string& group, std::int64_t first, std::int64_t count, std::size_t window) {
  MinimalClient client;
  const auto start = Clock::now();
  if (!client.Open(port, group)) Fail("the minimal client could not open the group");
  const auto opened = Clock::now();
  const long read = client.Fetch(first, first + count - 1, window);
  const auto end = Clock::now();
  if (read != count) std::fprintf(stderr, "the minimal client read %ld of %lld\n", read, static_cast<long long>(count));
  return {static_cast<double>(read) / Seconds(end - start), static_cast<double>(read) / Seconds(end - opened),
          static_cast<double>(client.bytes()) / Seconds(end - opened)};
}

// The group's range, or an empty one (low above high).
GroupInfo GroupRange(int port, const std::string& group) {
  MinimalClient client;
  if (!client.Open(port, group)) return {0, 1, 0};
  return client.group();
}

std::string LineText(const std::string& subno, bool esub, const std::string& subject) {
  SubjectLine line;
  line.subno = subno;
  line.active = true;
  line.esub = esub;
  line.subject = subject;
  line.ephrase = "bench pass";
  return SubjectLineText(line);
}

long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

// A get pass over [first, first + count - 1] as the program runs it: two
// subject lines tested against every article, progress coalesced, every
// message taken off the queue as the front end would. The articles alone
// are timed from its "Starting message" line. `peak_kb`, when given,
// receives the most resident memory seen while it ran.
Rate GetPassRate(int port, const std::string& group, std::int64_t first, std::int64_t count,
                   long* peak_kb = nullptr) {
  RetrievalJob job;
  job.mode = RetrievalMode::kGet;
  job.account.SetValue("key", "bench");
  job.account.SetValue("host", "127.0.0.1");
  job.account.SetValue("port", std::to_string(port));
  job.account.SetValue("lastarticle", std::to_string(first - 1));
  job.subject_lines = {LineText("2000", true, "bench nym"), LineText("2001", false, "bench secret")};
  job.newsgroup = group;
  WorkerQueue queue;
  std::optional<std::int64_t> last;
  std::atomic<bool> running{true};
  std::atomic<long> peak{ResidentKilobytes()};
  std::thread sampler;
  if (peak_kb) {
    sampler = std::thread([&] {
      while (running.load()) {
        peak.store(std::max(peak.load(), ResidentKilobytes()));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
  }
  const auto start = Clock::now();
  auto walking = start;
  auto walked = start;
  {
    TNNTPThread worker(std::move(job), &queue);
    worker.Start();
    for (;;) {
      auto message = queue.Take(std::chrono::seconds(120));
      if (!message) Fail("the worker went silent");
      if (const auto* line = std::get_if<worker::StatusLine>(&*message)) {
        if (line->line.starts_with("Starting message: ")) walking = Clock::now();
      }
      if (const auto* finished = std::get_if<worker::RunFinished>(&*message)) {
        last = finished->last_article;
        walked = Clock::now();
      }
      if (std::holds_alternative<worker::WorkerEnded>(*message)) break;
    }
  }
  const auto end = Clock::now();
  running.store(false);
  if (sampler.joinable()) sampler.join();
  if (peak_kb) *peak_kb = std::max(peak.load(), ResidentKilobytes());
  const std::int64_t examined = last ? *last - first + 1 : 0;
  if (examined < count) std::fprintf(stderr, "the get pass examined %lld of %lld\n", static_cast<long long>(examined),
                                    static_cast<long long>(count));
  const double articles = static_cast<double>(examined);
  return {articles / Seconds(end - start), articles / Seconds(walked - walking), 0};
}

// The first of `count` articles in the group of that name, posting what it
// lacks (realistic sizes, or small noise).
std::int64_t Articles(int port, const std::string& group, std::int64_t count, bool realistic) {
  if (!test::EnsureGroup(group)) Fail("could not create " + group);
  const GroupInfo range = GroupRange(port, group);
  const std::int64_t have = range.high >= range.low ? range.high - range.low + 1 : 0;
  if (have < count) {
    std::fprintf(stderr, "posting %lld articles into %s...\n", static_cast<long long>(count - have), group.c_str());
    const auto start = Clock::now();
    for (std::int64_t posted = have; posted < count;) {
      const int batch = static_cast<int>(std::min<std::int64_t>(count - posted, 5000));
      test::NewsTraffic traffic(group);
      if (realistic) {
        traffic.AddRealisticNoise(batch, static_cast<std::uint64_t>(posted) + 1);
      } else {
        traffic.AddNoise(batch);
      }
      if (!traffic.Post()) Fail("posting into " + group + " failed");
      posted += batch;
    }
    std::fprintf(stderr, "  posted in %.0f s\n", Seconds(Clock::now() - start));
  }
  const GroupInfo now = GroupRange(port, group);
  if (now.high - now.low + 1 < count) Fail(group + " holds fewer articles than were posted");
  return now.low;
}

std::string PeersScript() { return "'" + std::string(FHR_SOURCE_DIR) + "/tests/support/peers.sh'"; }

void Loopback(int port) {
  const std::string group = "alt.test.bench.loopback";
  const std::int64_t kArticles = 10000;
  const std::int64_t first = Articles(port, group, kArticles, false);
  std::printf("Loopback INN, STARTTLS, noise articles of about 300 bytes\n");
  const double ours = GetPassRate(port, group, first, kArticles).articles_per_second;
  const double pipelined = MinimalRate(port, group, first, kArticles, 32).articles_per_second;
  const double single = MinimalRate(port, group, first, 1000, 1).articles_per_second;
  std::printf("  get pass (%lld articles):              %9.0f articles/s\n", static_cast<long long>(kArticles), ours);
  std::printf("  minimal client, 32 in flight:          %9.0f articles/s   get pass at %.2fx its speed\n", pipelined,
              ours / pipelined);
  std::printf("  minimal one-at-a-time client (1000):   %9.0f articles/s   get pass %.1fx faster\n", single,
              ours / single);
}

void Links(int port) {
  const std::string group = "alt.test.bench.realistic";
  const std::int64_t kArticles = 2000;
  const std::int64_t first = Articles(port, group, kArticles, true);
  // Once over the loopback, so the server reads every article from its cache
  // for both clients alike.
  const Rate warm = MinimalRate(port, group, first, kArticles, kArticles);
  std::printf("2,000 articles of realistic sizes (%.1f KB on average) through the relay\n",
              warm.bytes_per_second / warm.transfer_articles_per_second / 1024);
  struct Link {
    const char* name;
    std::chrono::milliseconds round_trip;
    std::uint64_t bytes_per_second;
  };
  const Link links[] = {{"Tor: 800 ms round trip, 1 MB/s", std::chrono::milliseconds(800), 1 << 20},
                        {"home line: 100 ms round trip, 10 MB/s", std::chrono::milliseconds(100), 10 << 20}};
  for (const Link& link : links) {
    test::TcpRelay relay(port, {link.round_trip / 2, 0, link.bytes_per_second});
    relay.Start();  // throws, naming the reason, when it cannot listen
    const Rate ceiling = MinimalRate(relay.port(), group, first, kArticles, kArticles);
    const Rate ours = GetPassRate(relay.port(), group, first, kArticles);
    std::printf("  %s\n", link.name);
    std::printf("    minimal client, every request at once: %7.1f articles/s, %7.1f once connected (%.2f MB/s)\n",
                ceiling.articles_per_second, ceiling.transfer_articles_per_second,
                ceiling.bytes_per_second / (1 << 20));
    std::printf("    get pass:                              %7.1f articles/s, %7.1f once connected\n",
                ours.articles_per_second, ours.transfer_articles_per_second);
    std::printf("    get pass / ceiling:                    %7.2f whole run,  %7.2f once connected\n",
                ours.articles_per_second / ceiling.articles_per_second,
                ours.transfer_articles_per_second / ceiling.transfer_articles_per_second);
  }
}

void Memory(int port, std::int64_t articles, bool realistic) {
  const std::string group = realistic ? "alt.test.bench.many.realistic" : "alt.test.bench.many";
  const std::int64_t first = Articles(port, group, articles, realistic);
  // What posting and any earlier pass took goes back to the system first,
  // so the pass cannot hide in memory the process holds anyway.
  malloc_trim(0);
  const long idle = ResidentKilobytes();
  long peak = 0;
  const double rate = GetPassRate(port, group, first, articles, &peak).articles_per_second;
  std::printf("A get pass over %lld %s on the loopback (%.0f articles/s)\n", static_cast<long long>(articles),
              realistic ? "articles of realistic sizes" : "noise articles", rate);
  std::printf("  resident memory: %.1f MB before, at most %.1f MB during: %.1f MB above idle (goal <= 64 MB)\n",
              idle / 1024.0, peak / 1024.0, (peak - idle) / 1024.0);
}

}  // namespace
}  // namespace fhr

int main(int argc, char** argv) {
  using namespace fhr;
  bool loopback = false, links = false, memory = false;
  std::int64_t memory_articles = 50000;
  std::int64_t memory_realistic_articles = 10000;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "loopback") {
      loopback = true;
    } else if (arg == "links") {
      links = true;
    } else if (arg == "memory") {
      memory = true;
    } else if (arg == "--memory-articles" && i + 1 < argc) {
      memory_articles = std::atoll(argv[++i]);
    } else if (arg == "--memory-realistic-articles" && i + 1 < argc) {
      memory_realistic_articles = std::atoll(argv[++i]);
    } else {
      std::fprintf(stderr,
                   "usage: %s [loopback] [links] [memory] [--memory-articles N] [--memory-realistic-articles N]\n",
                   argv[0]);
      return 2;
    }
  }
  if (!loopback && !links && !memory) loopback = links = memory = true;
  bool started = false;
  auto peers = test::PeerPorts::Load();
  if (!peers) {
    std::fprintf(stderr, "starting the loopback peers...\n");
    if (std::system((PeersScript() + " start >/dev/null").c_str()) != 0) return 1;
    started = true;
    peers = test::PeerPorts::Load();
    if (!peers) return 1;
  }
  const int port = peers->port("NNTP_ANON_PORT");
  // Memory first, while the process is still near its idle size.
  if (memory) {
    Memory(port, memory_articles, false);
    Memory(port, memory_realistic_articles, true);
  }
  if (loopback) Loopback(port);
  if (links) Links(port);
  if (started) std::system((PeersScript() + " stop >/dev/null").c_str());
  return 0;
}
