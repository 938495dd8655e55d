// The get pass's window of requests in flight: it grows while replies come
// faster, stops at its cap, holds on a full link, and shrinks for a server
// that refuses or slows down, in bytes and in requests.
#include <gtest/gtest.h>

#include <vector>

#include "retrieval/pipeline_sizer.h"

namespace fhr {
namespace {

constexpr std::size_t kKB = 1024;
constexpr std::size_t kMB = 1024 * 1024;

PipelineLimits TestLimits() {
  PipelineLimits limits;
  limits.start_bytes = 1 * kMB;
  limits.max_bytes = 4 * kMB;
  limits.min_bytes = 64 * kKB;
  limits.first_article_guess = 8 * kKB;
  limits.max_requests = 1024;
  return limits;
}

// One round of replies: as many as the window holds when it begins, each
// article of 8 KB, `refused` of every four replies refused, the articles
// arriving at `rate` bytes a second (a round of refusals alone takes 1 s).
struct Round {
  double rate;
  int refused = 0;
};

void Play(PipelineSizer& sizer, const Round& round, PipelineSizer::Clock::time_point& now) {
  const std::size_t replies = sizer.window();
  const std::size_t articles = replies - replies * static_cast<std::size_t>(round.refused) / 4;
  const double seconds = articles > 0 ? static_cast<double>(articles * 8 * kKB) / round.rate : 1.0;
  const auto step = std::chrono::duration_cast<PipelineSizer::Clock::duration>(
      std::chrono::duration<double>(seconds / static_cast<double>(replies)));
  for (std::size_t i = 0; i < replies; ++i) {
    now += step;
    if (i % 4 < static_cast<std::size_t>(round.refused)) {
      sizer.OnRefusal(now);
    } else {
      sizer.OnArticle(8 * kKB, now);
    }
  }
}

TEST(PipelineSizer, GrowsWhileRepliesComeFasterHoldsOnAFullLinkAndShrinksForASlowOrRefusingServer) {
  const double M = static_cast<double>(kMB);
  struct Case {
    const char* what;
    std::vector<Round> rounds;
    std::vector<std::size_t> targets;  // bytes in flight after each round
  };
  const Case cases[] = {
      {"faster each round: doubles up to the cap", {{1 * M}, {2 * M}, {4 * M}, {8 * M}, {16 * M}},
       {2 * kMB, 4 * kMB, 4 * kMB, 4 * kMB, 4 * kMB}},
      {"a full link: one step up, then holds", {{1 * M}, {1 * M}, {1 * M}}, {2 * kMB, 2 * kMB, 2 * kMB}},
      {"timing noise is no growth", {{1 * M}, {1.05 * M}, {1.08 * M}}, {2 * kMB, 2 * kMB, 2 * kMB}},
      {"a server slowing to under half its pace", {{1 * M}, {1 * M}, {0.4 * M}}, {2 * kMB, 2 * kMB, 1 * kMB}},
      {"its new pace is the one to keep, then it grows back",
       {{1 * M}, {0.4 * M}, {0.4 * M}, {0.4 * M}, {0.8 * M}}, {2 * kMB, 1 * kMB, 1 * kMB, 1 * kMB, 2 * kMB}},
      {"a slower round above half its pace is no slowdown", {{1 * M}, {0.6 * M}}, {2 * kMB, 2 * kMB}},
      {"most of a round refused", {{1 * M}, {1 * M, 3}}, {2 * kMB, 1 * kMB}},
      {"a few refusals are no reason", {{1 * M}, {1 * M, 1}}, {2 * kMB, 2 * kMB}},
      {"refusing on and on: down to the floor",
       {{1 * M, 4}, {1 * M, 4}, {1 * M, 4}, {1 * M, 4}, {1 * M, 4}, {1 * M, 4}},
       {512 * kKB, 256 * kKB, 128 * kKB, 64 * kKB, 64 * kKB, 64 * kKB}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PipelineSizer sizer(TestLimits());
    EXPECT_EQ(sizer.target_bytes(), 1 * kMB);
    EXPECT_EQ(sizer.window(), 128u) << "1 MB of 8 KB articles";
    auto now = PipelineSizer::Clock::time_point{} + std::chrono::hours(1);
    sizer.Start(now);
    ASSERT_EQ(c.rounds.size(), c.targets.size());
    for (std::size_t i = 0; i < c.rounds.size(); ++i) {
      Play(sizer, c.rounds[i], now);
      EXPECT_EQ(sizer.target_bytes(), c.targets[i]) << "after round " << i + 1;
      EXPECT_EQ(sizer.window(), c.targets[i] / (8 * kKB));
    }
  }
}

TEST(PipelineSizer, RequestsFollowTheArticleSizesSeenWithinTheirBounds) {
  struct Case {
    const char* what;
    std::size_t article_bytes;
    std::size_t window;
  };
  const Case cases[] = {
      {"large articles: fewer requests for the same bytes", 32 * kKB, 32},
      {"small articles: more requests", 2 * kKB, 512},
      {"tiny articles: no more than the request bound", 100, 1024},
      {"empty replies never divide by zero", 0, 1024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A cap at the start: the bytes in flight stay, only the requests move.
    PipelineLimits limits = TestLimits();
    limits.max_bytes = limits.start_bytes;
    PipelineSizer sizer(limits);
    const auto now = PipelineSizer::Clock::time_point{} + std::chrono::hours(1);
    sizer.Start(now);
    // One huge article moves the estimate only an eighth of the way.
    sizer.OnArticle(8 * kKB + 800 * kKB, now);
    EXPECT_EQ(sizer.article_estimate(), 108 * kKB);
    for (int i = 0; i < 200; ++i) sizer.OnArticle(c.article_bytes, now);
    EXPECT_EQ(sizer.window(), c.window) << "estimate " << sizer.article_estimate();
  }
}

TEST(PipelineSizer, ABurstReadFromBuffersCountsAsFasterNotAsAStall) {
  PipelineSizer sizer(TestLimits());
  const auto now = PipelineSizer::Clock::time_point{} + std::chrono::hours(1);
  sizer.Start(now);
  for (int round = 0; round < 3; ++round) {
    const std::size_t replies = sizer.window();
    for (std::size_t i = 0; i < replies; ++i) sizer.OnArticle(8 * kKB, now);
  }
  EXPECT_EQ(sizer.target_bytes(), 4 * kMB);
}

}  // namespace
}  // namespace fhr
