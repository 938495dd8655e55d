/*
 * Tests for news account records, proxy records, session options and the pass log. Records are
 * StringLists of name=value lines. Each test builds or edits such a record, passes it through a
 * converter (NewsServerFromAccount, SocksFromProxies), a check, a merge or the stored comma text,
 * and compares the result field by field. The settings and timeout tests work on an ini file and a
 * text file in a fresh temporary directory, so nothing carries over between tests. The pass log
 * tests cover the line cap on merged logs and the head, marker and tail that bound one pass's log.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/settings.h"
#include "nntp/keyed_records.h"
#include "nntp/news_account.h"
#include "nntp/nntp_session.h"
#include "nntp/pass_log.h"
#include "nntp/proxy_record.h"
#include "support/temp_dir.h"

namespace fhr {
namespace {

// Builds a record from its lines so each case below reads as the lines it would store.
StringList Record(std::initializer_list<std::string> lines) { return StringList(lines); }

TEST(NewsAccountTest, ConnectionDetailsFromTheRecord) {
  struct Row {
    const char* tls;
    const char* port;
    bool implicit;
    bool none;
    int expected_port;
  };
  // The tls value is matched without case: any spelling of TLS means implicit TLS, while "none" or
  // an empty value sets tls_none, and SSL or ssl3 set neither. Ports that are empty, not a number,
  // zero, or 70000 (above the largest TCP port) all fall back to 119.
  const Row rows[] = {
      {"TLS", "563", true, false, 563},  {"tls", "563", true, false, 563},  {"Tls", "", true, false, 119},
      {"SSL", "119", false, false, 119}, {"none", "abc", false, true, 119}, {"", "0", false, true, 119},
      {"ssl3", "70000", false, false, 119},
  };
  for (const Row& row : rows) {
    // A fresh record for each row, so one row's tls and port never carry into the next.
    StringList account = Record({"key=a", "host=news.example", "userid=u", "password=p"});
    account.SetValue("tls", row.tls);
    account.SetValue("port", row.port);
    NewsServer server = NewsServerFromAccount(account);
    EXPECT_EQ(server.implicit_tls, row.implicit) << row.tls;
    EXPECT_EQ(server.tls_none, row.none) << row.tls;
    EXPECT_EQ(server.port, row.expected_port) << row.port;
    EXPECT_EQ(server.host, "news.example");
    EXPECT_EQ(server.user, "u");
    EXPECT_EQ(server.password, "p");
  }
}

TEST(NewsAccountTest, CompletingAndStoringANewAccount) {
  StringList account = NewAccountRecord();
  account.SetValue("host", "news.example");
  account.SetValue("port", "");
  // Completion turns the empty port into 119, gives the key the host's value and sets tls to none,
  // but adds no lastarticle line.
  CompleteAccountRecord(account);
  EXPECT_EQ(account.Value("key"), "news.example");
  EXPECT_EQ(account.Value("port"), "119");
  EXPECT_EQ(account.Value("tls"), "none");
  EXPECT_EQ(account.IndexOfName("lastarticle"), -1);
  // auth is set after completion, yet the stored text puts it between port and tls: fields are
  // written in a fixed order, with verify=pin after the older fields.
  account.SetValue("auth", "0");
  // New accounts check the server's certificate by pin; the field comes
  // after the ones stored before it.
  EXPECT_EQ(AccountRecordCommaText(account),
            "key=news.example,host=news.example,port=119,auth=0,tls=none,verify=pin");
}

// A record stored before certificates were checked reads and stores as it
// did, and is told apart from a new account by its missing "verify".
TEST(NewsAccountTest, AnAccountStoredBeforeCertificateChecksReadsAsBefore) {
  const StringList old = Record({"key=news", "host=a.example", "userid=u", "port=563", "auth=1", "password=p",
                                 "tls=TLS", "lastarticle=9"});
  // With no verify field, the stored text stays exactly as it was read.
  EXPECT_EQ(AccountRecordCommaText(old), "key=news,host=a.example,userid=u,port=563,auth=1,password=p,tls=TLS,"
                                         "lastarticle=9");
  // A missing verify marks the record as stored before checks, and it still reads as a pin check
  // with no pin yet.
  NewsServer server = NewsServerFromAccount(old);
  EXPECT_TRUE(server.certificate.stored_before_checks);
  EXPECT_EQ(server.certificate.check, CertificateCheck::kPin);
  EXPECT_TRUE(server.certificate.pin.empty());

  struct Row {
    const char* verify;
    CertificateCheck check;
  };
  // verify is matched without case ("SYSTEM" gives kSystem), and an unknown value falls back to a
  // pin check. The 64-character pin reads back upper-cased ('b' becomes 'B'), while the stored
  // text keeps it as written, after the old fields.
  for (const Row& row : {Row{"pin", CertificateCheck::kPin}, Row{"SYSTEM", CertificateCheck::kSystem},
                         Row{"none", CertificateCheck::kNone}, Row{"garbage", CertificateCheck::kPin}}) {
    StringList account = old;
    account.SetValue("verify", row.verify);
    account.SetValue("pin", std::string(64, 'b'));
    server = NewsServerFromAccount(account);
    EXPECT_FALSE(server.certificate.stored_before_checks) << row.verify;
    EXPECT_EQ(server.certificate.check, row.check) << row.verify;
    EXPECT_EQ(server.certificate.pin, std::string(64, 'B'));
    EXPECT_EQ(AccountRecordCommaText(account),
              AccountRecordCommaText(old) + ",verify=" + row.verify + ",pin=" + std::string(64, 'b'));
  }
}

// Tor credentials are made once per account, from the operating system,
// and differ between accounts.
TEST(NewsAccountTest, TorCredentialsAreTheAccountsOwn) {
  StringList first = NewAccountRecord();
  StringList second = NewAccountRecord();
  ASSERT_TRUE(AddTorCredentials(first));
  ASSERT_TRUE(AddTorCredentials(second));
  EXPECT_EQ(first.Value("toruser").size(), 32u);
  EXPECT_EQ(first.Value("torpassword").size(), 32u);
  EXPECT_NE(first.Value("toruser"), second.Value("toruser"));
  EXPECT_NE(first.Value("toruser"), first.Value("torpassword"));
  const StringList kept = first;
  // A second call finds the credentials already present, returns false and leaves the record equal
  // to the copy taken before.
  EXPECT_FALSE(AddTorCredentials(first)) << "made once";
  EXPECT_EQ(first, kept);
  NewsServer server = NewsServerFromAccount(first);
  EXPECT_EQ(server.tor_user, first.Value("toruser"));
  EXPECT_EQ(server.tor_password, first.Value("torpassword"));
}

// What the manager saves when a pass moved the stored record while it was
// open: the user's changes (a rename, a cleared password, a last article
// typed in) win, every other field is the stored one.
TEST(NewsAccountTest, SavingAnEditKeepsWhatThePassWrote) {
  // opened and stored differ only in lastarticle, 100 against 900, as after a pass advanced it. In
  // the cases below, an edited field that still equals the opened value takes the stored one: the
  // unchanged edit and the rename both save 900. A field that differs from the opened value wins:
  // the cleared password is dropped and the typed 5 is kept.
  const StringList opened = Record({"key=news", "host=a.example", "password=pw", "lastarticle=100"});
  const StringList stored = Record({"key=news", "host=a.example", "password=pw", "lastarticle=900"});
  struct Case {
    StringList edited;
    StringList stored;
    std::string saved;
  } cases[] = {
      {opened, stored, "key=news,host=a.example,password=pw,lastarticle=900"},
      {Record({"key=renamed", "host=a.example", "password=pw", "lastarticle=100"}), stored,
       "key=renamed,host=a.example,password=pw,lastarticle=900"},
      {Record({"key=news", "host=a.example", "lastarticle=100"}), stored, "key=news,host=a.example,lastarticle=900"},
      {Record({"key=news", "host=a.example", "password=pw", "lastarticle=5"}), stored,
       "key=news,host=a.example,password=pw,lastarticle=5"},
      // Nothing stored (a new account): as edited.
      {Record({"key=new", "host=n.example"}), StringList(), "key=new,host=n.example"},
      // A pin the pass accepted while the manager was open is kept.
      {Record({"key=news", "host=b.example", "password=pw", "lastarticle=100"}),
       Record({"key=news", "host=a.example", "password=pw", "lastarticle=900", "verify=pin",
               "pin=" + std::string(64, 'A')}),
       "key=news,host=b.example,password=pw,lastarticle=900,verify=pin,pin=" + std::string(64, 'A')},
  };
  for (const Case& c : cases) {
    // Every case merges against the same opened record, so a field counts as edited only when it
    // differs from what the manager opened with.
    EXPECT_EQ(AccountRecordCommaText(MergeRecordEdit(kNewsAccountKind, opened, c.edited, c.stored)), c.saved);
  }
}

TEST(NewsAccountTest, ChecksInTheirOrder) {
  // "Work" differs from the key "WORK" only in case, and still counts as in use.
  const std::vector<std::string> others = {"Work", "home"};
  struct Row {
    std::initializer_list<std::string> lines;
    AccountProblem problem;
  };
  // The rows check the order of the checks. Host "::1" also lacks credentials under auth=1, yet
  // the colon is reported. The empty host is reported before the auth check. A user id alone, or a
  // password alone, counts as missing credentials.
  const Row rows[] = {
      {{"key=x", "host=::1", "auth=1"}, AccountProblem::kColonInHost},
      {{"key=x", "host=", "auth=1"}, AccountProblem::kNoServer},
      {{"key=x", "host=h", "auth=1", "userid=u"}, AccountProblem::kAuthWithoutCredentials},
      {{"key=x", "host=h", "auth=1", "password=p"}, AccountProblem::kAuthWithoutCredentials},
      {{"key=WORK", "host=h"}, AccountProblem::kNameInUse},
      {{"key=x", "host=h", "auth=0"}, AccountProblem::kNone},
      {{"key=x", "host=h", "auth=1", "userid=u", "password=p"}, AccountProblem::kNone},
  };
  for (const Row& row : rows) {
    AccountCheck check = CheckAccountRecord(StringList(row.lines), others);
    EXPECT_EQ(check.problem, row.problem) << StringList(row.lines).CommaText();
    // A message comes with every problem, and there is none when the record passes.
    EXPECT_EQ(check.message.empty(), row.problem == AccountProblem::kNone);
  }
  // The message is compared byte for byte, trailing spaces and line break included.
  EXPECT_EQ(CheckAccountRecord(Record({"key=WORK", "host=h"}), others).message,
            "Sorry, the name 'WORK' value already exists!   \nIt must be unique!   ");

  // Port 563 suggests implicit TLS only while tls is not already TLS, whether tls is SSL or
  // absent. Port 119 never suggests it.
  EXPECT_TRUE(PortSuggestsImplicitTls(Record({"port=563", "tls=SSL"})));
  EXPECT_TRUE(PortSuggestsImplicitTls(Record({"port=563"})));
  EXPECT_FALSE(PortSuggestsImplicitTls(Record({"port=563", "tls=TLS"})));
  EXPECT_FALSE(PortSuggestsImplicitTls(Record({"port=119", "tls=SSL"})));
}

TEST(ProxyRecordTest, ActiveProxyLookup) {
  // Exactly "none" never looks anything up, even when such a record exists.
  auto none = SocksFromProxies("none", Record({"none=proxy=none,host=10.9.9.9,port=1080,socks=5"}));
  // A record named none exists with host, port and socks 5, yet the lookup still returns the kNone
  // version without reading it.
  ASSERT_TRUE(none);
  EXPECT_EQ(none->version, SocksVersion::kNone);

  // Each line is the proxy's name, then its fields as comma text. "empty=" has no fields at all.
  StringList proxies = Record({
      "tor=proxy=tor,host=127.0.0.1,port=9050,socks=4A,tor=1",
      "None=proxy=None,host=127.0.0.2,port=abc,socks=5,auth=1,userid=u,password=p",
      "six=proxy=six,host=127.0.0.3,port=1080,socks=6,auth=0,userid=u,password=p",
      "empty=",
  });
  // "TOR" finds the record named tor, so names match without case. socks 4A maps to k4a, and auth
  // stays false because the record has no auth field.
  auto tor = SocksFromProxies("TOR", proxies);
  ASSERT_TRUE(tor);
  EXPECT_EQ(tor->version, SocksVersion::k4a);
  EXPECT_EQ(tor->host, "127.0.0.1");
  EXPECT_EQ(tor->port, 9050);
  EXPECT_TRUE(tor->tor);
  EXPECT_FALSE(tor->auth);

  // "None" is a name like any other; its port is not a number.
  auto capital = SocksFromProxies("None", proxies);
  ASSERT_TRUE(capital);
  EXPECT_EQ(capital->version, SocksVersion::k5);
  EXPECT_EQ(capital->host, "127.0.0.2");
  // The port "abc" is not a number, so the port falls back to 119, as it does for news accounts.
  EXPECT_EQ(capital->port, 119);
  EXPECT_TRUE(capital->auth);
  EXPECT_EQ(capital->user, "u");
  EXPECT_EQ(capital->password, "p");

  auto six = SocksFromProxies("six", proxies);
  ASSERT_TRUE(six);
  // socks=6 is no known version and gives kNone. With auth=0 the stored user and password are not
  // read.
  EXPECT_EQ(six->version, SocksVersion::kNone);
  EXPECT_TRUE(six->user.empty()) << "user and password only with auth=1";

  // A name with no record, and a record with no fields, both give no result.
  EXPECT_FALSE(SocksFromProxies("missing", proxies));
  EXPECT_FALSE(SocksFromProxies("empty", proxies));
}

TEST(ProxyRecordTest, NamesAndChecks) {
  // The lowest proxyN not yet taken, compared without case: {"proxy2"} gives proxy1,
  // {"proxy1","Proxy2"} gives proxy3.
  EXPECT_EQ(NextProxyName({}), "proxy1");
  EXPECT_EQ(NextProxyName({"proxy1", "Proxy2"}), "proxy3");
  EXPECT_EQ(NextProxyName({"proxy2"}), "proxy1");

  StringList good = Record({"proxy=p", "host=127.0.0.1", "port=9050", "socks=4a", "tor=1", "auth=0"});
  EXPECT_EQ(CheckProxyRecord(good, {"other"}).problem, ProxyProblem::kNone);
  EXPECT_EQ(ProxyRecordCommaText(good), "proxy=p,host=127.0.0.1,port=9050,socks=4a,tor=1,auth=0");

  struct Row {
    const char* field;
    const char* value;
    ProxyProblem problem;
  };
  // Each row breaks one field of the otherwise valid record. socks "no" counts as no SOCKS, the
  // same as empty. auth=1 fails because good has no userid or password.
  const Row rows[] = {
      {"host", "", ProxyProblem::kNoHost},
      {"port", "", ProxyProblem::kNoPort},
      {"socks", "no", ProxyProblem::kNoSocks},
      {"socks", "", ProxyProblem::kNoSocks},
      {"auth", "1", ProxyProblem::kAuthWithoutCredentials},
  };
  for (const Row& row : rows) {
    StringList proxy = good;
    proxy.SetValue(row.field, row.value);
    // An empty list of other names, so only the broken field can fail the check.
    EXPECT_EQ(CheckProxyRecord(proxy, {}).problem, row.problem) << row.field << "=" << row.value;
  }
  // A new proxy may not take an existing name either: saving would replace it.
  EXPECT_EQ(CheckProxyRecord(good, {"P"}).problem, ProxyProblem::kNameInUse);
  EXPECT_EQ(CheckProxyRecord(good, {"P"}).message, "The name you've chosen for this proxy, p,  \nalready exists!");

  EXPECT_TRUE(LooksLikeTor(Record({"host=127.0.0.1", "port=9050", "socks=4"})));
  EXPECT_FALSE(LooksLikeTor(Record({"host=127.0.0.1", "port=9050", "tor=1"})));
  EXPECT_TRUE(TorWithoutSocks4a(Record({"tor=1", "socks=5"})));
  EXPECT_FALSE(TorWithoutSocks4a(Record({"tor=1", "socks=4A"})));
}

TEST(NewsAccountTest, SessionOptionsFromSettings) {
  test::TempDir dir;
  Settings settings(dir.file("fhr.ini"));
  // The ini file has nothing in it yet, so both options take their defaults.
  NntpSessionOptions defaults = SessionOptionsFromSettings(settings);
  EXPECT_EQ(defaults.timeout, std::chrono::seconds(30));
  EXPECT_EQ(defaults.cipher_list, "ALL:!ADH:RC4+RSA:+SSLv2:@STRENGTH");
  ASSERT_TRUE(settings.SetInt("nntptimeout", 45));
  // The cipher list is read from the sslciphersuites key of the nntp section.
  ASSERT_TRUE(settings.Write("sslciphersuites", "nntp", "HIGH:!aNULL"));
  NntpSessionOptions set = SessionOptionsFromSettings(settings);
  EXPECT_EQ(set.timeout, std::chrono::seconds(45));
  EXPECT_EQ(set.cipher_list, "HIGH:!aNULL");
}

TEST(PassLogTest, MergeKeepsTheNewestLines) {
  StringList stored;
  for (int i = 0; i < 995; ++i) stored.Add("old " + std::to_string(i));
  StringList pass;
  for (int i = 0; i < 20; ++i) pass.Add("new " + std::to_string(i));
  // 995 stored lines, one empty separator line and 20 pass lines make 1016. The cap of 1000 drops
  // the oldest 16, so "old 16" comes first, "old 994" sits at 994 - 16 = 978, the separator at 979
  // and "new 19" last.
  StringList merged = MergePassLog(stored, pass, 1000);
  ASSERT_EQ(merged.size(), 1000u);  // 16 of the 1016 lines dropped
  EXPECT_EQ(merged[0], "old 16");
  EXPECT_EQ(merged[978], "old 994");
  EXPECT_EQ(merged[979], "");
  EXPECT_EQ(merged[999], "new 19");

  // An empty stored log still gets the separator. A cap of 0 keeps nothing.
  EXPECT_EQ(MergePassLog({}, Record({"a"}), 10), Record({"", "a"}));
  EXPECT_TRUE(MergePassLog(stored, pass, 0).empty());
}

TEST(PassLogTest, AFloodOfLongLinesKeepsTheStartTheEndAndWhatWasLeftOut) {
  PassLog log;
  log.Add("Connecting to news.example");
  const std::size_t lines = 100000;
  // 100000 lines of 30006 bytes each; with the first and last lines, 100002 lines are added.
  for (std::size_t i = 0; i < lines; ++i) log.Add("423 " + std::to_string(i) + " " + std::string(30000, 'x'));
  log.Add("Ending message: 100000");
  const StringList kept = log.Lines();
  ASSERT_EQ(kept.size(), PassLog::kHeadLines + 1 + PassLog::kTailLines);
  EXPECT_EQ(log.size(), kept.size());
  EXPECT_EQ(kept[0], "Connecting to news.example");
  // The marker line counts every line between the kept head and the kept tail: 100002 - kHeadLines
  // - kTailLines.
  EXPECT_EQ(kept[PassLog::kHeadLines], "... " + std::to_string(lines + 2 - PassLog::kHeadLines - PassLog::kTailLines) +
                                           " lines left out");
  EXPECT_EQ(kept[kept.size() - 1], "Ending message: 100000");
  const std::string& cut = kept[1];
  EXPECT_EQ(cut.substr(0, 6), "423 0 ");
  // A long line keeps its first kMaxLineBytes bytes, then names the rest: 30006 - kMaxLineBytes
  // bytes cut.
  EXPECT_EQ(cut.substr(PassLog::kMaxLineBytes), "... (" + std::to_string(6 + 30000 - PassLog::kMaxLineBytes) +
                                                    " bytes cut)");
  EXPECT_LT(log.Text().size(), std::size_t{512} << 10);

  // A cut never splits a UTF-8 character; short lines are kept whole.
  const std::string umlauts = std::string(PassLog::kMaxLineBytes - 1, 'a') + "\xC3\xA4\xC3\xA4";
  EXPECT_EQ(BoundedLogLine(umlauts), std::string(PassLog::kMaxLineBytes - 1, 'a') + "... (4 bytes cut)");
  EXPECT_EQ(BoundedLogLine("short"), "short");
  // After Clear the log counts no lines, and the next line added is kept as the first.
  log.Clear();
  EXPECT_EQ(log.size(), 0u);
  log.Add("again");
  EXPECT_EQ(log.Lines(), StringList({"again"}));
}

TEST(PassLogTest, ProgressTexts) {
  struct Row {
    std::int64_t total, processed;
    int matches;
    int percent;
    const char* text;
  };
  // percent is processed * 100 / total, rounded down (1 of 3 gives 33). "p of t" appears only when
  // processed and total are both above zero, and a nonzero match count adds "  (n)". In the last
  // row, processed * 100 overflows int64, yet 99 is expected.
  const Row rows[] = {
      {2, 0, 0, 0, ""},          {2, 1, 0, 50, "1 of 2"},   {2, 2, 0, 100, "2 of 2"},
      {3, 1, 2, 33, "1 of 3  (2)"}, {0, 0, 1, 0, "  (1)"},   {0, 5, 0, 5, ""},
      {9000000000000000000, 8999999999999999999, 0, 99, "8999999999999999999 of 9000000000000000000"},
  };
  for (const Row& row : rows) {
    Progress progress = MakeProgress(row.total, row.processed, row.matches);
    EXPECT_EQ(progress.percent, row.percent) << row.total << " " << row.processed;
    EXPECT_EQ(progress.text, row.text);
  }
}

TEST(PassLogTest, TimeoutsAreRecordedOnlyWhenAskedFor) {
  test::TempDir dir;
  Settings settings(dir.file("fhr.ini"));
  const std::time_t when = 1767225600;  // some fixed moment
  ASSERT_TRUE(RecordTimeout(settings, dir.path(), when));
  // With savetimeouts unset, the call still returns true but leaves the file empty.
  EXPECT_EQ(dir.read("timeouts.txt"), "");

  ASSERT_TRUE(settings.SetFlag("savetimeouts", true));
  dir.write("timeouts.txt", "earlier");
  ASSERT_TRUE(RecordTimeout(settings, dir.path(), when));
  ASSERT_TRUE(RecordTimeout(settings, dir.path(), when + 61));
  std::tm local{};
  // localtime_r gives the same local time the recorder writes, whatever the machine's time zone.
  localtime_r(&when, &local);
  char first[32];
  std::strftime(first, sizeof first, "%Y-%m-%d %H:%M:%S", &local);
  std::string text = dir.read("timeouts.txt");
  // The existing "earlier" is kept and ends in CRLF, and the first entry starts with the time in
  // this format. The two entries, 61 seconds apart, bring the file's line feeds to three.
  EXPECT_EQ(text.substr(0, 9 + std::string(first).size()), "earlier\r\n" + std::string(first));
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
}

}  // namespace
}  // namespace fhr
