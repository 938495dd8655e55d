// The get pass over a distant, narrow link (the relay with a delay and a
// bandwidth cap) and the realistic traffic the benchmarks use: every article
// asked for once and in order, every match stored, and the link no faster
// than its cap.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "subjects/hsub.h"
#include "support/fake_news_server.h"
#include "support/news_traffic.h"
#include "support/tcp_relay.h"
#include "support/worker_run.h"

namespace fhr {
namespace {

TEST(RealisticTraffic, BodySizesSpreadFromOneToThirtyKilobytesMostlyTwoToTen) {
  const std::vector<std::size_t> sizes = test::RealisticBodySizes(4000, 17);
  ASSERT_EQ(sizes.size(), 4000u);
  EXPECT_EQ(sizes, test::RealisticBodySizes(4000, 17)) << "the same for the same seed";
  EXPECT_NE(sizes, test::RealisticBodySizes(4000, 18));
  std::size_t ordinary = 0, small = 0, large = 0, total = 0;
  for (std::size_t size : sizes) {
    ASSERT_GE(size, 1024u);
    ASSERT_LE(size, 30u * 1024);
    ordinary += size >= 2048 && size <= 10 * 1024;
    small += size < 2048;
    large += size > 10 * 1024;
    total += size;
  }
  EXPECT_GT(ordinary, 3000u);
  EXPECT_GT(small, 200u);
  EXPECT_GT(large, 200u);
  const std::size_t mean = total / sizes.size();
  EXPECT_GT(mean, 5u * 1024);
  EXPECT_LT(mean, 9u * 1024);
}

// A body of `bytes` in lines of 64 characters.
std::string Body(std::size_t bytes, std::int64_t number) {
  std::string body;
  while (body.size() + 66 < bytes) body += std::string(64, static_cast<char>('a' + number % 26)) + "\r\n";
  return body + "end";
}

TEST(SlowLink, AGetPassAsksForEveryArticleOnceInOrderAndTheLinkKeepsItsCap) {
  auto hsub = MakeHashedSubject("hsub secret");
  ASSERT_TRUE(hsub);
  constexpr std::int64_t kLow = 101, kHigh = 700;
  const std::vector<std::size_t> sizes = test::RealisticBodySizes(static_cast<int>(kHigh - kLow + 1), 5);
  test::FakeNewsServer server(test::kGroup, kLow, kHigh);
  std::vector<std::int64_t> tagged;
  std::size_t bytes = 0;
  for (std::int64_t n = kLow; n <= kHigh; ++n) {
    // Gaps the server refuses (423), and a tagged article now and then.
    if (n % 50 == 7) continue;
    const bool mine = n % 97 == 0;
    if (mine) tagged.push_back(n);
    const std::size_t size = sizes[static_cast<std::size_t>(n - kLow)];
    server.AddArticle(n, mine ? *hsub : "0123456789abcdef0123456789abcdef0123456789abcdef", Body(size, n));
    bytes += size;
  }
  server.Start();
  constexpr std::uint64_t kCap = 2 << 20;
  test::TcpRelay relay(server.port(), {std::chrono::milliseconds(40), 0, kCap});
  relay.Start();

  RetrievalJob job = test::PassJob(RetrievalMode::kGet, relay.port(), std::to_string(kLow - 1));
  const auto started = std::chrono::steady_clock::now();
  test::WorkerRun run = test::RunWorker(job);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  ASSERT_NE(run.Finished(), nullptr);
  EXPECT_FALSE(run.Finished()->failed) << run.LogText();
  EXPECT_EQ(run.LastArticle(), kHigh);
  std::vector<std::string> asked;
  for (const std::string& command : server.commands()) {
    if (command.starts_with("ARTICLE ")) asked.push_back(command);
  }
  std::vector<std::string> expected;
  for (std::int64_t n = kLow; n <= kHigh; ++n) expected.push_back("ARTICLE " + std::to_string(n));
  EXPECT_EQ(asked, expected) << "each article once, in order";
  std::vector<std::int64_t> stored;
  for (const worker::NewArticle& m : run.Of<worker::NewArticle>()) stored.push_back(m.article_number);
  EXPECT_EQ(stored, tagged);
  EXPECT_GE(seconds, 0.9 * static_cast<double>(bytes) / kCap) << "the relay carried more than its cap";
}

// A server that answers nothing: the client sends its first window and
// waits. Sized in bytes, that window holds far more than the 32 requests of
// a fixed one; bounded to 32 requests, the count shows it is the window
// that is measured.
TEST(SlowLink, TheFirstWindowHoldsFarMoreThan32Requests) {
  for (const std::size_t maxRequests : {std::size_t{1024}, std::size_t{32}}) {
    test::FakeNewsServer server(test::kGroup, 1, 2000);
    server.FillWithNoise();
    server.StallAt(1);
    server.Start();
    RetrievalJob job = test::PassJob(RetrievalMode::kGet, server.port(), "0");
    job.session.timeout = std::chrono::seconds(1);
    job.pipeline.max_requests = maxRequests;
    const test::WorkerRun run = test::RunWorker(job);
    ASSERT_NE(run.Finished(), nullptr);
    EXPECT_TRUE(run.Finished()->failed);
    // The server counts what it read after the client went too.
    for (int i = 0; i < 200 && server.commands_behind_stall() <= 64; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (maxRequests > 32) {
      EXPECT_GT(server.commands_behind_stall(), 64u);
    } else {
      EXPECT_LE(server.commands_behind_stall(), 32u);
    }
  }
}

// QUIT goes out right behind the last request, so the pass ends with the
// last article instead of a round trip later: the server has read it while
// the last article is still unanswered. That article timing out still ends
// the pass before it.
TEST(SlowLink, QuitFollowsTheLastRequest) {
  test::FakeNewsServer server(test::kGroup, 1, 5);
  server.FillWithNoise();
  server.StallAt(5);
  server.Start();
  RetrievalJob job = test::PassJob(RetrievalMode::kGet, server.port(), "0");
  job.session.timeout = std::chrono::seconds(1);
  const test::WorkerRun run = test::RunWorker(job);
  ASSERT_NE(run.Finished(), nullptr);
  EXPECT_EQ(run.LastArticle(), 4);
  const std::vector<std::string> commands = server.commands();
  const auto last = std::find(commands.begin(), commands.end(), "ARTICLE 5");
  ASSERT_NE(last, commands.end());
  EXPECT_EQ(std::vector<std::string>(last + 1, commands.end()), std::vector<std::string>{"QUIT"});
}

}  // namespace
}  // namespace fhr
