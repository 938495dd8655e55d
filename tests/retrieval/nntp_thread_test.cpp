// The retrieval worker against a news server whose numbers and failures the
// test chooses: where each pass starts, what it reports, where it leaves the
// account's last article, and that it never loses a message or blocks.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "subjects/esub.h"
#include "subjects/hsub.h"
#include "retrieval/nntp_thread.h"
#include "retrieval/save_schedule.h"
#include "support/fake_news_server.h"
#include "support/worker_run.h"

namespace fhr {
namespace {

using test::kGroup;

using test::PassJob;
using test::RunWorker;
using test::WorkerRun;

// Returns the number of every ARTICLE command the server received, in the order received. Other
// commands such as GROUP or HDR are skipped. The prefix test is rfind at position 0, and the
// number is the text after the eight characters of "ARTICLE ", so "ARTICLE 5001" gives 5001.
std::vector<std::int64_t> ArticlesAsked(const test::FakeNewsServer& server) {
  std::vector<std::int64_t> asked;
  for (const std::string& c : server.commands()) {
    if (c.rfind("ARTICLE ", 0) == 0) asked.push_back(std::stoll(c.substr(8)));
  }
  return asked;
}

// The last article is 5000 and the group's high is 5003, so the pass fetches 5001 to 5003. Each
// progress report for article start+k reads "k of 2", since 5003 − 5001 = 2, and its percent is
// k/2: 5002 gives 50 and 5003 gives 100.
TEST(RetrievalPassTest, GetFetchesFromTheLastArticleOnAndReportsEveryStep) {
  test::FakeNewsServer server(kGroup, 4000, 5003);
  server.FillWithNoise();
  server.Start();
  WorkerRun run = RunWorker(PassJob(RetrievalMode::kGet, server.port(), "5000"));
  EXPECT_EQ(ArticlesAsked(server), (std::vector<std::int64_t>{5001, 5002, 5003}));
  // The pass leaves the account's last article at the group's high, the last one examined.
  EXPECT_EQ(run.LastArticle(), 5003);
  std::vector<std::pair<std::int64_t, std::string>> progress;
  for (const worker::Progress& m : run.Of<worker::Progress>()) progress.emplace_back(m.percent, m.text);
  // Empty progress at the start and the end; between them one report per
  // article, total 2 (high minus the starting number).
  EXPECT_EQ(progress, (std::vector<std::pair<std::int64_t, std::string>>{
                          {0, ""}, {0, ""}, {50, "1 of 2"}, {100, "2 of 2"}, {0, ""}}));
  EXPECT_TRUE(run.Logged("Starting message: 5001"));
  EXPECT_TRUE(run.Logged("Ending message: 5003"));
  // Only noise articles exist, so nothing matches: the log says "No mail" and the worker posts no
  // save request.
  EXPECT_TRUE(run.Logged("No mail"));
  EXPECT_TRUE(std::holds_alternative<worker::WorkerEnded>(run.messages.back()));
  EXPECT_FALSE(run.Finished()->canceled);
  EXPECT_TRUE(run.Of<worker::SaveRequest>().empty());
}

// Each row is a fresh server holding low..high. The answer is what RunWorker gives to the
// article-count question, and -1 declines it. questions counts how often the question was posted,
// and last_article is nullopt where the pass reports none.
TEST(RetrievalPassTest, StartingNumberTable) {
  struct Case {
    const char* name;
    RetrievalMode mode;
    const char* lastarticle;
    long long answer;
    std::int64_t low, high;
    std::optional<std::int64_t> first_asked;  // first ARTICLE, or the HDR range start for check
    std::optional<std::int64_t> last_article;
    int questions;
  };
  // Some rows worked through. "absent, answer 100" reads 5003 − 100 + 1 = 4904 to 5003. An answer
  // of 99999 is more than the 14 articles from 4990 to 5003, so the pass starts at low. "abc" is
  // treated like an absent number and the answer 2 starts at 5002. A stored number below low (100
  // < 4000) starts at low without asking. The empty group (low 1, high 0) fetches nothing but
  // leaves 0.
  const Case cases[] = {
      {"below low: get", RetrievalMode::kGet, "100", -1, 4000, 4005, 4000, 4005, 0},
      {"below low: check", RetrievalMode::kCheck, "100", -1, 4000, 4005, 4000, std::nullopt, 0},
      {"absent, answer 100: the newest 100", RetrievalMode::kGet, "", 100, 4800, 5003, 4904, 5003, 1},
      {"absent, answer above available", RetrievalMode::kGet, "", 99999, 4990, 5003, 4990, 5003, 1},
      // Nothing examined: an absent last article stays absent.
      {"absent, question declined", RetrievalMode::kGet, "", -1, 4000, 5003, std::nullopt, std::nullopt, 1},
      {"not a number", RetrievalMode::kGet, "abc", 2, 4000, 5003, 5002, 5003, 1},
      {"zero starts at low", RetrievalMode::kGet, "0", -1, 4000, 4002, 4000, 4002, 0},
      {"empty group asks nothing", RetrievalMode::kGet, "", 5, 1, 0, std::nullopt, 0, 0},
      {"catch-up without a last article", RetrievalMode::kCatchUp, "", -1, 4000, 5003, std::nullopt, 5003, 0},
      {"check never moves it", RetrievalMode::kCheck, "5000", -1, 4000, 5003, 5001, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::FakeNewsServer server(kGroup, c.low, c.high);
    server.FillWithNoise();
    server.Start();
    WorkerRun run = RunWorker(PassJob(c.mode, server.port(), c.lastarticle), c.answer);
    std::optional<std::int64_t> first;
    for (const std::string& command : server.commands()) {
      // A check pass sends HDR subject instead of ARTICLE, so either command counts as the first
      // request. Only the first one found is kept.
      if (!first && (command.rfind("ARTICLE ", 0) == 0 || command.rfind("HDR subject ", 0) == 0)) {
        // The number is read from after the last space. stoll stops at the first non-digit, so a
        // range argument yields its start.
        first = std::stoll(command.substr(command.find_last_of(' ') + 1));
      }
    }
    EXPECT_EQ(first, c.first_asked);
    EXPECT_EQ(run.LastArticle(), c.last_article);
    EXPECT_EQ(run.questions, c.questions);
    // Whatever the starting case, the worker's last message is always WorkerEnded.
    EXPECT_TRUE(std::holds_alternative<worker::WorkerEnded>(run.messages.back()));
  }
}

// One article at 12 carries an encrypted subject and one at 17 a hashed subject. All the rest are
// noise. Starting after 9, the pass covers 10 to 20.
TEST(RetrievalPassTest, MatchingArticlesArriveInOrderWithTheirSubjectNumber) {
  test::FakeNewsServer server(kGroup, 10, 20);
  auto esub = MakeEncryptedSubject("nym subject", "nym pass");
  auto hsub = MakeHashedSubject("hsub secret");
  ASSERT_TRUE(esub && hsub);
  server.AddArticle(12, *esub, "first");
  server.AddArticle(17, *hsub, "second");
  server.FillWithNoise();
  server.Start();
  WorkerRun run = RunWorker(PassJob(RetrievalMode::kGet, server.port(), "9"));
  auto found = run.Of<worker::NewArticle>();
  ASSERT_EQ(found.size(), 2u);
  // matches is the running count of hits in the pass, so it is 1 and then 2.
  EXPECT_EQ(found[0].matches, 1);
  EXPECT_EQ(found[0].article_number, 12);
  // The first line of a stored match is a Subject-No header, and its value rises by one with each
  // match.
  EXPECT_EQ(found[0].lines[0], "Subject-No: 2000");
  EXPECT_EQ(found[1].matches, 2);
  EXPECT_EQ(found[1].article_number, 17);
  EXPECT_EQ(found[1].lines[0], "Subject-No: 2001");
  // The article body ends up as the last line of the match.
  EXPECT_EQ(found[1].lines.lines().back(), "second");
  EXPECT_TRUE(run.Logged("2 new messages"));
  // Run finished, then the save request, then worker ended.
  const auto n = run.messages.size();
  ASSERT_GE(n, 3u);
  // The tail is fixed: RunFinished carrying the match count, then SaveRequest, then WorkerEnded.
  EXPECT_TRUE(std::holds_alternative<worker::RunFinished>(run.messages[n - 3]));
  EXPECT_EQ(std::get<worker::RunFinished>(run.messages[n - 3]).matches, 2);
  EXPECT_TRUE(std::holds_alternative<worker::SaveRequest>(run.messages[n - 2]));
  EXPECT_TRUE(std::holds_alternative<worker::WorkerEnded>(run.messages[n - 1]));
  EXPECT_EQ(run.LastArticle(), 20);

  // The check pass counts the same two from the subjects alone.
  WorkerRun check = RunWorker(PassJob(RetrievalMode::kCheck, server.port(), "9"));
  EXPECT_EQ(check.Finished()->matches, 2);
  EXPECT_TRUE(check.Logged("2 waiting messages"));
}

TEST(RetrievalPassTest, CancelWhileWaitingForAnArticleKeepsTheLastOneExamined) {
  test::FakeNewsServer server(kGroup, 4000, 5003);
  server.FillWithNoise();
  // The server holds back article 4500 and never sends it, so the worker is left waiting inside
  // that request.
  server.StallAt(4500);
  server.Start();
  // Article 4499 has been examined (its progress report is out) and the
  // server holds back 4500 when the user cancels.
  WorkerRun run = RunWorker(PassJob(RetrievalMode::kGet, server.port(), "4100"), -1,
                            [](TNNTPThread& worker, const WorkerMessage& m) {
                              // The callback sees every message as it is taken. Starting after
                              // 4100, report "k of 902" belongs to article 4101 + k, so "398 of
                              // 902" is article 4499.
                              const auto* progress = std::get_if<worker::Progress>(&m);
                              if (progress && progress->text == "398 of 902") worker.Cancel();
                            });
  // Confirms that the request for 4500 really was made, so the cancel arrived while the worker was
  // waiting for it.
  EXPECT_TRUE(server.WaitUntilStalled());
  // Examination ended at 4499 and the held-back 4500 is not counted, so the next pass asks for it
  // again.
  EXPECT_EQ(run.LastArticle(), 4499);
  EXPECT_TRUE(run.Finished()->canceled) << "run finished carries the cancel flag";
  EXPECT_TRUE(run.Logged("User canceled operation!"));
  EXPECT_TRUE(run.Of<worker::Error>().empty()) << "errors after a cancel are silent";
}

// The question counts every article of the group: 163 from 1 to 163, not
// 162; an answer of 5 reads the newest five, 159 to 163.
TEST(RetrievalPassTest, TheCountQuestionOffersEveryArticleOfTheGroupAndTheAnswerIsHowManyAreRead) {
  test::FakeNewsServer server(kGroup, 1, 163);
  server.FillWithNoise();
  server.Start();
  // Starts at -1 so that a question never posted fails the check below.
  long long offered = -1;
  const WorkerRun run = RunWorker(PassJob(RetrievalMode::kGet, server.port(), ""), 5,
                                  [&offered](TNNTPThread&, const WorkerMessage& m) {
                                    if (const auto* question = std::get_if<worker::ArticleCountQuestion>(&m)) {
                                      offered = question->available;
                                    }
                                  });
  EXPECT_EQ(offered, 163);
  // An answer of 5 out of articles 1..163 starts at 163 − 5 + 1 = 159.
  EXPECT_TRUE(run.Logged("Starting message: 159"));
  EXPECT_EQ(run.LastArticle(), 163);
}

TEST(RetrievalPassTest, CancelIsNeverLostAndAlwaysEndsTheWorker) {
  test::FakeNewsServer server(kGroup, 1, 50);
  server.FillWithNoise();
  server.Start();
  // While the article-count question waits for its answer.
  WorkerRun asked = RunWorker(PassJob(RetrievalMode::kGet, server.port(), ""), -1,
                        [](TNNTPThread& worker, const WorkerMessage& m) {
                          // Cancels while the count question waits for its answer. The pass must
                          // still finish, and no last article is set because nothing was examined.
                          if (std::holds_alternative<worker::ArticleCountQuestion>(m)) worker.Cancel();
                        });
  EXPECT_FALSE(asked.LastArticle().has_value());
  EXPECT_TRUE(asked.Finished()->canceled);
  // Before the thread has even started: no connection at all.
  WorkerQueue queue;
  // The command log grows with each request, so if its size is unchanged after the worker, no
  // command was sent.
  const auto connections_before = server.commands().size();
  {
    TNNTPThread worker(PassJob(RetrievalMode::kGet, server.port(), "10"), &queue);
    // Cancel comes before Start. The worker must still run to its WorkerEnded message without
    // contacting the server.
    worker.Cancel();
    worker.Start();
    std::optional<WorkerMessage> m;
    // Takes messages until WorkerEnded arrives. An empty result means a Take waited ten seconds
    // and found nothing.
    while ((m = queue.Take(std::chrono::seconds(10))) && !std::holds_alternative<worker::WorkerEnded>(*m)) {
    }
    ASSERT_TRUE(m.has_value()) << "worker ended is always sent";
  }
  // The inner scope has already destroyed the worker, so no late request can still grow the log.
  EXPECT_EQ(server.commands().size(), connections_before);
}

// A server that replays one tagged article thousands of times: the worker
// waits for the front end instead of queueing every match, and a cancel
// reaches it at once however full the queue is; nothing is dropped.
TEST(RetrievalPassTest, ReplayedMatchesWaitForTheFrontEndAndACancelStopsThemAtOnce) {
  // Every one of the 5000 articles matches, so the worker has a match to post for each one.
  constexpr std::int64_t kReplays = 5000;
  test::FakeNewsServer server(kGroup, 1, kReplays);
  auto esub = MakeEncryptedSubject("nym subject", "nym pass");
  ASSERT_TRUE(esub);
  for (std::int64_t n = 1; n <= kReplays; ++n) server.AddArticle(n, *esub, "again");
  server.Start();
  WorkerQueue queue;
  TNNTPThread worker(PassJob(RetrievalMode::kGet, server.port(), "0"), &queue);
  worker.Start();
  // Nobody drains: the queue fills and stays at its bound.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // No one takes from the queue, so it fills up to its default capacity. Once there, the worker's
  // next post must block.
  while (queue.size() < WorkerQueue::kDefaultCapacity && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The extra wait shows that the queue stays at its bound and the worker has not ended.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(queue.size(), WorkerQueue::kDefaultCapacity);
  EXPECT_FALSE(worker.ended());

  const auto canceled = std::chrono::steady_clock::now();
  // The worker is blocked in a post to a full queue. Cancel must wake it, and the checks below
  // require it to end within one second.
  worker.Cancel();
  while (!worker.ended() && std::chrono::steady_clock::now() - canceled < std::chrono::seconds(5)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(worker.ended());
  EXPECT_LT(std::chrono::steady_clock::now() - canceled, std::chrono::seconds(1));

  // Every match posted arrives, in order, and the last article covers them.
  std::vector<std::int64_t> stored;
  std::optional<std::int64_t> last_article;
  bool ended = false;
  // Drains everything the worker posted, including the RunFinished and WorkerEnded that came after
  // the cancel.
  while (std::optional<WorkerMessage> m = queue.TryTake()) {
    if (const auto* article = std::get_if<worker::NewArticle>(&*m)) stored.push_back(article->article_number);
    if (const auto* finished = std::get_if<worker::RunFinished>(&*m)) last_article = finished->last_article;
    ended = std::holds_alternative<worker::WorkerEnded>(*m);
  }
  EXPECT_TRUE(ended) << "worker ended comes last";
  ASSERT_FALSE(stored.empty());
  // The stored matches must run 1, 2, 3… with no gap, which shows that no posted match was
  // dropped.
  for (std::size_t i = 0; i < stored.size(); ++i) ASSERT_EQ(stored[i], static_cast<std::int64_t>(i) + 1);
  EXPECT_EQ(last_article, stored.back());
  // The pass was stopped before the group's end, and RunFinished's last article equals the last
  // match delivered.
  EXPECT_LT(stored.back(), kReplays);
}

TEST(RetrievalPassTest, ALongPassAsksForSavesEachCoveringTheMatchesBeforeIt) {
  test::FakeNewsServer server(kGroup, 1, 100);
  auto hsub = MakeHashedSubject("hsub secret");
  ASSERT_TRUE(hsub);
  // Hits at 3, 6, …, 99 make 33 matches, so the 10th, 20th and 30th land on articles 30, 60 and
  // 90.
  for (std::int64_t n = 3; n <= 100; n += 3) server.AddArticle(n, *hsub, "mine");  // 33 matches
  server.FillWithNoise();
  server.Start();
  RetrievalJob job = PassJob(RetrievalMode::kGet, server.port(), "0");
  // Asks for a save after every ten matches.
  job.save_every_matches = 10;
  WorkerRun run = RunWorker(job);
  std::vector<std::int64_t> saves;
  std::int64_t last_match = 0;
  for (const WorkerMessage& m : run.messages) {
    if (const auto* article = std::get_if<worker::NewArticle>(&m)) {
      if (!saves.empty()) {
        EXPECT_GT(article->article_number, saves.back()) << "a match after a save is beyond it";
      }
      last_match = article->article_number;
    }
    // Only saves that carry a last article are collected. The final request at the end of the pass
    // carries none.
    if (const auto* save = std::get_if<worker::SaveRequest>(&m); save && save->last_article) {
      EXPECT_GE(*save->last_article, last_match) << "a save covers every match before it";
      saves.push_back(*save->last_article);
    }
  }
  // After the 10th, 20th and 30th match; the end of the pass asks once more.
  EXPECT_EQ(saves, (std::vector<std::int64_t>{30, 60, 90}));
  const auto all = run.Of<worker::SaveRequest>();
  // Three saves during the pass plus the final one make four.
  ASSERT_EQ(all.size(), 4u);
  EXPECT_FALSE(all.back().last_article.has_value());
  EXPECT_EQ(run.LastArticle(), 100);
}

TEST(SaveScheduleTest, DueAfterEnoughMatchesOrTimeAndOnlyWithAMatchToSave) {
  auto now = std::chrono::steady_clock::time_point{};
  // The clock lambda captures now by reference, so each step moves the schedule's time forward.
  // The arguments are a save after three matches or after ten seconds.
  SaveSchedule schedule(3, std::chrono::seconds(10), [&] { return now; });
  const struct {
    std::chrono::seconds later;
    int matches;
    bool due;
  } steps[] = {
      {std::chrono::seconds(0), 0, false},   // nothing to save
      {std::chrono::seconds(1), 2, false},   // two matches, one second
      {std::chrono::seconds(1), 3, true},    // the third match
      {std::chrono::seconds(1), 3, false},   // saved already
      {std::chrono::seconds(20), 3, false},  // long after, but nothing new
      {std::chrono::seconds(0), 4, true},    // a new match, the interval long over
      {std::chrono::seconds(9), 5, false},
      {std::chrono::seconds(1), 5, true},    // ten seconds since the last save
  };
  int step = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE(step++);
    now += s.later;
    EXPECT_EQ(schedule.Due(s.matches), s.due);
  }
}

TEST(WorkerQueueTest, AFullQueueHoldsThePosterUntilATakeOrTheBoundIsLifted) {
  // A bound of two: the two posts that follow fill the queue.
  WorkerQueue queue(2);
  queue.Post(worker::StatusText{"1"});
  queue.Post(worker::StatusText{"2"});
  std::atomic<int> posted{0};
  // The third post blocks, so posted stays 0 until something is taken.
  std::thread poster([&] {
    for (int i = 3; i <= 6; ++i) {
      queue.Post(worker::StatusText{std::to_string(i)});
      ++posted;
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(posted.load(), 0) << "the third waits";
  // Removes "1", which frees exactly one slot.
  ASSERT_TRUE(queue.TryTake());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (posted.load() < 1 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  // The pause gives a second post the chance to slip in wrongly, so that posted would show 2.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(posted.load(), 1) << "one taken, one more in";
  // With the bound lifted, the remaining posts go through and the poster thread can be joined.
  queue.LiftBound();
  poster.join();
  EXPECT_EQ(queue.size(), 5u);
  std::vector<std::string> texts;
  while (auto m = queue.TryTake()) texts.push_back(std::get<worker::StatusText>(*m).text);
  // FIFO order holds across the blocked posts.
  EXPECT_EQ(texts, (std::vector<std::string>{"2", "3", "4", "5", "6"}));
}

TEST(RetrievalPassTest, EarlyEndsStillEndTheWorker) {
  // Port 1 is never reached. The pass ends at setup with a message request to the user, and a
  // RunFinished but no last article.
  RetrievalJob job = PassJob(RetrievalMode::kGet, 1, "5");
  job.proxy_name = "gone";
  job.proxy.reset();
  WorkerRun run = RunWorker(job);
  auto requests = run.Of<worker::MessageRequest>();
  ASSERT_EQ(requests.size(), 1u);
  // The texts are compared exactly, trailing spaces included.
  EXPECT_EQ(requests[0].text, "The proxy, gone, doesn't exist!   ");
  EXPECT_EQ(requests[0].kind, MsgKind::Error);
  EXPECT_EQ(requests[0].buttons, kMbOk);
  ASSERT_NE(run.Finished(), nullptr);
  EXPECT_FALSE(run.LastArticle().has_value());
  EXPECT_TRUE(std::holds_alternative<worker::WorkerEnded>(run.messages.back()));

  RetrievalJob no_host = PassJob(RetrievalMode::kCheck, 1, "5");
  // An empty host is rejected before any connection is tried.
  no_host.account.SetValue("host", "");
  EXPECT_EQ(RunWorker(no_host).Of<worker::MessageRequest>().at(0).text, "No NNTP server defined!    ");
}

TEST(RetrievalPassTest, DroppedConnectionEndsThePassBeforeTheArticleAndLosesNothing) {
  test::FakeNewsServer server(kGroup, 4000, 4010);
  auto esub = MakeEncryptedSubject("nym subject", "nym pass");
  ASSERT_TRUE(esub);
  server.AddArticle(4001, *esub, "mine");
  server.FillWithNoise();
  // The server drops the connection in the middle of article 4003.
  server.DropInside(4003);
  server.Start();
  // Starting after 3999 covers 4000 to 4010. The match at 4001 is stored, 4003 is cut off, so the
  // last article is 4002. One save request covers the stored match.
  WorkerRun first = RunWorker(PassJob(RetrievalMode::kGet, server.port(), "3999"));
  ASSERT_EQ(first.Of<worker::NewArticle>().size(), 1u);
  EXPECT_EQ(first.LastArticle(), 4002) << "4003 was not examined";
  EXPECT_EQ(first.Of<worker::Error>().size(), 1u) << "the user learns the pass ended early";
  EXPECT_EQ(first.Of<worker::SaveRequest>().size(), 1u);

  // The next pass goes on from there and never fetches the stored match again.
  WorkerRun second = RunWorker(PassJob(RetrievalMode::kGet, server.port(), std::to_string(*first.LastArticle())));
  EXPECT_EQ(second.LastArticle(), 4010);
  EXPECT_TRUE(second.Of<worker::NewArticle>().empty());
  EXPECT_EQ(server.ArticleRequests(4001), 1);
  EXPECT_EQ(server.ArticleRequests(4003), 2);
}

TEST(RetrievalPassTest, GoneAndOversizedArticlesAreSkippedWithALogLine) {
  test::FakeNewsServer server(kGroup, 1, 6);
  // A 9000-byte body is larger than the 4096-byte max_article, so it must be skipped instead of
  // stored.
  server.AddArticle(2, "big", std::string(9000, 'x'));
  server.AddArticle(5, "small");  // 1, 3, 4 and 6 are gone (423)
  server.Start();
  RetrievalJob job = PassJob(RetrievalMode::kGet, server.port(), "0");
  job.session.max_article = 4096;
  WorkerRun run = RunWorker(job);
  // Every number is still requested and the last article moves past the skipped ones to 6, with no
  // error reported.
  EXPECT_EQ(ArticlesAsked(server), (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(run.LastArticle(), 6);
  bool logged = false;
  for (const std::string& line : run.LogLines()) logged |= line.rfind("Article 2 skipped", 0) == 0;
  EXPECT_TRUE(logged);
  EXPECT_TRUE(run.Of<worker::Error>().empty());
}

TEST(RetrievalPassTest, RefusedConnectionIsAnErrorOnlyForGet) {
  // Nothing listens on a port just released.
  int port;
  {
    // The probe server binds a port and gives it up when its scope ends, leaving a port where
    // nothing listens.
    test::FakeNewsServer probe(kGroup, 1, 0);
    probe.Start();
    port = probe.port();
  }
  WorkerRun get = RunWorker(PassJob(RetrievalMode::kGet, port, ""));
  // Only get reports the refused connection as an error. None of the three modes sets a last
  // article.
  EXPECT_EQ(get.Of<worker::Error>().size(), 1u);
  EXPECT_FALSE(get.LastArticle().has_value()) << "a first pass that never reached the group";
  WorkerRun check = RunWorker(PassJob(RetrievalMode::kCheck, port, "7"));
  EXPECT_TRUE(check.Of<worker::Error>().empty());
  EXPECT_FALSE(check.LastArticle().has_value());
  WorkerRun catch_up = RunWorker(PassJob(RetrievalMode::kCatchUp, port, "7"));
  EXPECT_FALSE(catch_up.LastArticle().has_value());
  EXPECT_FALSE(catch_up.Logged("Newsgroup caught up!")) << "it never reached the group";
}

TEST(RetrievalPassTest, ATimeOutKeepsWhatWasExamined) {
  test::FakeNewsServer server(kGroup, 1, 30);
  auto hsub = MakeHashedSubject("hsub secret");
  ASSERT_TRUE(hsub);
  server.AddArticle(5, *hsub, "mine");
  server.FillWithNoise();
  server.StallAt(20);
  server.Start();
  RetrievalJob job = PassJob(RetrievalMode::kGet, server.port(), "0");
  // With a 300 ms timeout, the article held back at 20 ends the pass as a timeout.
  job.session.timeout = std::chrono::milliseconds(300);
  WorkerRun run = RunWorker(job);
  EXPECT_EQ(run.Of<worker::NewArticle>().size(), 1u);
  // Article 5 is stored: the next pass must start after it, not fetch and
  // store it again.
  EXPECT_EQ(run.LastArticle(), 19);
  // The timeout is logged as "Connection closed!" and "Failed!", but it produces no Error message.
  EXPECT_TRUE(run.Logged("Connection closed!"));
  EXPECT_TRUE(run.Logged("Failed!"));
  EXPECT_TRUE(run.Of<worker::Error>().empty());
}

}  // namespace
}  // namespace fhr
