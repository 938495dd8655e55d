// The retrieval passes against a news server that lies, floods, trickles,
// stalls or hangs up: each pass ends with a clear error or skips the
// article, in bounded time and memory, and never moves the account's last
// article past what it examined.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>

#include "subjects/hsub.h"
#include "support/hostile_news_server.h"
#include "support/worker_run.h"

namespace fhr {
namespace {

using test::Hostility;
using test::HostileNewsServer;
using test::kGroup;
using test::PassJob;
using test::RunWorker;
using test::WorkerRun;

// The largest int64 article number, used to build group marks and last articles at the very top of
// the range.
constexpr std::int64_t kTop = std::numeric_limits<std::int64_t>::max();

// Counts the commands the server received that begin with "ARTICLE "; rfind at position 0 is a
// prefix test.
int ArticleRequests(const test::FakeNewsServer& server) {
  int count = 0;
  for (const std::string& command : server.commands()) count += command.rfind("ARTICLE ", 0) == 0;
  return count;
}

// Joins the worker's log lines so a failed expectation prints the whole pass.
std::string Describe(const WorkerRun& run) {
  std::string text;
  for (const std::string& line : run.LogLines()) text += line + "\n";
  return text;
}

// Cancels a pass that asks for far more articles than its group holds (the
// wrapped counter of an overflow), so such a fault fails instead of running on.
auto CancelRunaway(const test::FakeNewsServer& server, int limit) {
  // The server is captured by reference and must outlive the run; on each worker message, more
  // ARTICLE requests than limit cancel the worker.
  return [&server, limit](TNNTPThread& worker, const WorkerMessage&) {
    if (ArticleRequests(server) > limit) worker.Cancel();
  };
}

// Five broken connections, each run in all three retrieval modes: fifteen passes.
TEST(HostileServerPass, ConnectionsThatFailEndThePassAsFailedAndMoveNothing) {
  const Hostility cases[] = {Hostility::kBadGreeting, Hostility::kGarbageGreeting, Hostility::kEndlessGreeting,
                             Hostility::kCloseAfterGreeting, Hostility::kCloseAtGroup};
  for (Hostility hostility : cases) {
    for (RetrievalMode mode : {RetrievalMode::kGet, RetrievalMode::kCheck, RetrievalMode::kCatchUp}) {
      SCOPED_TRACE(testing::Message() << "hostility " << static_cast<int>(hostility) << ", mode "
                                      << static_cast<int>(mode));
      // A group of 400..600 with last article 500, so any walk would have articles to ask for.
      HostileNewsServer server(hostility, kGroup, 400, 600);
      server.FillWithNoise();
      server.Start();
      WorkerRun run = RunWorker(PassJob(mode, server.port(), "500"));
      ASSERT_NE(run.Finished(), nullptr);
      EXPECT_TRUE(run.Finished()->failed) << Describe(run);
      // The pass fails on its own; it is not cancelled.
      EXPECT_FALSE(run.Finished()->canceled);
      // No article was examined: no pass writes a last article back.
      EXPECT_FALSE(run.LastArticle().has_value());
      // None of these passes reaches an ARTICLE command.
      EXPECT_EQ(ArticleRequests(server), 0);
      EXPECT_TRUE(run.LoggedPart("failed!") || run.LoggedPart("Error")) << Describe(run);
    }
  }
  // The greeting that never ends is cut once it passes the line limit, not
  // read for as long as the server goes on.
  HostileNewsServer endless(Hostility::kEndlessGreeting, kGroup, 400, 600);
  // Run again to measure how much of the endless greeting the worker read.
  endless.Start();
  WorkerRun run = RunWorker(PassJob(RetrievalMode::kCheck, endless.port(), "500"));
  EXPECT_TRUE(run.LoggedPart("without ending its reply")) << Describe(run);
  // Under 8 MiB sent before the worker stopped reading.
  EXPECT_LT(endless.endless_bytes(), std::size_t{8} << 20);
}

TEST(HostileServerPass, GroupNumbersNoPassCanWalkAreAClearErrorThatMovesNothing) {
  struct Case {
    std::int64_t low, high;
    std::string lastarticle;
    std::string logged;
  };
  // Four cases times three modes: a high mark at the top with a last article below it or none, a
  // high mark below the low mark, and a last article at the top, where the next number would
  // overflow.
  const Case cases[] = {
      {kTop - 4, kTop, std::to_string(kTop - 10), "is the largest article number there is"},
      {kTop - 4, kTop, "", "is the largest article number there is"},
      {100, 50, "70", "is below its low mark 100"},
      {1, 10, std::to_string(kTop), "leaves no article number to go on from"},
  };
  for (const Case& c : cases) {
    for (RetrievalMode mode : {RetrievalMode::kGet, RetrievalMode::kCheck, RetrievalMode::kCatchUp}) {
      SCOPED_TRACE(testing::Message() << c.low << ".." << c.high << " last " << c.lastarticle << ", mode "
                                      << static_cast<int>(mode));
      test::FakeNewsServer server(kGroup, c.low, c.high);
      server.Start();
      // Cancels after 50 ARTICLE requests, far more than any of these groups holds.
      WorkerRun run = RunWorker(PassJob(mode, server.port(), c.lastarticle), 5, CancelRunaway(server, 50));
      ASSERT_NE(run.Finished(), nullptr);
      // This one case skips the failure checks below.
      if (mode == RetrievalMode::kCatchUp && c.lastarticle == std::to_string(kTop)) {
        // A catch-up never counts on from the last article: 1..10 is fine.
        EXPECT_EQ(run.LastArticle(), 10);
        continue;
      }
      EXPECT_EQ(ArticleRequests(server), 0) << Describe(run);
      EXPECT_EQ(run.questions, 0) << "nothing to ask about";
      EXPECT_TRUE(run.Finished()->failed);
      // Exactly one Error message for the pass, with the reason in the log.
      EXPECT_EQ(run.Of<worker::Error>().size(), 1u) << Describe(run);
      EXPECT_TRUE(run.LoggedPart(c.logged)) << Describe(run);
      // As it was: nothing is written back.
      EXPECT_FALSE(run.LastArticle().has_value());
    }
  }
  // One below the low mark is an empty group, which every pass walks.
  test::FakeNewsServer empty(kGroup, 51, 50);
  // Low 51, high 50: nothing to walk.
  empty.Start();
  WorkerRun run = RunWorker(PassJob(RetrievalMode::kGet, empty.port(), "20"));
  EXPECT_FALSE(run.Finished()->failed) << Describe(run);
  // The empty group still moves the last article from 20 to its high mark 50.
  EXPECT_EQ(run.LastArticle(), 50);
}

TEST(HostileServerPass, RepliesForOtherArticlesEndThePassBeforeThem) {
  struct Case {
    Hostility hostility;
    std::int64_t last_examined;
    std::string logged;
  };
  // Group 401..410, last article 400, misbehaving at 405. A wrong number there means 401..404 were
  // examined, so 404 is written; out of order goes wrong at 401 already, so nothing is written.
  const Case cases[] = {
      {Hostility::kWrongNumber, 404, "The server sent article 406 when article 405 was asked for"},
      {Hostility::kOutOfOrder, 400, "The server sent article 402 when article 401 was asked for"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.hostility));
    HostileNewsServer server(c.hostility, kGroup, 401, 410);
    server.FillWithNoise();
    // set_target names the article where the hostility applies.
    server.set_target(405);
    server.Start();
    WorkerRun run = RunWorker(PassJob(RetrievalMode::kGet, server.port(), "400"));
    // When not even the first article was examined, nothing is written back.
    if (c.last_examined == 400) {
      EXPECT_FALSE(run.LastArticle().has_value()) << Describe(run);
    } else {
      EXPECT_EQ(run.LastArticle(), c.last_examined) << Describe(run);
    }
    EXPECT_TRUE(run.Finished()->failed);
    EXPECT_TRUE(run.LoggedPart(c.logged)) << Describe(run);
  }
}

TEST(HostileServerPass, NulBytesHugeArticlesAndEndlessLinesAreSkippedOrEndThePass) {
  // The hashed subject that article 4 carries, so the pass counts that article as a match.
  auto hsub = MakeHashedSubject("hsub secret");
  ASSERT_TRUE(hsub);
  struct Case {
    Hostility hostility;
    bool failed;
    std::int64_t last_examined;
    std::size_t matches;
    std::string logged;
  };
  // Group 1..5, hostility at article 3, the match at article 4. NUL bytes and a huge article let
  // the pass go on to 5 and store article 4; an endless line at 3 fails the pass after article 2,
  // before the match.
  const Case cases[] = {
      {Hostility::kNulBytes, false, 5, 1, "Ending message: 5"},
      {Hostility::kHugeArticle, false, 5, 1, "Article 3 skipped: larger than"},
      {Hostility::kEndlessArticleLine, true, 2, 0, "without ending its line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.hostility));
    HostileNewsServer server(c.hostility, kGroup, 1, 5);
    server.AddArticle(4, *hsub, "mine");
    server.FillWithNoise();
    server.set_target(3);
    server.set_size(40 << 20);
    server.Start();
    RetrievalJob job = PassJob(RetrievalMode::kGet, server.port(), "0");
    // The endless line case lowers the reply limit to 16 MiB, and the server must have sent under
    // 24 MiB when the pass stops.
    if (c.hostility == Hostility::kEndlessArticleLine) job.session.max_reply = 16 << 20;
    WorkerRun run = RunWorker(job);
    EXPECT_EQ(run.Finished()->failed, c.failed) << Describe(run);
    EXPECT_EQ(run.LastArticle(), c.last_examined) << Describe(run);
    const auto stored = run.Of<worker::NewArticle>();
    ASSERT_EQ(stored.size(), c.matches);
    EXPECT_TRUE(run.LoggedPart(c.logged)) << Describe(run);
    if (c.hostility == Hostility::kNulBytes) {
      bool nul_kept = false;
      // The length 10 keeps the embedded NUL, where a plain C string would end.
      for (const std::string& line : stored[0].lines) nul_kept |= line == std::string("X-Nul: a\0b", 10);
      EXPECT_TRUE(nul_kept) << "the article is stored as it came";
    }
    if (c.hostility == Hostility::kEndlessArticleLine) {
      EXPECT_LT(server.endless_bytes(), std::size_t{24} << 20) << "the pass stops reading at its limit";
    }
  }
}

TEST(HostileServerPass, LongRefusalsForEveryArticleKeepThePassLogSmall) {
  // 2000 articles, each refused with a 30000-byte text.
  HostileNewsServer server(Hostility::kLong423, kGroup, 1, 2000);
  server.set_size(30000);
  server.Start();
  WorkerRun run = RunWorker(PassJob(RetrievalMode::kGet, server.port(), "0"));
  // Skipped refusals still let the pass reach the high mark 2000.
  EXPECT_EQ(run.LastArticle(), 2000) << "a refused article is skipped";
  EXPECT_FALSE(run.Finished()->failed);
  const StringList log = run.Of<worker::WorkerEnded>().at(0).pass_log;
  std::size_t bytes = 0;
  for (const std::string& line : log) bytes += line.size();
  // The log keeps a head and a tail plus one line counting what was left out between them.
  EXPECT_LE(log.size(), PassLog::kHeadLines + PassLog::kTailLines + 1);
  EXPECT_LT(bytes, std::size_t{512} << 10) << "2000 refusals of 30 KB each would be 60 MB";
  // IndexOf gives -1 when the line is not found.
  EXPECT_NE(log.IndexOf("Ending message: 2000"), -1) << "the end of the pass is kept";
  bool counted = false;
  for (const std::string& line : log) counted |= line.ends_with(" lines left out");
  EXPECT_TRUE(counted);
}

TEST(HostileServerPass, ATricklingServerIsCutOffAndASlowHonestOneIsNot) {
  auto hsub = MakeHashedSubject("hsub secret");
  ASSERT_TRUE(hsub);
  struct Case {
    Hostility hostility;
    std::size_t bytes_per_step;
    bool failed;
    std::optional<std::int64_t> last_examined;
  };
  // 10 bytes a second against 5 KB a second, with a 400 ms time-out: each
  // byte of the trickle comes well within the time-out.
  const Case cases[] = {
      {Hostility::kTrickledGreeting, 1, true, std::nullopt},
      {Hostility::kTrickledArticle, 1, true, 2},
      {Hostility::kTrickledArticle, 512, false, 5},
  };
  // The trickled greeting fails before any article, so nothing is written; the one-byte article
  // fails at 3 after article 2; 512 bytes each 100 ms brings the 6000-byte article in about twelve
  // steps, so the pass finishes at 5 with its match.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.hostility) << " " << c.bytes_per_step);
    HostileNewsServer server(c.hostility, kGroup, 1, 5);
    // Article 3 is both the match and the trickled one, with a 6000-byte body.
    server.AddArticle(3, *hsub, std::string(6000, 'b'));
    server.FillWithNoise();
    server.set_target(3);
    server.set_trickle(c.bytes_per_step, std::chrono::milliseconds(100));
    server.Start();
    RetrievalJob job = PassJob(RetrievalMode::kGet, server.port(), "");
    // Each step arrives inside this time-out, so only the overall rate can cut the trickle off.
    job.session.timeout = std::chrono::milliseconds(400);
    const auto started = std::chrono::steady_clock::now();
    WorkerRun run = RunWorker(job, 5);
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(run.Finished()->failed, c.failed) << Describe(run);
    EXPECT_EQ(run.LastArticle(), c.last_examined) << Describe(run);
    if (c.failed) {
      // Well short of the 600 seconds a 6000-byte article at 10 bytes a second would take.
      EXPECT_LT(took, std::chrono::seconds(2)) << "cut off, not waited for";
      EXPECT_TRUE(run.Logged("Failed!")) << Describe(run);
      if (c.hostility == Hostility::kTrickledArticle) {
        EXPECT_TRUE(run.LoggedPart("came too slowly")) << Describe(run);
      }
    } else {
      EXPECT_EQ(run.Of<worker::NewArticle>().size(), 1u);
    }
  }
}

// A wrong port: the connection is refused before anything is walked. The
// account's last article used to become 0, and the next pass walked the
// whole group without asking.
TEST(HostileServerPass, AFailureBeforeAnyArticleLeavesTheLastArticleAsItWas) {
  // The port of a server that is gone once the block ends, so nothing listens there.
  int closedPort = 0;
  {
    test::FakeNewsServer gone(kGroup, 1, 10);
    gone.Start();
    closedPort = gone.port();
  }
  // Both an empty last article and "3".
  for (const std::string lastarticle : {"", "3"}) {
    SCOPED_TRACE("lastarticle '" + lastarticle + "'");
    WorkerRun run = RunWorker(PassJob(RetrievalMode::kGet, closedPort, lastarticle), 10);
    ASSERT_TRUE(run.Finished());
    EXPECT_TRUE(run.Finished()->failed);
    // gtest streams the message only when the expectation fails, so the dereference runs only when
    // a value is present.
    EXPECT_FALSE(run.LastArticle().has_value()) << "written as " << *run.LastArticle();
  }
}

TEST(HostileServerPass, ATimeOutBeforeAnyArticleLeavesTheLastArticleAsItWas) {
  // Empty, "0" and "3", each against two servers.
  for (const std::string lastarticle : {"", "0", "3"}) {
    SCOPED_TRACE("lastarticle '" + lastarticle + "'");
    // Silent at the greeting, and silent at the first article asked for.
    HostileNewsServer silent(Hostility::kSilentGreeting, kGroup, 1, 10);
    silent.Start();
    test::FakeNewsServer stalled(kGroup, 1, 10);
    stalled.FillWithNoise();
    // Stalls at the first article the pass would ask for: 4 after last article 3, otherwise 1.
    stalled.StallAt(lastarticle == "3" ? 4 : 1);
    stalled.Start();
    for (int port : {silent.port(), stalled.port()}) {
      RetrievalJob job = PassJob(RetrievalMode::kGet, port, lastarticle);
      // A 300 ms time-out, so both silences end the pass quickly.
      job.session.timeout = std::chrono::milliseconds(300);
      WorkerRun run = RunWorker(job, 10);
      EXPECT_TRUE(run.Finished()->failed);
      EXPECT_TRUE(run.Logged("Failed!")) << Describe(run);
      EXPECT_FALSE(run.LastArticle().has_value()) << "written as " << *run.LastArticle();
    }
  }
}

}  // namespace
}  // namespace fhr
