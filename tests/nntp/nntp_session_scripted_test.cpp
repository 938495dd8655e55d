// Byte-exact conversations between the news session and a scripted peer:
// what the client sends, in which order, and what it logs.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "nntp/nntp_session.h"
#include "support/news_login_script.h"
#include "support/recording_events.h"
#include "support/scripted_peer.h"
#include "support/test_news_account.h"
#include "support/text_checks.h"

namespace fhr {
namespace {

using test::DemandLogin;
using test::ScriptedPeer;
using test::TestNewsAccount;

// The greeting every scripted peer opens with.
const std::string kGreeting = "200 news.test ready\r\n";

// The greeting and MODE READER.
ScriptedPeer& ModeReader(ScriptedPeer& peer) {
  // A 200 to MODE READER lets the client go on to STARTTLS.
  return peer.Say(kGreeting).Expect("MODE READER\r\n").Say("200 news.test ready\r\n");
}

// Greeting, MODE READER, a STARTTLS the server does not offer, and the
// CAPABILITIES that follows, left for the caller to answer.
ScriptedPeer& WithoutStartTls(ScriptedPeer& peer) {
  return ModeReader(peer).Expect("STARTTLS\r\n").Say("502 STARTTLS not available\r\n").Expect("CAPABILITIES\r\n");
}

// The opening above, answered with the given capability lines.
void Opening(ScriptedPeer& peer, const std::string& capabilities = "VERSION 2\r\nREADER\r\nHDR\r\n") {
  // The default capabilities include HDR, so listings use HDR unless a test passes other lines.
  WithoutStartTls(peer).Say("101 Capability list:\r\n" + capabilities + ".\r\n");
}

// Ten seconds keeps a stuck script from hanging the test for long.
NntpSessionOptions Options() {
  NntpSessionOptions options;
  options.timeout = std::chrono::seconds(10);
  return options;
}

// A session whose server (or proxy) is the scripted peer, recording what it
// tells its owner.
struct Session : test::RecordingEvents, TNNTPMod2 {
  // RecordingEvents is the first base, so it is constructed before TNNTPMod2 receives this as its
  // events sink; with the bases swapped the session would get a base that is not yet constructed.
  explicit Session(const NewsServer& server, const SocksSettings& proxy = {},
                   const NntpSessionOptions& options = Options())
      : TNNTPMod2(server, proxy, options, this) {}
};

using test::Contains;

TEST(NntpSessionScriptedTest, LogsInOnDemandAndPipelinesArticles) {
  ScriptedPeer peer;
  Opening(peer);
  // After the login exchange scripted by DemandLogin, the client must send the same GROUP again
  // before the 211 reply arrives.
  DemandLogin(peer.Expect("GROUP alt.anonymous.messages\r\n"))
      .Expect("GROUP alt.anonymous.messages\r\n")
      .Say("211 3 5 7 alt.anonymous.messages\r\n")
      .Expect("HDR subject 5-\r\n")
      .Say("225 Headers follow\r\n5 aaa\r\n6 ..dotted\r\n7 ccc\r\n..\r\n.\r\n")
      // All three requests go out before any reply is read.
      .Expect("ARTICLE 5\r\nARTICLE 6\r\nARTICLE 7\r\n")
      .Say("220 5 <a@x> article\r\nSubject: aaa\r\n\r\nsecret body five\r\n..stuffed\r\n.\r\n"
           "423 No such article\r\n"
           "220 7 <c@x> article\r\nSubject: ccc\r\n\r\nsecret body seven\r\n.\r\n")
      .Expect("QUIT\r\n")
      .Say("205 Bye\r\n");
  // The whole script is queued before Start.
  peer.Start();

  // TestNewsAccount points at the peer's port; its login text is among the strings the log must
  // not contain below.
  Session session(TestNewsAccount(peer.port()));
  ASSERT_TRUE(session.Connect());
  GroupInfo group;
  ASSERT_TRUE(session.SelectGroup("alt.anonymous.messages", &group));
  // The capabilities came with the group's reply.
  EXPECT_TRUE(session.offers_hdr());
  EXPECT_EQ(group.low, 5);
  EXPECT_EQ(group.high, 7);

  std::vector<std::string> listing;
  // The HDR range is open-ended, starting at the given number, as the script's "5-" shows.
  ASSERT_TRUE(session.ListSubjects(5, [&](const std::string& line) { listing.push_back(line); }).ok());
  // Only a leading dot is stuffing.
  EXPECT_EQ(listing, (std::vector<std::string>{"5 aaa", "6 ..dotted", "7 ccc", "."}));

  // articles_pending counts these three sent requests until each reply has been read.
  for (std::int64_t n = 5; n <= 7; ++n) ASSERT_TRUE(session.RequestArticle(n).ok());
  EXPECT_EQ(session.articles_pending(), 3u);
  NntpArticle article;
  ASSERT_TRUE(session.ReadArticle(&article).ok());
  EXPECT_EQ(article.number, 5);
  // The 220 status line is not part of lines, and "..stuffed" loses its leading dot.
  EXPECT_EQ(article.lines, StringList({"Subject: aaa", "", "secret body five", ".stuffed"}));
  NntpResult missing = session.ReadArticle(&article);
  // A 423 is a reply error, not a protocol error: the number is still set to 6, and the next reply
  // is read in step.
  EXPECT_EQ(missing.kind, NntpErrorKind::kReply);
  EXPECT_EQ(missing.code, 423);
  EXPECT_EQ(article.number, 6);
  ASSERT_TRUE(session.ReadArticle(&article).ok());
  EXPECT_EQ(article.number, 7);
  // Header, empty separator and body line make three lines.
  EXPECT_EQ(article.lines.size(), 3u);
  session.Disconnect();
  EXPECT_EQ(peer.Finish(), "");

  const std::string log = session.pass_log().Text();
  EXPECT_TRUE(Contains(log, "Connecting to 127.0.0.1"));
  EXPECT_TRUE(Contains(log, "200 news.test ready"));
  EXPECT_TRUE(Contains(log, "381 Enter password"));
  EXPECT_TRUE(Contains(log, "Newsgroup: alt.anonymous.messages 5 7"));
  EXPECT_TRUE(Contains(log, "220 5 <a@x> article"));
  EXPECT_TRUE(Contains(log, "205 Bye"));
  // Nothing sent and no data line received reaches the log.
  for (const char* hidden : {"s3cret", "AUTHINFO", "reader", "secret body", "Subject:", "aaa", "dotted", "VERSION"}) {
    EXPECT_FALSE(Contains(log, hidden)) << hidden;
  }
  EXPECT_TRUE(session.errors().empty());
  EXPECT_FALSE(session.error_flag());
}

TEST(NntpSessionScriptedTest, AWrongPasswordIsAnErrorNotALoop) {
  ScriptedPeer peer;
  Opening(peer);
  // DemandLogin gets 481 as the answer to the password; the client must then send neither a second
  // login nor the GROUP again, only QUIT.
  DemandLogin(peer.Expect("GROUP alt.anonymous.messages\r\n"), "481 Authentication failed\r\n")
      .Expect("QUIT\r\n")
      .Say("205 Bye\r\n");
  peer.Start();

  Session session(TestNewsAccount(peer.port()));
  ASSERT_TRUE(session.Connect());
  GroupInfo group;
  EXPECT_FALSE(session.SelectGroup("alt.anonymous.messages", &group));
  session.Disconnect();
  EXPECT_EQ(peer.Finish(), "");
  auto lines = session.log_lines();
  EXPECT_EQ(lines.back(), "SelectNewsgroup alt.anonymous.messages ReplyError: 481 Authentication failed");
  ASSERT_EQ(session.errors().size(), 1u);
  EXPECT_TRUE(Contains(session.errors()[0], "481 Authentication failed"));
  // A rejected login sets error_flag and gives exactly one report.
  EXPECT_TRUE(session.error_flag());
}

TEST(NntpSessionScriptedTest, RefusedStartTlsGoesOnInPlainTextOnlyWithoutTls) {
  // With "none" the 580 is logged and the session goes on to CAPABILITIES; with "SSL" the script
  // stops at the refusal, so nothing more may be sent.
  for (const std::string tls : {"none", "SSL"}) {
    ScriptedPeer peer;
    ModeReader(peer).Expect("STARTTLS\r\n").Say("580 Error initializing TLS\r\n");
    if (tls == "none") {
      peer.Expect("CAPABILITIES\r\n")
          .Say("101 Capability list:\r\nVERSION 2\r\n.\r\n")
          .Expect("QUIT\r\n")
          .Say("205 Bye\r\n");
    }
    peer.Start();
    Session session(TestNewsAccount(peer.port(), tls));
    bool connected = session.Connect();
    session.Disconnect();
    EXPECT_EQ(peer.Finish(), "") << tls;
    auto lines = session.log_lines();
    if (tls == "none") {
      EXPECT_TRUE(connected);
      EXPECT_EQ(lines.back(), "STARTTLS refused (580 Error initializing TLS); going on without TLS");
    } else {
      EXPECT_FALSE(connected);
      EXPECT_EQ(lines.back(), "Connection failed! ReplyError: 580 Error initializing TLS");
    }
  }
}

TEST(NntpSessionScriptedTest, GreetingsThatRefuse) {
  struct Row {
    const char* greeting;
    const char* last_log_line;
    std::size_t error_reports;
  };
  // Only the 502 refusal counts as an error report; a 400 and an unparsable greeting make Connect
  // fail without one, as the counts show.
  const Row rows[] = {
      {"502 You have no permission to talk.  Goodbye!\r\n", "Connection refused! \nTry again later.", 1},
      {"400 Service temporarily unavailable\r\n",
       "Connection failed! ReplyError: 400 Service temporarily unavailable", 0},
      {"garbage\r\n", "Connection failed! Error: The server sent no valid reply: \"garbage\"", 0},
  };
  for (const Row& row : rows) {
    ScriptedPeer peer;
    // The peer only sends the greeting and expects nothing, so the client must not answer any of
    // these greetings with a command.
    peer.Say(row.greeting);
    peer.Start();
    Session session(TestNewsAccount(peer.port()));
    EXPECT_FALSE(session.Connect()) << row.greeting;
    EXPECT_EQ(peer.Finish(), "") << row.greeting;
    EXPECT_EQ(session.log_lines().back(), row.last_log_line);
    EXPECT_EQ(session.errors().size(), row.error_reports) << row.greeting;
  }
}

TEST(NntpSessionScriptedTest, ServerWithoutExtensionsGetsXhdr) {
  ScriptedPeer peer;
  // Every probe gets 500, so the client tries LIST EXTENSIONS as well and then lists with XHDR
  // instead of HDR.
  peer.Say(kGreeting)
      .Expect("MODE READER\r\n")
      .Say("500 What?\r\n")
      .Expect("STARTTLS\r\n")
      .Say("500 What?\r\n")
      .Expect("CAPABILITIES\r\n")
      .Say("500 What?\r\n")
      .Expect("LIST EXTENSIONS\r\n")
      .Say("500 What?\r\n")
      .Expect("XHDR subject 10-\r\n")
      .Say("423 No articles in 10-\r\n")
      .Expect("QUIT\r\n")
      .Say("205 Bye\r\n");
  peer.Start();
  Session session(TestNewsAccount(peer.port()));
  ASSERT_TRUE(session.Connect());
  EXPECT_FALSE(session.offers_hdr());
  int lines = 0;
  // A 423 for the range counts as an empty listing: ok, with no callback calls.
  EXPECT_TRUE(session.ListSubjects(10, [&](const std::string&) { ++lines; }).ok());
  EXPECT_EQ(lines, 0);
  session.Disconnect();
  EXPECT_EQ(peer.Finish(), "");
}

// CAPABILITIES goes out with the next command, so its answer is read before
// that command's: a server that wants a login first is asked again once
// logged in, and one that answers with another block is out of step and
// ends the session rather than have its lines read as replies.
TEST(NntpSessionScriptedTest, AnswersToCapabilitiesSentAhead) {
  {
    ScriptedPeer peer;
    // The 480 answers the CAPABILITIES sent ahead; after the on-demand login GROUP is sent again,
    // then CAPABILITIES is asked again, and its HDR line makes the listing use HDR.
    DemandLogin(WithoutStartTls(peer).Say("480 Authentication required\r\n").Expect("GROUP alt.test\r\n"))
        .Expect("GROUP alt.test\r\n")
        .Say("211 1 4 4 alt.test\r\n")
        .Expect("CAPABILITIES\r\n")
        .Say("101 Capability list:\r\nVERSION 2\r\nHDR\r\n.\r\n")
        .Expect("HDR subject 4-\r\n")
        .Say("225 Headers follow\r\n4 aaa\r\n.\r\n")
        .Expect("QUIT\r\n")
        .Say("205 Bye\r\n");
    peer.Start();
    Session session(TestNewsAccount(peer.port()));
    ASSERT_TRUE(session.Connect());
    GroupInfo group;
    ASSERT_TRUE(session.SelectGroup("alt.test", &group)) << session.pass_log().Text();
    std::vector<std::string> listing;
    EXPECT_TRUE(session.ListSubjects(4, [&](const std::string& line) { listing.push_back(line); }).ok());
    EXPECT_EQ(listing, std::vector<std::string>{"4 aaa"});
    session.Disconnect();
    EXPECT_EQ(peer.Finish(), "");
  }
  {
    ScriptedPeer peer;
    // A 215 block arrives where the capabilities answer belongs; the script expects nothing after
    // GROUP, so the client must close without QUIT.
    WithoutStartTls(peer)
        .Say("215 list follows\r\n211 1 4 4 alt.test\r\n.\r\n")
        .Expect("GROUP alt.test\r\n");
    peer.Start();
    Session session(TestNewsAccount(peer.port()));
    ASSERT_TRUE(session.Connect());
    GroupInfo group;
    EXPECT_FALSE(session.SelectGroup("alt.test", &group));
    // connected() being false shows the session ended the connection itself.
    EXPECT_FALSE(session.connected());
    EXPECT_EQ(peer.Finish(), "");
    EXPECT_EQ(session.log_lines().back(), "SelectNewsgroup alt.test Error: The server answered CAPABILITIES with 215");
    EXPECT_EQ(session.errors().size(), 1u);
  }
}

TEST(NntpSessionScriptedTest, OversizedArticleIsSkippedAndTheNextStaysInStep) {
  ScriptedPeer peer;
  Opening(peer);
  // Article 1 has 200 lines of 57 bytes with CR LF, 11,400 bytes, past max_article of 4096, and
  // then a 5,000-byte line past max_line of 1024.
  std::string huge = "220 1 <big@x> article\r\n";
  for (int i = 0; i < 200; ++i) huge += "line " + std::string(50, 'x') + "\r\n";
  huge += std::string(5000, 'y') + "\r\n.\r\n";
  // Replies for articles 1, 2 and 4 answer the requests for 1, 2 and 3.
  peer.Expect("ARTICLE 1\r\nARTICLE 2\r\nARTICLE 3\r\n")
      .Say(huge + "220 2 <two@x> article\r\nSubject: two\r\n\r\nbody\r\n.\r\n" +
           "220 4 <four@x> article\r\nSubject: four\r\n.\r\n");
  peer.Start();
  NntpSessionOptions options = Options();
  options.max_article = 4096;
  options.max_line = 1024;
  Session session(TestNewsAccount(peer.port()), {}, options);
  ASSERT_TRUE(session.Connect());
  for (int n = 1; n <= 3; ++n) ASSERT_TRUE(session.RequestArticle(n).ok());
  NntpArticle article;
  NntpResult big = session.ReadArticle(&article);
  // The oversized block is read to its terminator and dropped, so the next reply starts cleanly.
  EXPECT_EQ(big.kind, NntpErrorKind::kTooLarge);
  EXPECT_EQ(session.log_lines().back(),
            "Article 1 skipped: larger than 4096 bytes or with a line longer than 1024 bytes");
  ASSERT_TRUE(session.ReadArticle(&article).ok());
  EXPECT_EQ(article.number, 2);
  EXPECT_EQ(article.lines, StringList({"Subject: two", "", "body"}));
  // An answer for another article means the stream is out of step: end.
  NntpResult wrong = session.ReadArticle(&article);
  EXPECT_EQ(wrong.kind, NntpErrorKind::kProtocol);
  // The mismatch is found by comparing the number in the 220 line with the requested one.
  EXPECT_EQ(wrong.message, "The server sent article 4 when article 3 was asked for");
  EXPECT_FALSE(session.connected());
  EXPECT_EQ(peer.Finish(), "");
}

TEST(NntpSessionScriptedTest, LineBreaksInArgumentsAreNeverSent) {
  ScriptedPeer peer;
  Opening(peer);
  peer.Expect("QUIT\r\n").Say("205 Bye\r\n");
  peer.Start();
  Session session(TestNewsAccount(peer.port()));
  ASSERT_TRUE(session.Connect());
  GroupInfo group;
  // The line break is caught before anything is written, so QUIT is the next thing the peer sees.
  EXPECT_FALSE(session.SelectGroup("alt.test\r\nPOST", &group));
  session.Disconnect();
  EXPECT_EQ(peer.Finish(), "");
  EXPECT_TRUE(Contains(session.log_lines().back(), "holds a line break"));
}

TEST(NntpSessionScriptedTest, Socks5SendsTheNameToTheProxy) {
  ScriptedPeer peer;
  // A name under .invalid never resolves, so the connection can only succeed if the client passes
  // the name to the proxy unresolved.
  const std::string name = "news.only-the-proxy-knows.invalid";
  // The proxy part of the script: the greeting, the exchange of "proxy" and "pa55wd", and the
  // connect request built from the name's length and text, each answered before the NNTP opening
  // on the same socket.
  peer.Expect(std::string("\x05\x01\x02", 3))
      .Say(std::string("\x05\x02", 2))
      .Expect(std::string("\x01\x05" "proxy" "\x06" "pa55wd", 14))
      .Say(std::string("\x01\x00", 2))
      .Expect(std::string("\x05\x01\x00\x03", 4) + static_cast<char>(name.size()) + name + std::string("\x00\x77", 2))
      .Say(std::string("\x05\x00\x00\x01\x7f\x00\x00\x01\x30\x39", 10));
  Opening(peer);
  peer.Expect("QUIT\r\n").Say("205 Bye\r\n");
  peer.Start();

  SocksSettings proxy{SocksVersion::k5, "127.0.0.1", peer.port(), true, "proxy", "pa55wd", false};
  // 119 only sets the port carried in the connect request; the host is replaced by the name below.
  NewsServer server = TestNewsAccount(119);
  server.host = name;
  Session session(server, proxy);
  ASSERT_TRUE(session.Connect()) << session.pass_log().Text();
  session.Disconnect();
  EXPECT_EQ(peer.Finish(), "");
  // The proxy password stays out of the log.
  EXPECT_FALSE(Contains(session.pass_log().Text(), "pa55wd"));
}

TEST(NntpSessionScriptedTest, Socks4aSendsTheNameAndWordsATorRefusal) {
  const std::string name = "news.only-the-proxy-knows.invalid";
  // The request ends with an empty user id and then the host name, each ended by a NUL, so the
  // name reaches the proxy unresolved.
  const std::string request = std::string("\x04\x01\x02\x33\x00\x00\x00\x01", 8) + '\0' + name + '\0';
  {
    ScriptedPeer peer;
    peer.Expect(request).Say(std::string("\x00\x5a\x00\x00\x00\x00\x00\x00", 8));
    Opening(peer);
    peer.Expect("QUIT\r\n").Say("205 Bye\r\n");
    peer.Start();
    SocksSettings proxy{SocksVersion::k4a, "127.0.0.1", peer.port(), false, "", "", true};
    NewsServer server = TestNewsAccount(563);
    server.host = name;
    Session session(server, proxy);
    ASSERT_TRUE(session.Connect());
    session.Disconnect();
    EXPECT_EQ(peer.Finish(), "");
  }
  {
    ScriptedPeer peer;
    peer.Expect(std::string("\x04\x01\x02\x33\x7f\x00\x00\x01", 8) + '\0')
        .Say(std::string("\x00\x5b\x00\x00\x00\x00\x00\x00", 8));
    peer.Start();
    SocksSettings proxy{SocksVersion::k4a, "127.0.0.1", peer.port(), false, "", "", true};
    Session session(TestNewsAccount(563), proxy);
    EXPECT_FALSE(session.Connect());
    EXPECT_EQ(peer.Finish(), "");
    EXPECT_EQ(session.log_lines().back(),
              "Connection failed! IdError: SOCKS 4A proxy 127.0.0.1:" + std::to_string(peer.port()) +
                  " refused the connection to 127.0.0.1:563: request rejected or failed (91) "
                  "(Tor does not connect to local or private addresses)");
  }
}

TEST(NntpSessionScriptedTest, CancelInterruptsABlockedReadAtOnce) {
  ScriptedPeer peer;
  // Hold keeps the connection open without answering MODE READER, so Connect blocks in a read.
  peer.Say(kGreeting).Expect("MODE READER\r\n").Hold();
  peer.Start();
  NntpSessionOptions options = Options();
  options.timeout = std::chrono::seconds(60);
  Session session(TestNewsAccount(peer.port()), {}, options);
  // Cancel comes from another thread while Connect is blocked, so it must be callable concurrently
  // with a running operation.
  std::thread canceler([&session] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    session.Cancel();
  });
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(session.Connect());
  auto took = std::chrono::steady_clock::now() - start;
  canceler.join();
  // Under two seconds against a 60-second timeout shows the read was interrupted, not timed out.
  EXPECT_LT(took, std::chrono::seconds(2));
  EXPECT_TRUE(session.canceled());
  EXPECT_EQ(peer.Finish(), "");
  // After a cancel, failures are silent.
  EXPECT_EQ(session.log_lines().back(), "User canceled operation!");
  EXPECT_TRUE(session.errors().empty());
  EXPECT_FALSE(session.timed_out());
}

TEST(NntpSessionScriptedTest, ASilentServerTimesOut) {
  ScriptedPeer peer;
  peer.Say(kGreeting).Expect("MODE READER\r\n").Hold();
  peer.Start();
  NntpSessionOptions options = Options();
  // A 300 ms timeout ends the blocked read; timed_out must be set and the failure logged as a read
  // timeout.
  options.timeout = std::chrono::milliseconds(300);
  Session session(TestNewsAccount(peer.port()), {}, options);
  EXPECT_FALSE(session.Connect());
  EXPECT_TRUE(session.timed_out());
  EXPECT_EQ(peer.Finish(), "");
  EXPECT_EQ(session.log_lines().back(), "Connection failed! IdError: Read timed out");
}

// An account that asks for STARTTLS ("SSL") never logs in over plain text:
// a server that does not know STARTTLS, may not start it, or wants the
// login before it, gets nothing more than the opening commands, and the
// user a clear error.
TEST(NntpSessionScriptedTest, SslAccountNeverSendsThePasswordInClear) {
  struct Row {
    const char* what;
    const char* mode_reply;
    const char* starttls_reply;
  };
  // In the last row even MODE READER gets 480; the client must still send nothing after STARTTLS
  // fails.
  const Row rows[] = {
      {"STARTTLS unknown", "200 news.test ready\r\n", "500 What?\r\n"},
      {"STARTTLS not permitted", "200 news.test ready\r\n", "502 Not permitted\r\n"},
      {"login wanted before anything", "480 Authentication required\r\n", "480 Authentication required\r\n"},
  };
  for (const Row& row : rows) {
    ScriptedPeer peer;
    peer.Say(kGreeting)
        .Expect("MODE READER\r\n")
        .Say(row.mode_reply)
        .Expect("STARTTLS\r\n")
        .Say(row.starttls_reply);
    peer.Start();
    Session session(TestNewsAccount(peer.port(), "SSL"));
    EXPECT_FALSE(session.Connect()) << row.what;
    EXPECT_EQ(peer.Finish(), "") << row.what;
    // The bytes the peer received must not include the test account's password text.
    EXPECT_EQ(peer.received().find("s3cret"), std::string::npos) << row.what;
    const std::vector<std::string> lines = session.log_lines();
    ASSERT_FALSE(lines.empty());
    // All three cases end with the same STARTTLS error and exactly one report.
    EXPECT_EQ(lines.back().rfind("Connection failed! Error: The server does not offer STARTTLS", 0), 0u)
        << row.what << ": " << lines.back();
    EXPECT_EQ(session.errors().size(), 1u) << row.what;
  }
}

// Through a Tor proxy each account carries its own SOCKS credentials, so Tor
// puts its connections on circuits of their own; a proxy with a user of its
// own keeps it, and proxies that are not Tor see no credentials.
TEST(NntpSessionScriptedTest, TorProxyGetsTheAccountsOwnSocksCredentials) {
  // Per-account Tor credentials, set on the news server, not on the proxy.
  const std::string user = "0123456789abcdef0123456789abcdef";
  const std::string password = "fedcba9876543210fedcba9876543210";
  // Builds the user and password exchange: a leading byte, then the user and the password, each
  // preceded by a one-byte length.
  auto socks5_auth = [](const std::string& u, const std::string& p) {
    return std::string("\x01", 1) + static_cast<char>(u.size()) + u + static_cast<char>(p.size()) + p;
  };
  // The connect request for news.example that every SOCKS 5 row expects.
  const std::string socks5_connect = std::string("\x05\x01\x00\x03\x0cnews.example\x00\x77", 19);
  const std::string socks5_granted = std::string("\x05\x00\x00\x01\x00\x00\x00\x00\x00\x00", 10);
  struct Row {
    const char* what;
    SocksVersion version;
    bool tor;
    const char* own_user;  // the proxy's own user (auth on), or nullptr
    std::vector<std::pair<bool, std::string>> exchange;  // true: expect, false: say
  };
  // Tor over 4A puts the account user into the request; Tor over 5 logs in with the account pair;
  // Tor with its own user keeps that login; a proxy that is not Tor gets no login at all.
  const Row rows[] = {
      {"Tor, SOCKS 4A", SocksVersion::k4a, true, nullptr,
       {{true, std::string("\x04\x01\x00\x77\x00\x00\x00\x01", 8) + user + std::string("\0news.example\0", 14)},
        {false, std::string("\x00\x5a\x00\x00\x00\x00\x00\x00", 8)}}},
      {"Tor, SOCKS 5", SocksVersion::k5, true, nullptr,
       {{true, std::string("\x05\x01\x02", 3)}, {false, std::string("\x05\x02", 2)},
        {true, socks5_auth(user, password)}, {false, std::string("\x01\x00", 2)},
        {true, socks5_connect}, {false, socks5_granted}}},
      {"Tor with a user of its own", SocksVersion::k5, true, "own",
       {{true, std::string("\x05\x01\x02", 3)}, {false, std::string("\x05\x02", 2)},
        {true, socks5_auth("own", "ownpw")}, {false, std::string("\x01\x00", 2)},
        {true, socks5_connect}, {false, socks5_granted}}},
      {"not Tor, SOCKS 5", SocksVersion::k5, false, nullptr,
       {{true, std::string("\x05\x01\x00", 3)}, {false, std::string("\x05\x00", 2)},
        {true, socks5_connect}, {false, socks5_granted}}},
  };
  for (const Row& row : rows) {
    ScriptedPeer peer;
    // The proxy exchange is queued in order before the NNTP opening.
    for (const auto& [expect, bytes] : row.exchange) {
      if (expect) {
        peer.Expect(bytes);
      } else {
        peer.Say(bytes);
      }
    }
    Opening(peer);
    peer.Expect("QUIT\r\n").Say("205 Bye\r\n");
    peer.Start();
    SocksSettings proxy;
    proxy.version = row.version;
    proxy.host = "127.0.0.1";
    proxy.port = peer.port();
    proxy.tor = row.tor;
    // own_user turns on proxy login with "ownpw", and these must win over the account's Tor
    // credentials.
    if (row.own_user) {
      proxy.auth = true;
      proxy.user = row.own_user;
      proxy.password = "ownpw";
    }
    NewsServer server = TestNewsAccount(119);
    server.host = "news.example";
    // Set on every row, including the proxy that is not Tor, where they must not be sent.
    server.tor_user = user;
    server.tor_password = password;
    Session session(server, proxy);
    EXPECT_TRUE(session.Connect()) << row.what << "\n" << session.pass_log().Text();
    session.Disconnect();
    EXPECT_EQ(peer.Finish(), "") << row.what;
  }
}

}  // namespace
}  // namespace fhr
