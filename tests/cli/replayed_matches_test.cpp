// fhr-cli get against a server that replays one tagged article thousands of
// times: Ctrl-C and SIGTERM are answered at once with everything found so
// far stored, and a kill in the middle of the pass keeps the mail saved at
// its last save together with a last article that matches it.
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "articles/list_key.h"
#include "storage/fhrdb.h"
#include "subjects/hsub.h"
#include "support/cli_process.h"
#include "support/cli_runner.h"
#include "support/fake_news_server.h"
#include "support/gpg_fixtures.h"
#include "support/temp_dir.h"

namespace fhr {
namespace {

using std::chrono::steady_clock;

constexpr const char* kGroup = "alt.anonymous.messages";
// More than a pass gets through before the test stops it.
constexpr std::int64_t kReplays = 30000;

// What a database file holds of the pass: the account's last article and the
// article numbers of the stored messages.
struct Saved {
  std::int64_t last_article = -1;
  std::set<std::int64_t> articles;
  std::size_t messages = 0;
};

class ReplayedMatches : public ::testing::Test {
 protected:
  void SetUp() override {
    const test::GpgFixtures& gpg = test::SharedGpgFixtures();
    ASSERT_TRUE(gpg.ok) << gpg.log;
    ASSERT_TRUE(test::UseFixtureKeys(gpg, dir_.path()));
    ASSERT_EQ(Cli({"subject", "add", "--hsub", "--keyid", gpg.bob}, "replayed secret\n").status, 0);
    const std::optional<std::string> tag = MakeHashedSubject("replayed secret");
    ASSERT_TRUE(tag);
    for (std::int64_t n = 1; n <= kReplays; ++n) server_.AddArticle(n, *tag, "the same message again");
    server_.Start();
    ASSERT_EQ(Cli({"account", "add", "replay", "--host", "127.0.0.1", "--port", std::to_string(server_.port())}).status,
              0);
    ASSERT_EQ(Cli({"account", "use", "replay"}).status, 0);
    auto db = OpenMailDatabase(dir_.file("fhr.db"));
    ASSERT_TRUE(db);
    StringList account;
    ASSERT_TRUE(db->GetHost("replay", account));
    account.SetValue("lastarticle", "0");
    ASSERT_TRUE(db->PutHost("replay", account));
    ASSERT_TRUE(db->SaveDatabase());
  }

  test::CliResult Cli(std::vector<std::string> args, const std::string& input = "") {
    return test::RunCliIn(dir_.path(), std::move(args), input);
  }

  pid_t StartGet() {
    dir_.write("stdin", "");
    return test::StartCliProcess({"--data-dir", dir_.path(), "get"}, dir_.file("stdin"));
  }

  Saved Read() {
    Saved saved;
    auto db = OpenMailDatabase(dir_.file("fhr.db"));
    if (!db) return saved;
    StringList account, keys;
    db->GetHost("replay", account);
    saved.last_article = std::stoll(account.Value("lastarticle"));
    db->ListInbox(keys);
    saved.messages = keys.size();
    for (const std::string& key : keys) saved.articles.insert(std::stoll(ParseListKey(key).articleNumber));
    return saved;
  }

  // Waits until the running pass has saved the database at least once
  // (at most 60 s); its contents then.
  Saved WaitForFirstSave() {
    const auto deadline = steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
      Saved saved = Read();
      if (saved.last_article > 0 || steady_clock::now() > deadline) return saved;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  // Every article up to the last one is stored once, and none after it.
  static void ExpectConsistent(const Saved& saved) {
    ASSERT_GT(saved.last_article, 0);
    EXPECT_LT(saved.last_article, kReplays) << "the pass ended before the test stopped it";
    EXPECT_EQ(saved.messages, static_cast<std::size_t>(saved.last_article)) << "each match stored once";
    ASSERT_FALSE(saved.articles.empty());
    EXPECT_EQ(*saved.articles.begin(), 1);
    EXPECT_EQ(*saved.articles.rbegin(), saved.last_article);
    EXPECT_EQ(saved.articles.size(), static_cast<std::size_t>(saved.last_article));
  }

  test::TempDir dir_;
  test::FakeNewsServer server_{kGroup, 1, kReplays};
};

TEST_F(ReplayedMatches, CtrlCAndSigtermAreAnsweredAtOnceWithTheMailSoFarSaved) {
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal == SIGINT ? "SIGINT" : "SIGTERM");
    {
      auto db = OpenMailDatabase(dir_.file("fhr.db"));
      ASSERT_TRUE(db);
      StringList keys;
      ASSERT_TRUE(db->ListInbox(keys));
      for (const std::string& key : keys) ASSERT_TRUE(db->DeleteMessage(key));
      // And forgets them: a deleted article read again is otherwise skipped.
      ASSERT_TRUE(db->WriteStrings(kMessageIdsRecord, nullptr));
      StringList account;
      ASSERT_TRUE(db->GetHost("replay", account));
      account.SetValue("lastarticle", "0");
      ASSERT_TRUE(db->PutHost("replay", account));
      ASSERT_TRUE(db->SaveDatabase());
    }
    const pid_t pid = StartGet();
    // Well into the pass: matches are queued faster than they are stored.
    ASSERT_GT(WaitForFirstSave().last_article, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto sent = steady_clock::now();
    ::kill(pid, signal);
    const int status = test::WaitCliProcess(pid);
    const auto answered = steady_clock::now() - sent;
    EXPECT_LT(answered, std::chrono::milliseconds(1500)) << "the pass took that long to stop";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130) << "a canceled pass";
    ExpectConsistent(Read());
  }
}

TEST_F(ReplayedMatches, KillAfterTheFirstSaveKeepsTheSavedMailAndItsLastArticle) {
  const pid_t pid = StartGet();
  const Saved first = WaitForFirstSave();
  ASSERT_GT(first.last_article, 0) << "a long pass saves while it runs";
  ExpectConsistent(first);
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  test::KillCliProcess(pid);
  test::WaitCliProcess(pid);
  const Saved after = Read();
  ExpectConsistent(after);
  EXPECT_GE(after.last_article, first.last_article);
}

}  // namespace
}  // namespace fhr
