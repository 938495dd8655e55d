// What the front ends do with a pass's results: matched articles stored
// under complete keys (never dropped for want of a nym), only the last
// article written back into the account as it is now, the log merged.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>

#include "retrieval/article_count.h"
#include "articles/msgmans.h"
#include "retrieval/progress_coalescer.h"
#include "retrieval/retrieval_job.h"
#include "retrieval/retrieval_results.h"
#include "storage/db_packer.h"
#include "storage/fhrdb.h"
#include "support/temp_dir.h"

namespace fhr {
namespace {

class RetrievalResultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = OpenMailDatabase(dir_.file("fhr.db"));
    ASSERT_NE(db_, nullptr);
    StringList line;
    line.SetCommaText("subno=2000,active=1,\"subject=my nym\",esub=1,ephrase=x,keyid=0xAAAAAAAA");
    ASSERT_TRUE(db_->PutSubjectLine("2000", line));
    line.SetCommaText("subno=2001,active=1,subject=other,esub=0,keyid=0xBBBBBBBB");
    ASSERT_TRUE(db_->PutSubjectLine("2001", line));
  }

  static worker::NewArticle Article(std::int64_t number, const std::string& subno) {
    worker::NewArticle m;
    m.article_number = number;
    m.lines = {"Subject-No: " + subno, "From: nobody@test.invalid", "Subject: 0123abcd",
               "Message-ID: <" + std::to_string(number) + "@x>", "", "body"};
    return m;
  }

  test::TempDir dir_;
  std::unique_ptr<TFHRDB> db_;
};

TEST_F(RetrievalResultsTest, StoresEveryMatchWithAUniqueStampAndANymOrAPlaceholder) {
  // A fixed clock: every article arrives in the same millisecond.
  auto fixed = [] { return std::chrono::system_clock::time_point(std::chrono::seconds(1700000000)); };
  MailStore store([](const std::string& key) { return key == "0xAAAAAAAA" ? "alice" : ""; }, fixed);
  const std::string first = store.Store(*db_, 101, Article(101, "2000").lines).key;
  const std::string second = store.Store(*db_, 102, Article(102, "2001").lines).key;
  // Its subject line was removed meanwhile.
  const std::string orphan = store.Store(*db_, 103, Article(103, "2999").lines).key;
  ASSERT_TRUE(!first.empty() && !second.empty() && !orphan.empty());
  EXPECT_EQ(store.stored(), 3);

  const ListKeyFields a = ParseListKey(first), b = ParseListKey(second), c = ParseListKey(orphan);
  EXPECT_NE(a.stamp, b.stamp);
  EXPECT_NE(b.stamp, c.stamp);
  EXPECT_EQ(a.articleNumber, "101");
  EXPECT_EQ(a.subjectLine, "my nym");
  EXPECT_EQ(a.subno, "2000");
  EXPECT_EQ(a.nym, "alice");
  EXPECT_EQ(b.nym, "unknown nym (0xBBBBBBBB)");
  EXPECT_EQ(c.nym, "unknown nym");
  EXPECT_EQ(c.subno, "2999");

  StringList stored;
  ASSERT_TRUE(db_->ReadMessage(first, stored));
  EXPECT_EQ(stored[0], "Subject-No: 2000") << "stored with its subject number";
  StringList keys;
  ASSERT_TRUE(db_->ListInbox(keys));
  EXPECT_EQ(keys.size(), 3u);

  // A second store over the same database never reuses a stamp.
  MailStore later({}, fixed);
  const std::string fourth = later.Store(*db_, 104, Article(104, "2000").lines).key;
  ASSERT_FALSE(fourth.empty());
  for (const std::string& key : keys) EXPECT_NE(StampOf(key), StampOf(fourth));
}

// Reading articles again (a lowered last article, a second account on the
// same group) stored them again. The Message-IDs stored are recorded beside
// the inbox, saved and packed with it; a deleted message does not come
// back; a database written before the record learns the IDs of its
// messages first.
TEST_F(RetrievalResultsTest, AnArticleWhoseMessageIdWasStoredIsSkippedAndLogged) {
  const auto inbox_size = [](TFHRDB& db) {
    StringList keys;
    db.ListInbox(keys);
    return keys.size();
  };
  const auto ended_log = [](RetrievalResults& results, TFHRDB& db) {
    worker::WorkerEnded ended;
    ended.pass_log.Add("Done");
    results.Apply(db, ended);
    StringList log;
    db.ReadLog(log);
    return log;
  };
  {
    RetrievalResults pass("news", {}, 1000);
    EXPECT_NE(pass.Apply(*db_, Article(11, "2000")), "");
    EXPECT_EQ(pass.skipped_line(), "");
    EXPECT_EQ(pass.Apply(*db_, Article(11, "2000")), "") << "the same pass reading it twice";
    EXPECT_EQ(pass.skipped_line(), "Article 11 <11@x> was stored before: skipped");
    EXPECT_NE(pass.Apply(*db_, Article(12, "2001")), "");
    EXPECT_EQ(pass.stored(), 2);
    EXPECT_FALSE(pass.failed());
    const StringList log = ended_log(pass, *db_);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "Done");
    EXPECT_EQ(log[log.size() - 1], "Article 11 <11@x> was stored before: skipped");
  }
  StringList keys;
  ASSERT_TRUE(db_->ListInbox(keys));
  ASSERT_TRUE(db_->DeleteMessage(keys[1]));  // <12@x>
  ASSERT_TRUE(db_->SaveDatabase());
  db_.reset();

  // An article without an ID that can be kept is stored whenever it comes.
  worker::NewArticle no_id = Article(13, "2000");
  no_id.lines.Delete(3);
  worker::NewArticle folded_id = Article(14, "2000");
  folded_id.lines.Insert(4, " <continued@x>");
  auto reopened = OpenMailDatabase(dir_.file("fhr.db"));
  ASSERT_TRUE(reopened);
  TDBPacker packer(*reopened);
  std::unique_ptr<TFHRDB> packed = packer.Copy();
  ASSERT_TRUE(packed);
  for (TFHRDB* db : {reopened.get(), packed.get()}) {
    SCOPED_TRACE(db == packed.get() ? "packed" : "saved and opened again");
    RetrievalResults next("news", {}, 1000);
    const struct {
      worker::NewArticle article;
      bool stored;
    } cases[] = {{Article(11, "2000"), false},  // stored before
                 {Article(12, "2001"), false},  // stored before and deleted
                 {Article(21, "2000"), true},   // new
                 {no_id, true},        {no_id, true},
                 {folded_id, true},    {folded_id, true}};
    for (const auto& c : cases) {
      EXPECT_EQ(next.Apply(*db, c.article) != "", c.stored) << c.article.article_number;
      EXPECT_EQ(next.skipped_line() != "", !c.stored) << c.article.article_number;
    }
    EXPECT_EQ(inbox_size(*db), 6u);
  }

  // A database from before the record: the IDs of its messages count.
  reopened->WriteStrings(kMessageIdsRecord, nullptr);
  ASSERT_FALSE(reopened->MessageIdsRecorded());
  RetrievalResults upgraded("news", {}, 1000);
  EXPECT_EQ(upgraded.Apply(*reopened, Article(21, "2000")), "");
  EXPECT_EQ(upgraded.Apply(*reopened, Article(11, "2000")), "");
  EXPECT_NE(upgraded.Apply(*reopened, Article(22, "2000")), "");
  ASSERT_TRUE(reopened->SaveDatabase());
  EXPECT_TRUE(reopened->MessageIdsRecorded());
}

TEST(MessageIdSetTest, KeepsTheNewestIdsOnceEach) {
  StringList stored{"<a@x>", "", "<b@x>", "<a@x>"};
  MessageIdSet ids(stored);
  EXPECT_EQ(ids.Lines().lines(), (std::vector<std::string>{"<a@x>", "<b@x>"}));
  EXPECT_FALSE(ids.Add("<b@x>"));
  for (std::size_t i = 0; i < MessageIdSet::kLimit; ++i) ASSERT_TRUE(ids.Add("<" + std::to_string(i) + "@y>"));
  EXPECT_EQ(ids.size(), MessageIdSet::kLimit);
  EXPECT_FALSE(ids.Contains("<a@x>")) << "the oldest are forgotten first";
  EXPECT_FALSE(ids.Contains("<b@x>"));
  EXPECT_TRUE(ids.Contains("<0@y>"));
  EXPECT_EQ(ids.Lines()[0], "<0@y>");
}

TEST_F(RetrievalResultsTest, OnlyTheLastArticleIsWrittenBackIntoTheCurrentRecord) {
  StringList account;
  account.SetCommaText("key=news,host=old.example,port=119,lastarticle=10");
  ASSERT_TRUE(db_->PutHost("news", account));
  RetrievalResults results("news", {}, 1000);
  // The user edits the account while the pass runs.
  account.SetValue("host", "new.example");
  account.SetValue("userid", "me");
  ASSERT_TRUE(db_->PutHost("news", account));

  worker::RunFinished finished;
  finished.last_article = 57;
  results.Apply(*db_, finished);
  StringList now;
  ASSERT_TRUE(db_->GetHost("news", now));
  EXPECT_EQ(now.Value("host"), "new.example");
  EXPECT_EQ(now.Value("userid"), "me");
  EXPECT_EQ(now.Value("lastarticle"), "57");

  // A run without a new last article (check, early end) changes nothing.
  finished.last_article.reset();
  results.Apply(*db_, finished);
  ASSERT_TRUE(db_->GetHost("news", now));
  EXPECT_EQ(now.Value("lastarticle"), "57");

  // An account removed during the pass is not brought back.
  StringList hosts;
  ASSERT_TRUE(db_->WriteHosts(hosts));
  finished.last_article = 99;
  results.Apply(*db_, finished);
  ASSERT_TRUE(db_->ReadHosts(hosts));
  EXPECT_TRUE(hosts.empty());
  EXPECT_FALSE(results.failed());
}

TEST_F(RetrievalResultsTest, ASaveRequestDuringThePassMovesTheLastArticleTheEndOneDoesNot) {
  StringList account;
  account.SetCommaText("key=news,host=old.example,port=119,lastarticle=10");
  ASSERT_TRUE(db_->PutHost("news", account));
  RetrievalResults results("news", {}, 1000);
  results.Apply(*db_, Article(11, "2000"));
  results.Apply(*db_, worker::SaveRequest{11});
  StringList now;
  ASSERT_TRUE(db_->GetHost("news", now));
  EXPECT_EQ(now.Value("lastarticle"), "11");
  results.Apply(*db_, worker::SaveRequest{});
  ASSERT_TRUE(db_->GetHost("news", now));
  EXPECT_EQ(now.Value("lastarticle"), "11");
  EXPECT_FALSE(results.failed());
}

// A match that could not be stored must be fetched again by the next pass:
// neither a save during the pass nor its end moves the last article past it.
TEST_F(RetrievalResultsTest, AMatchThatCouldNotBeStoredKeepsTheLastArticleBeforeIt) {
  StringList account;
  account.SetCommaText("key=news,host=old.example,port=119,lastarticle=10");
  ASSERT_TRUE(db_->PutHost("news", account));
  // "inbox" as a record, not a folder: no message can be written below it.
  TDBbuffer blocker(std::string("not a folder"));
  ASSERT_TRUE(db_->WriteBuffer(DbKey({"inbox"}), &blocker));
  RetrievalResults results("news", {}, 1000);
  EXPECT_EQ(results.Apply(*db_, Article(11, "2000")), "");
  EXPECT_TRUE(results.failed());
  results.Apply(*db_, worker::SaveRequest{11});
  worker::RunFinished finished;
  finished.last_article = 12;
  results.Apply(*db_, finished);
  StringList now;
  ASSERT_TRUE(db_->GetHost("news", now));
  EXPECT_EQ(now.Value("lastarticle"), "10");
}

// Storing a match must not cost more as the inbox grows: a pass that stores
// thousands (a server replaying one tagged article) took minutes, and a
// cancel waited for all of it. Each store read the subject line beside the
// inbox, which stored the whole inbox folder and loaded it again, and all
// matches arriving within one millisecond walked past every stamp given
// before them.
TEST_F(RetrievalResultsTest, StoringAMatchCostsTheSameAtAnyInboxSize) {
  // A fixed clock: every match arrives in the same millisecond.
  auto fixed = [] { return std::chrono::system_clock::time_point(std::chrono::seconds(1700000000)); };
  MailStore store({}, fixed);
  constexpr int kMatches = 4000;
  constexpr int kChunk = 500;
  // The fastest single store among the first matches and among the last:
  // the minimum is what the work costs, whatever else the machine does.
  auto fastest_first = std::chrono::nanoseconds::max();
  auto fastest_last = std::chrono::nanoseconds::max();
  std::optional<std::int32_t> inbox_block;
  for (int i = 0; i < kMatches; ++i) {
    const auto start = std::chrono::steady_clock::now();
    ASSERT_FALSE(store.Store(*db_, 100 + i, Article(100 + i, i % 2 ? "2000" : "2001").lines).key.empty());
    const auto took = std::chrono::steady_clock::now() - start;
    if (i < kChunk) fastest_first = std::min(fastest_first, took);
    if (i >= kMatches - kChunk) fastest_last = std::min(fastest_last, took);
    // The inbox's index block is written once at the save, not per store.
    TDBindex* inbox = db_->IndexAt(1);
    ASSERT_NE(inbox, nullptr);
    if (!inbox_block) inbox_block = inbox->BlockPosition();
    ASSERT_EQ(inbox->BlockPosition(), *inbox_block) << "the inbox was stored again at match " << i;
  }
  EXPECT_LT(fastest_last, fastest_first * 4) << "first " << fastest_first.count() << " ns, last "
                                             << fastest_last.count() << " ns";
  ASSERT_TRUE(db_->SaveDatabase());
  auto again = OpenMailDatabase(dir_.file("fhr.db"));
  ASSERT_TRUE(again);
  StringList keys;
  ASSERT_TRUE(again->ListInbox(keys));
  ASSERT_EQ(keys.size(), static_cast<std::size_t>(kMatches));
  std::set<std::string> stamps;
  for (const std::string& key : keys) stamps.insert(StampOf(key));
  EXPECT_EQ(stamps.size(), keys.size()) << "every stamp is one of its own";
}

TEST_F(RetrievalResultsTest, APinnedCertificateIsWrittenIntoTheRecordAsItIsNow) {
  StringList account;
  account.SetCommaText("key=news,host=old.example,port=563,tls=TLS,lastarticle=10");
  ASSERT_TRUE(db_->PutHost("news", account));
  RetrievalResults results("news", {}, 1000);
  account.SetValue("userid", "me");  // edited while the pass runs
  ASSERT_TRUE(db_->PutHost("news", account));

  const std::string fingerprint(64, 'E');
  results.Apply(*db_, worker::CertificatePinned{fingerprint});
  StringList now;
  ASSERT_TRUE(db_->GetHost("news", now));
  EXPECT_EQ(now.Value("verify"), "pin");
  EXPECT_EQ(now.Value("pin"), fingerprint);
  EXPECT_EQ(now.Value("userid"), "me");
  EXPECT_EQ(now.Value("lastarticle"), "10");
  EXPECT_FALSE(results.failed());
}

// Through a Tor proxy an account gets its own SOCKS credentials once, kept
// in its record; through another proxy it gets none.
TEST_F(RetrievalResultsTest, TorCredentialsAreMadeOnceAndKeptWithTheAccount) {
  StringList account;
  account.SetCommaText("key=news,host=news.example,port=119");
  ASSERT_TRUE(db_->PutHost("news", account));
  account.SetCommaText("key=work,host=news.example,port=119");
  ASSERT_TRUE(db_->PutHost("work", account));
  ASSERT_TRUE(db_->WriteProxies(StringList({"tor=proxy=tor,host=127.0.0.1,port=9050,socks=4a,tor=1",
                                            "plain=proxy=plain,host=127.0.0.1,port=1080,socks=5"})));
  const std::string ini = dir_.file("fhr.ini");
  Settings settings(ini);
  ASSERT_TRUE(settings.SetText("nntpproxy", "plain"));
  RetrievalJob plain = MakeRetrievalJob(*db_, settings, ini, dir_.path(), "news", RetrievalMode::kCatchUp);
  EXPECT_EQ(plain.account.Value("toruser"), "");

  ASSERT_TRUE(settings.SetText("nntpproxy", "tor"));
  RetrievalJob first = MakeRetrievalJob(*db_, settings, ini, dir_.path(), "news", RetrievalMode::kCatchUp);
  RetrievalJob again = MakeRetrievalJob(*db_, settings, ini, dir_.path(), "news", RetrievalMode::kCatchUp);
  RetrievalJob other = MakeRetrievalJob(*db_, settings, ini, dir_.path(), "work", RetrievalMode::kCatchUp);
  EXPECT_EQ(first.account.Value("toruser").size(), 32u);
  EXPECT_EQ(again.account.Value("toruser"), first.account.Value("toruser"));
  EXPECT_EQ(again.account.Value("torpassword"), first.account.Value("torpassword"));
  EXPECT_NE(other.account.Value("toruser"), first.account.Value("toruser"));
  StringList stored;
  ASSERT_TRUE(db_->GetHost("news", stored));
  EXPECT_EQ(stored.Value("toruser"), first.account.Value("toruser"));
  EXPECT_EQ(NewsServerFromAccount(first.account).tor_user, first.account.Value("toruser"));
}

TEST_F(RetrievalResultsTest, ThePassLogJoinsTheStoredLogTrimmed) {
  StringList old;
  for (int i = 0; i < 995; ++i) old.Add("old " + std::to_string(i));
  ASSERT_TRUE(db_->WriteLog(old));
  RetrievalResults results("news", {}, 1000);
  worker::WorkerEnded ended;
  for (int i = 0; i < 20; ++i) ended.pass_log.Add("new " + std::to_string(i));
  results.Apply(*db_, ended);
  StringList log;
  ASSERT_TRUE(db_->ReadLog(log));
  ASSERT_EQ(log.size(), 1000u);
  EXPECT_EQ(log[0], "old 16");
  EXPECT_EQ(log[979], "");
  EXPECT_EQ(log[999], "new 19");
}

TEST(ArticleCountTest, AnswersAreReadAsTheDialogReadsThem) {
  std::string problem;
  EXPECT_EQ(ParseArticleCount("100", 5000, &problem), 100);
  EXPECT_EQ(ParseArticleCount("0", 5000, &problem), 1);
  EXPECT_EQ(ParseArticleCount("9999", 5000, &problem), 5000);
  EXPECT_EQ(ParseArticleCount("", 5000, &problem), 1);
  EXPECT_EQ(ParseArticleCount("99999999999999999999", 5000, &problem), 1);
  EXPECT_FALSE(ParseArticleCount("1e3", 5000, &problem));
  EXPECT_NE(problem.find("character 'e'"), std::string::npos);
}

TEST(ProgressCoalescerTest, KeepsTheFirstAndTheLastAndNeverGoesBack) {
  auto now = std::chrono::steady_clock::time_point{};
  std::vector<Progress> sent;
  ProgressCoalescer coalescer(
      std::chrono::milliseconds(250), [&](const Progress& p) { sent.push_back(p); }, [&] { return now; });
  coalescer.Reset();
  for (int i = 1; i <= 100; ++i) {
    coalescer.Report(MakeProgress(100, i, 0));
    now += std::chrono::milliseconds(10);  // 100 reports in one second
  }
  coalescer.Report(Progress{40, "a stray lower figure"});
  coalescer.Reset();
  ASSERT_GE(sent.size(), 4u);
  EXPECT_LE(sent.size(), 8u) << "a few reports a second";
  EXPECT_EQ(sent.front().text, "");
  EXPECT_EQ(sent[1].text, "1 of 100") << "the first report of a pass goes out at once";
  EXPECT_EQ(sent[sent.size() - 2].percent, 100) << "the last one is never dropped, nor lowered";
  EXPECT_EQ(sent.back().text, "");
  EXPECT_EQ(sent.back().percent, 0);
  for (std::size_t i = 2; i + 1 < sent.size(); ++i) EXPECT_GE(sent[i].percent, sent[i - 1].percent);
}

}  // namespace
}  // namespace fhr
