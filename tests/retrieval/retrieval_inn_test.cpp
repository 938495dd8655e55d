// The retrieval passes against the private INN server, each test in a group
// of its own so its article numbers are known.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "subjects/esub.h"
#include "retrieval/nntp_thread.h"
#include "support/news_traffic.h"
#include "support/peer_ports.h"
#include "support/recording_events.h"
#include "support/tcp_relay.h"
#include "support/worker_run.h"

namespace fhr {
namespace {

// Runs a pass to its end; an article-count question takes every article.
test::WorkerRun RunToEnd(RetrievalJob job) { return test::RunWorker(std::move(job), 1000000); }

class RetrievalInnTest : public ::testing::Test {
 protected:
  RetrievalJob Job(RetrievalMode mode, int port, const std::string& lastarticle) const {
    RetrievalJob job = test::PassJob(mode, port, lastarticle);
    job.subject_lines = {test::ActiveSubjectLine("2000", true, "inn nym", "inn pass"),
                         test::ActiveSubjectLine("2001", false, "inn secret", "")};
    job.newsgroup = group_;
    job.session.timeout = std::chrono::seconds(30);
    return job;
  }
  // A group of the test's own: `noise` noise articles around two tagged
  // ones, numbered from 1.
  bool MakeGroup(int noise, std::set<std::string>* tagged) {
    group_ = test::CreateTestGroup("retrieval");
    if (group_.empty()) return false;
    test::NewsTraffic traffic(group_);
    traffic.AddNoise(noise / 2);
    tagged->insert(traffic.AddNymMessage(test::TagForm::kEsubBlowfish, "inn nym", "inn pass", {"one"}));
    traffic.AddNoise(noise - noise / 2);
    tagged->insert(traffic.AddNymMessage(test::TagForm::kHsub, "inn secret", "", {"two"}));
    return traffic.Post();
  }

  std::string group_;
};

std::string MessageId(const StringList& lines) {
  for (const std::string& line : lines) {
    if (line.rfind("Message-ID: ", 0) == 0) return line.substr(12);
  }
  return "";
}

TEST_F(RetrievalInnTest, GetCheckAndCatchUpWalkTheGroup) {
  FHR_REQUIRE_PEERS(peers);
  std::set<std::string> tagged;
  ASSERT_TRUE(MakeGroup(10, &tagged));
  const int port = peers.port("NNTP_ANON_PORT");

  // A first check of an account without history: every article, 2 waiting.
  test::WorkerRun check = RunToEnd(Job(RetrievalMode::kCheck, port, ""));
  EXPECT_EQ(check.Finished()->matches, 2) << check.LogText();
  EXPECT_FALSE(check.LastArticle().has_value());

  test::WorkerRun get = RunToEnd(Job(RetrievalMode::kGet, port, ""));
  ASSERT_EQ(get.Of<worker::NewArticle>().size(), 2u) << get.LogText();
  std::set<std::string> fetched;
  for (const worker::NewArticle& m : get.Of<worker::NewArticle>()) fetched.insert(MessageId(m.lines));
  EXPECT_EQ(fetched, tagged);
  EXPECT_EQ(get.Of<worker::NewArticle>()[0].lines[0], "Subject-No: 2000");
  EXPECT_EQ(get.Of<worker::NewArticle>()[1].lines[0], "Subject-No: 2001");
  EXPECT_EQ(get.LastArticle(), 12);
  EXPECT_EQ(get.Of<worker::Error>().size(), 0u);

  // From the last article on there is nothing new, and check agrees.
  EXPECT_TRUE(RunToEnd(Job(RetrievalMode::kGet, port, "12")).Of<worker::NewArticle>().empty());
  EXPECT_EQ(RunToEnd(Job(RetrievalMode::kCheck, port, "12")).Finished()->matches, 0);
  // The three newest: only the HSUB-tagged one (article 12) among them.
  test::WorkerRun newest = RunToEnd(Job(RetrievalMode::kGet, port, "9"));
  ASSERT_EQ(newest.Of<worker::NewArticle>().size(), 1u);
  EXPECT_EQ(newest.Of<worker::NewArticle>()[0].article_number, 12);
  // Catch-up jumps to the newest article even without history.
  EXPECT_EQ(RunToEnd(Job(RetrievalMode::kCatchUp, port, "")).LastArticle(), 12);
}

TEST_F(RetrievalInnTest, LoginOverStartTlsAndAWrongPasswordThatKeepsThePlace) {
  FHR_REQUIRE_PEERS(peers);
  std::set<std::string> tagged;
  ASSERT_TRUE(MakeGroup(4, &tagged));
  RetrievalJob job = Job(RetrievalMode::kGet, peers.port("NNTP_PORT"), "0");
  job.account.SetValue("userid", peers.value("NEWS_USER"));
  job.account.SetValue("password", peers.value("NEWS_PASS"));
  test::WorkerRun right = RunToEnd(job);
  EXPECT_EQ(right.Of<worker::NewArticle>().size(), 2u) << right.LogText();
  EXPECT_EQ(right.LastArticle(), 6);

  job.account.SetValue("password", "wrong");
  job.account.SetValue("lastarticle", "3");
  test::WorkerRun wrong = RunToEnd(job);
  EXPECT_EQ(wrong.Of<worker::Error>().size(), 1u) << wrong.LogText();
  EXPECT_FALSE(wrong.LastArticle().has_value()) << "nothing was examined: nothing is written back";
}

TEST_F(RetrievalInnTest, AConnectionCutMidPassLosesNothing) {
  FHR_REQUIRE_PEERS(peers);
  std::set<std::string> tagged;
  ASSERT_TRUE(MakeGroup(400, &tagged));
  // The cut comes some way into the articles, inside one of them.
  test::TcpRelay relay(peers.port("NNTP_ANON_PORT"), {std::chrono::milliseconds(0), 60000});
  relay.Start();
  RetrievalJob job = Job(RetrievalMode::kGet, relay.port(), "0");
  test::WorkerRun first = RunToEnd(job);
  ASSERT_TRUE(first.LastArticle().has_value());
  EXPECT_LT(*first.LastArticle(), 402) << first.LogText();
  EXPECT_GT(*first.LastArticle(), 0);
  EXPECT_EQ(first.Of<worker::Error>().size(), 1u) << first.LogText();

  job.account.SetValue("lastarticle", std::to_string(*first.LastArticle()));
  test::WorkerRun second = RunToEnd(job);
  EXPECT_EQ(second.LastArticle(), 402);
  std::multiset<std::string> fetched;
  for (const test::WorkerRun* o : {&first, &second}) {
    for (const worker::NewArticle& m : o->Of<worker::NewArticle>()) fetched.insert(MessageId(m.lines));
  }
  EXPECT_EQ(fetched, std::multiset<std::string>(tagged.begin(), tagged.end()))
      << "each tagged article exactly once over both passes";
}

TEST(RetrievalInnTlsTest, WritingIntoADroppedTlsConnectionIsAnErrorNotASignal) {
  FHR_REQUIRE_PEERS(peers);
  auto relay = std::make_unique<test::TcpRelay>(peers.port("NNTP_ANON_PORT"), test::TcpRelay::Options{});
  relay->Start();
  NewsServer server;
  server.host = "127.0.0.1";
  server.port = relay->port();
  test::RecordingEvents events;
  TNNTPMod2 session(server, {}, {}, &events);
  ASSERT_TRUE(session.Connect());
  ASSERT_TRUE(session.tls_active());
  relay.reset();  // the network goes away under an open TLS session
  NntpResult result;
  for (int i = 0; i < 1000 && result.ok(); ++i) result = session.RequestArticle(i + 1);
  EXPECT_EQ(result.kind, NntpErrorKind::kNetwork) << "the process is still alive to tell";
}

}  // namespace
}  // namespace fhr
