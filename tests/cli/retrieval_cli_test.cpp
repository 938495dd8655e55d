// fhr-cli account, proxy, get, check and catchup over a real database in a
// temporary data directory; get end to end against the private INN server.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "articles/list_key.h"
#include "articles/msgmans.h"
#include "storage/fhrdb.h"
#include "support/cli_refusal.h"
#include "support/cli_runner.h"
#include "support/gpg_fixtures.h"
#include "support/news_traffic.h"
#include "support/peer_ports.h"
#include "support/temp_dir.h"
#include "support/text_checks.h"

namespace fhr {
namespace {

using test::Contains;

// Each test gets its own temporary data directory, so the database every command writes starts
// empty and is dropped with the fixture.
class CliRetrieval : public ::testing::Test {
 protected:
  // Runs fhr-cli on the fixture's data directory, feeding `input` as standard input, and returns
  // the exit status with both output streams.
  test::CliResult Cli(std::vector<std::string> args, const std::string& input = "") {
    return test::RunCliIn(dir_.path(), std::move(args), input);
  }
  // Reopens the database on each call so it sees what the last command saved. `which` equal to
  // "hosts" reads the news accounts; any other value reads the proxies. The named entry's value is
  // comma text, parsed into name=value pairs. With no database or no entry by that name the record
  // comes back empty.
  StringList Record(const char* which, const std::string& name) {
    auto db = OpenMailDatabase(dir_.file("fhr.db"));
    StringList list, record;
    if (!db) return record;
    if (std::string(which) == "hosts") db->ReadHosts(list); else db->ReadProxies(list);
    // A negative index means no entry has that name, and the record then stays empty.
    const int i = list.IndexOfName(name);
    if (i >= 0) record.SetCommaText(list.ValueFromIndex(static_cast<std::size_t>(i)));
    return record;
  }
  test::TempDir dir_;
};

TEST_F(CliRetrieval, AccountsAreCheckedStoredAndChosen) {
  // --auth makes add read the password from standard input, here "secret pw".
  auto added = Cli({"account", "add", "news", "--host", "news.example", "--user", "me", "--auth"}, "secret pw\n");
  ASSERT_EQ(added.status, 0) << added.err;
  StringList record = Record("hosts", "news");
  EXPECT_EQ(record.Value("key"), "news");
  // No --port or TLS option was given, so these are the values add stores by default.
  EXPECT_EQ(record.Value("port"), "119");
  EXPECT_EQ(record.Value("tls"), "none");
  EXPECT_EQ(record.Value("password"), "secret pw");
  // Nothing sets a last article until --lastarticle is given or a pass runs.
  EXPECT_TRUE(record.Value("lastarticle").empty());

  // Each row gives the arguments, the expected exit status (2 for a usage error, 1 for a refusal),
  // a fragment of standard error and, where needed, standard input. The first row shows that
  // account names clash regardless of case.
  const test::CliRefusal refused[] = {
      {{"account", "add", "NEWS", "--host", "x"}, 1, "Sorry, the name 'NEWS' value already exists!"},
      {{"account", "add", "v6", "--host", "::1"}, 1, "Sorry, colons ':' not allowed"},
      {{"account", "add", "a", "--host", "x", "--auth"}, 1, "You have NNTP Authentication enabled", "pw\n"},
      {{"account", "set", "news", "--lastarticle", "12x"}, 2, "--lastarticle needs an article number"},
      {{"account", "set", "nobody", "--port", "1"}, 1, "there is no news account nobody"},
      {{"account", "use", "nobody"}, 1, "there is no news account nobody"},
  };
  for (const test::CliRefusal& c : refused) {
    auto result = Cli(c.args, c.input);
    // Names the subcommand pair so a failing row can be told apart.
    EXPECT_EQ(result.status, c.status) << c.args[1] << " " << c.args[2];
    EXPECT_TRUE(Contains(result.err, c.err)) << result.err;
  }

  // Port 563 with STARTTLS: the question, answered yes, switches to TLS.
  ASSERT_EQ(Cli({"--yes", "account", "set", "news", "--port", "563", "--lastarticle", "77"}).status, 0);
  record = Record("hosts", "news");
  EXPECT_EQ(record.Value("tls"), "TLS");
  EXPECT_EQ(record.Value("lastarticle"), "77");
  EXPECT_EQ(record.Value("password"), "secret pw") << "kept when not asked to change";

  // The name is given in capitals; the account is still found, so lookup ignores case.
  ASSERT_EQ(Cli({"account", "use", "NEWS"}).status, 0);
  auto listed = Cli({"account", "ls"});
  // The active account is marked with "*"; auth and user are listed, but the password never is, as
  // the next check shows.
  EXPECT_TRUE(Contains(listed.out, "* news news.example 563 tls=TLS auth=1 user=me lastarticle=77")) << listed.out;
  EXPECT_FALSE(Contains(listed.out, "secret pw"));
  // Renaming the active account keeps it active; removing it leaves none.
  ASSERT_EQ(Cli({"account", "set", "news", "--name", "renamed"}).status, 0);
  // settings get prints the active account's name followed by a newline, or "none".
  EXPECT_EQ(Cli({"settings", "get", "account"}).out, "renamed\n");
  ASSERT_EQ(Cli({"account", "rm", "renamed"}).status, 0);
  EXPECT_EQ(Cli({"settings", "get", "account"}).out, "none\n");
}

// The desktop makes a new user's first account the one to use; fhr-cli
// added it and left "none" active, so the next get had no account.
TEST_F(CliRetrieval, TheFirstAccountAddedBecomesTheActiveOne) {
  // One row per command, with the active account and proxy expected after it has run.
  const struct {
    std::vector<std::string> command;
    const char* account;  // the active account afterwards
    const char* proxy;    // the active proxy afterwards
  } steps[] = {
      // Proxies do not follow the rule.
      {{"proxy", "add", "p1", "--host", "127.0.0.1", "--port", "1080", "--socks", "5"}, "none", "none"},
      {{"account", "add", "first", "--host", "news.example"}, "first", "none"},
      {{"account", "add", "second", "--host", "news.example"}, "first", "none"},
      {{"account", "use", "none"}, "none", "none"},
      {{"account", "add", "third", "--host", "news.example"}, "none", "none"},  // others were there
      {{"account", "rm", "first"}, "none", "none"},
      {{"account", "rm", "second"}, "none", "none"},
      {{"account", "rm", "third"}, "none", "none"},
      {{"account", "add", "again", "--host", "news.example"}, "again", "none"},
  };
  // The steps run in order on the same database, so each row depends on every row before it.
  for (const auto& step : steps) {
    // Labels failures with the command's first three words.
    SCOPED_TRACE(step.command[0] + " " + step.command[1] + " " + step.command[2]);
    auto r = Cli(step.command);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Cli({"settings", "get", "account"}).out, std::string(step.account) + "\n");
    EXPECT_EQ(Cli({"settings", "get", "nntpproxy"}).out, std::string(step.proxy) + "\n");
  }
}

// A proxy added without a name gets a generated one, printed on standard output.
TEST_F(CliRetrieval, ProxiesAreCheckedStoredAndChosen) {
  auto first = Cli({"proxy", "add", "--host", "127.0.0.1", "--port", "1080", "--socks", "5"});
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, "proxy1\n");
  // Tor's usual port: the question, answered yes, marks it Tor with SOCKS 4A.
  ASSERT_EQ(Cli({"--yes", "proxy", "add", "tor", "--host", "127.0.0.1", "--port", "9050", "--socks", "4"}).status, 0);
  // tor=1 marks the proxy as Tor, and the SOCKS level was raised from 4 to 4a.
  StringList tor = Record("proxies", "tor");
  EXPECT_EQ(tor.Value("tor"), "1");
  EXPECT_EQ(tor.Value("socks"), "4a");
  // Marked Tor with SOCKS 5, the correction refused: stored as asked.
  ASSERT_EQ(Cli({"--no", "proxy", "add", "t5", "--host", "h", "--port", "1", "--socks", "5", "--tor"}).status, 0);
  EXPECT_EQ(Record("proxies", "t5").Value("socks"), "5");

  // A SOCKS level of "no" is refused with this message, while "6" below is rejected as a usage
  // error with status 2.
  EXPECT_TRUE(Contains(Cli({"proxy", "add", "x", "--host", "h", "--port", "1", "--socks", "no"}).err,
                       "NNTP requires Socks Level of 4a!"));
  EXPECT_EQ(Cli({"proxy", "add", "x", "--host", "h", "--port", "1", "--socks", "6"}).status, 2);
  // PROXY1 clashes with the generated proxy1, so proxy names also compare regardless of case.
  EXPECT_TRUE(Contains(Cli({"proxy", "add", "PROXY1", "--host", "h", "--port", "1", "--socks", "5"}).err,
                       "already exists"));
  auto authed = Cli({"proxy", "add", "a", "--host", "h", "--port", "1", "--socks", "5", "--auth", "--user", "u"}, "pw\n");
  ASSERT_EQ(authed.status, 0) << authed.err;
  EXPECT_EQ(Record("proxies", "a").Value("password"), "pw");

  ASSERT_EQ(Cli({"proxy", "use", "tor"}).status, 0);
  EXPECT_TRUE(Contains(Cli({"proxy", "ls"}).out, "* tor 127.0.0.1 9050 socks=4a tor"));
  // Removing the active proxy resets nntpproxy to none.
  ASSERT_EQ(Cli({"proxy", "rm", "tor"}).status, 0);
  EXPECT_EQ(Cli({"settings", "get", "nntpproxy"}).out, "none\n");
}

// Each call clears the refusal before it, so the messages show the order in which a pass checks:
// account, --count, keyrings, subject lines.
TEST_F(CliRetrieval, PassesRefuseWhatTheyCannotDo) {
  EXPECT_TRUE(Contains(Cli({"get"}).err, "You don't have a NEWS account selected!"));
  ASSERT_EQ(Cli({"account", "add", "news", "--host", "127.0.0.1"}).status, 0);
  EXPECT_TRUE(Contains(Cli({"check", "--account", "news"}).err, "--count N")) << "no terminal, no --count";
  EXPECT_TRUE(Contains(Cli({"get", "--account", "news"}).err, "PGP Keyrings"));
  // With keyrings but no active subject line a get would skip every article.
  dir_.write("gpg.conf", "secret-keyring /k/secring.skr\nkeyring /k/pubring.pkr\n");
  // With --count given and keyring entries named in gpg.conf, the only refusal left is that no
  // subject line is active.
  EXPECT_TRUE(Contains(Cli({"get", "--account", "news", "--count", "5"}).err, "DIZ subject lines"));
  EXPECT_TRUE(Contains(Cli({"catchup", "--account", "nobody"}).err, "there is no news account nobody"));
}

// 5 tagged articles are posted among 3300 noise articles in a new group, and get must store
// exactly those 5.
TEST_F(CliRetrieval, GetStoresExactlyTheTaggedArticlesAmongThousands) {
  FHR_REQUIRE_PEERS(peers);
  const test::GpgFixtures& gpg = test::SharedGpgFixtures();
  ASSERT_TRUE(gpg.ok) << gpg.log;
  ASSERT_TRUE(test::UseFixtureKeys(gpg, dir_.path()));
  auto esub = Cli({"subject", "add", "--esub", "--keyid", gpg.alice}, "cli nym\ncli pass\n");
  auto hsub = Cli({"subject", "add", "--hsub", "--keyid", gpg.bob}, "cli secret\n");
  ASSERT_EQ(esub.status, 0) << esub.err;
  ASSERT_EQ(hsub.status, 0) << hsub.err;
  // subject add prints the new line's number on the first line of its output. These numbers are
  // later matched against the Subject-No headers.
  const std::string esub_no = esub.out.substr(0, esub.out.find('\n'));
  const std::string hsub_no = hsub.out.substr(0, hsub.out.find('\n'));
  ASSERT_EQ(Cli({"account", "add", "inn", "--host", "127.0.0.1", "--port", std::to_string(peers.port("NNTP_ANON_PORT"))})
                .status,
            0);
  ASSERT_EQ(Cli({"account", "use", "inn"}).status, 0);
  // A fresh group gives this test its own article numbers.
  const std::string group = test::CreateTestGroup("cliget");
  ASSERT_FALSE(group.empty());
  ASSERT_EQ(Cli({"settings", "set", "newsgroup", group}).status, 0);

  // Thousands of noise articles, the tagged ones spread among them.
  test::NewsTraffic traffic(group);
  const StringList body = gpg.Lines("article.txt");
  // Keyed by Message-ID, because that is what ties a stored message back to the article posted.
  std::map<std::string, std::string> expected;  // Message-ID -> subno
  const struct {
    test::TagForm form;
    const char* subject;
    const char* pass;
    // A reference to esub_no or hsub_no, which outlive the array.
    const std::string& subno;
  } tags[] = {{test::TagForm::kEsubBlowfish, "cli nym", "cli pass", esub_no},
              {test::TagForm::kHsub, "cli secret", "", hsub_no},
              {test::TagForm::kEsubIdea, "cli nym", "cli pass", esub_no},
              {test::TagForm::kHsub, "cli secret", "", hsub_no},
              {test::TagForm::kEsubBlowfish, "cli nym", "cli pass", esub_no}};
  // Each tag follows 600 noise articles, so if posted in order the k-th tagged article is number
  // 601k (601 … 3005), and the 300 noise articles after them end the group at 3305.
  for (const auto& tag : tags) {
    traffic.AddNoise(600);
    const std::string id = traffic.AddNymMessage(tag.form, tag.subject, tag.pass, body);
    ASSERT_FALSE(id.empty());
    expected[id] = tag.subno;
  }
  traffic.AddNoise(300);
  ASSERT_TRUE(traffic.Post());

  // The count exceeds the 3305 articles, so the pass reads the whole group.
  auto get = Cli({"get", "--count", "100000"});
  ASSERT_EQ(get.status, 0) << get.out << get.err;
  EXPECT_TRUE(Contains(get.out, "5 new messages stored, last article 3305")) << get.out;
  EXPECT_TRUE(Contains(get.out, "Starting message: 1")) << "the log is printed as it comes";

  {
    auto db = OpenMailDatabase(dir_.file("fhr.db"));
    ASSERT_TRUE(db);
    StringList keys;
    ASSERT_TRUE(db->ListInbox(keys));
    ASSERT_EQ(keys.size(), 5u);
    std::map<std::string, std::string> stored;
    // Each stored message is read back, and its Message-ID and Subject-No headers are collected
    // for the comparison below.
    for (const std::string& key : keys) {
      StringList lines;
      ASSERT_TRUE(db->ReadMessage(key, lines));
      TMsgManager message(lines);
      stored[message.GetHeader("Message-ID:")] = message.GetHeader("Subject-No:");
      // The inbox key carries the subject number and the nym. The nym must start with alice for
      // the ESUB line (alice's key) and with bob for the HSUB line.
      const ListKeyFields fields = ParseListKey(key);
      EXPECT_EQ(fields.subno, message.GetHeader("Subject-No:"));
      EXPECT_TRUE(fields.nym.rfind(fields.subno == esub_no ? "alice" : "bob", 0) == 0) << fields.nym;
    }
    // Map equality means the same five messages, none extra and none missing, each under the right
    // subject line.
    EXPECT_EQ(stored, expected);
    StringList account, log;
    ASSERT_TRUE(db->GetHost("inn", account));
    EXPECT_EQ(account.Value("lastarticle"), "3305");
    ASSERT_TRUE(db->ReadLog(log));
    EXPECT_NE(log.IndexOf("Ending message: 3305"), -1);
  }

  // The pass starts after the stored last article, 3305, so it reads nothing new.
  auto again = Cli({"get"});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_TRUE(Contains(again.out, "0 new messages stored, last article 3305")) << again.out;
  // check only counts what is waiting; the inbox is confirmed unchanged just after.
  auto check = Cli({"check"});
  EXPECT_TRUE(Contains(check.out, "0 waiting messages")) << check.out;
  {
    auto db = OpenMailDatabase(dir_.file("fhr.db"));
    StringList keys;
    ASSERT_TRUE(db && db->ListInbox(keys));
    EXPECT_EQ(keys.size(), 5u);
  }

  // The active proxy carries the pass; one that has vanished ends it with
  // the error box, and the command still returns.
  ASSERT_EQ(Cli({"proxy", "add", "dante", "--host", "127.0.0.1", "--port", std::to_string(peers.port("DANTE_PORT")),
                 "--socks", "5"})
                .status,
            0);
  ASSERT_EQ(Cli({"proxy", "use", "dante"}).status, 0);
  // With dante active, the same check goes through the SOCKS proxy and says so in its output.
  auto proxied = Cli({"check"});
  EXPECT_EQ(proxied.status, 0) << proxied.out << proxied.err;
  EXPECT_TRUE(Contains(proxied.out, "Proxy: dante")) << proxied.out;
  EXPECT_TRUE(Contains(proxied.out, "0 waiting messages")) << proxied.out;
  // nntpproxy now names a proxy with no record, so the next get must fail with status 1 rather
  // than hang or crash.
  ASSERT_EQ(Cli({"settings", "set", "nntpproxy", "gone"}).status, 0);
  auto missing = Cli({"get"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_TRUE(Contains(missing.err, "The proxy, gone, doesn't exist!")) << missing.err;
}

// Reading a group again stored every match again: a lowered last article,
// or a second account on a server carrying the same group, turned 3
// articles into 11 rows. A message deleted since stays deleted.
TEST_F(CliRetrieval, ArticlesReadAgainAreNotStoredTwice) {
  // Two accounts point at the same server and group, so either can read the same articles again.
  FHR_REQUIRE_PEERS(peers);
  const test::GpgFixtures& gpg = test::SharedGpgFixtures();
  ASSERT_TRUE(gpg.ok) << gpg.log;
  ASSERT_TRUE(test::UseFixtureKeys(gpg, dir_.path()));
  ASSERT_EQ(Cli({"subject", "add", "--hsub", "--keyid", gpg.bob}, "again secret\n").status, 0);
  const std::string port = std::to_string(peers.port("NNTP_ANON_PORT"));
  for (const char* account : {"inn", "mirror"}) {
    ASSERT_EQ(Cli({"account", "add", account, "--host", "127.0.0.1", "--port", port}).status, 0);
  }
  ASSERT_EQ(Cli({"account", "use", "inn"}).status, 0);
  const std::string group = test::CreateTestGroup("cliagain");
  ASSERT_FALSE(group.empty());
  ASSERT_EQ(Cli({"settings", "set", "newsgroup", group}).status, 0);
  test::NewsTraffic traffic(group);
  std::vector<std::string> ids;
  // Each tagged article follows 5 noise articles, numbering them 6, 12 and 18. That is why the log
  // below names article 6 and the last article is 18.
  for (int i = 0; i < 3; ++i) {
    traffic.AddNoise(5);
    ids.push_back(traffic.AddNymMessage(test::TagForm::kHsub, "again secret", "", {"body"}));
  }
  ASSERT_TRUE(traffic.Post());
  ASSERT_EQ(ids.size(), 3u);

  auto first = Cli({"get", "--count", "1000"});
  ASSERT_EQ(first.status, 0) << first.out << first.err;
  ASSERT_TRUE(Contains(first.out, "3 new messages stored, last article 18")) << first.out;
  // Reopens the database on each call so the count reflects the last save.
  const auto inbox = [&] {
    auto db = OpenMailDatabase(dir_.file("fhr.db"));
    StringList keys;
    if (db) db->ListInbox(keys);
    return keys;
  };
  const StringList stored = inbox();
  ASSERT_EQ(stored.size(), 3u);
  // Deletes the second stored message by its stamp; --yes answers the confirmation.
  ASSERT_EQ(Cli({"--yes", "rm", ParseListKey(stored[1]).stamp}).status, 0);

  // Each way of reading the group again, one after the other.
  const struct {
    const char* what;
    std::vector<std::string> before;
  } again[] = {
      {"last article lowered", {"account", "set", "inn", "--lastarticle", "0"}},
      {"second account on the same group", {"account", "use", "mirror"}},
  };
  // The cases share one database: the second reads through mirror, whose last article was never
  // set, so it reads the group from the start again.
  for (const auto& c : again) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Cli(c.before).status, 0);
    auto get = Cli({"get", "--count", "1000"});
    ASSERT_EQ(get.status, 0) << get.out << get.err;
    EXPECT_TRUE(Contains(get.out, "0 new messages stored, last article 18")) << get.out;
    for (const std::string& id : ids) {
      // All three IDs are reported as skipped, the deleted one too, so a deletion is remembered
      // rather than undone.
      EXPECT_TRUE(Contains(get.out, " " + id + " was stored before: skipped")) << id << "\n" << get.out;
    }
    EXPECT_EQ(inbox().size(), 2u) << "the deleted message stays deleted";
    auto db = OpenMailDatabase(dir_.file("fhr.db"));
    StringList log;
    ASSERT_TRUE(db && db->ReadLog(log));
    // The log line carries the article number of the first tagged article, 6.
    EXPECT_NE(log.IndexOf("Article 6 " + ids[0] + " was stored before: skipped"), -1);
  }
}

}  // namespace
}  // namespace fhr
