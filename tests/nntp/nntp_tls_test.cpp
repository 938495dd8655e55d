// The server's certificate against the account's rule, over real TLS with
// certificates made at test time: trusted, self-signed, wrong name,
// expired, pinned and changed pin, each accepted or refused as the account
// says, with the fingerprint in the log and nothing sent to a refused server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "nntp/certificate_trust.h"
#include "nntp/nntp_session.h"
#include "support/recording_events.h"
#include "support/scripted_peer.h"
#include "support/text_checks.h"
#include "support/test_news_account.h"
#include "support/tls_news_peer.h"

namespace fhr {
namespace {

using test::TestCertificate;
using test::TestCertificates;
using test::TestNewsAccount;
using test::TlsNewsPeer;

using test::Contains;

// Ends every line, the last one included, with a newline, so that Contains can search the peer's
// recorded commands as one text. An empty list gives an empty string.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Answers certificate questions as told and records them.
class AnsweringEvents : public test::RecordingEvents {
 public:
  explicit AnsweringEvents(CertificateAnswer answer) : answer_(answer) {}
  // Every question gets the same answer, fixed at construction. Each question is also kept in
  // order, so a row can check how many were asked and what the first one said.
  CertificateAnswer AskAboutCertificate(const CertificateQuestion& question) override {
    questions.push_back(question);
    return answer_;
  }
  // Keeps each fingerprint the session reports as pinned, so a row can check that exactly the
  // served fingerprint was pinned, or that nothing was.
  void OnCertificatePinned(const std::string& fingerprint) override { pinned.push_back(fingerprint); }
  std::vector<CertificateQuestion> questions;
  std::vector<std::string> pinned;

 private:
  CertificateAnswer answer_;
};

// The system trust store is the test's authority while it lives.
class TrustStore {
 public:
  // Sets SSL_CERT_FILE for the whole process, overwriting any value already there. It first keeps
  // the earlier value so the destructor can put it back.
  explicit TrustStore(const std::string& file) {
    if (const char* old = std::getenv("SSL_CERT_FILE")) old_ = old;
    setenv("SSL_CERT_FILE", file.c_str(), 1);
  }
  // Restores the earlier value, or removes the variable when there was none, so tests that run
  // later see the environment as it was.
  ~TrustStore() {
    if (old_) {
      setenv("SSL_CERT_FILE", old_->c_str(), 1);
    } else {
      unsetenv("SSL_CERT_FILE");
    }
  }

 private:
  // Empty when the variable was unset on construction, which tells the destructor to unset it
  // rather than restore it.
  std::optional<std::string> old_;
};

// Made once, on first use, and shared by every test in the process, so each row sees the same
// certificates and fingerprints. The function-local static is initialised only once, even under
// threads.
const TestCertificates& Certificates() {
  static const TestCertificates made;
  return made;
}


// Ten seconds bounds each wait, so a session that hangs fails its own row.
NntpSessionOptions Options() {
  NntpSessionOptions options;
  options.timeout = std::chrono::seconds(10);
  return options;
}

enum class Served { kTrusted, kWrongName, kExpired, kSelfSigned };

// Picks the shared certificate for a row's Served value. kSelfSigned breaks out of the switch and
// is answered by the final return.
const TestCertificate& CertificateFor(Served served) {
  switch (served) {
    case Served::kTrusted: return Certificates().trusted();
    case Served::kWrongName: return Certificates().wrong_name();
    case Served::kExpired: return Certificates().expired();
    case Served::kSelfSigned: break;
  }
  return Certificates().self_signed();
}

TEST(NntpTlsTest, EachCertificateIsAcceptedOrRefusedAsTheAccountSays) {
  // kServed pins the fingerprint of the certificate the peer serves, kOther pins that of a
  // different self-signed certificate, and kNone leaves the pin unset.
  enum class Pin { kNone, kServed, kOther };
  // stored_before_checks marks an account stored before certificate checks existed, and answer is
  // what the events reply if asked. connects, logged, asked and pinned are the results the row
  // expects.
  struct Row {
    const char* what;
    Served served;
    CertificateCheck check;
    Pin pin;
    bool stored_before_checks;
    CertificateAnswer answer;
    bool connects;
    const char* logged;  // in the log besides the fingerprint
    bool asked;
    bool pinned;
  };
  const CertificateAnswer nobody = CertificateAnswer::kNobodyToAsk;
  const CertificateAnswer yes = CertificateAnswer::kYes;
  const CertificateAnswer no = CertificateAnswer::kNo;
  // Under kSystem no row is asked, so its yes is never consulted and a failed system check cannot
  // be overridden. Under kNone every certificate connects. Under kPin with no pin, the first
  // contact connects only on a yes, except for an account stored before the checks, which connects
  // even when nobody can be asked.
  const Row rows[] = {
      {"system, trusted", Served::kTrusted, CertificateCheck::kSystem, Pin::kNone, false, nobody, true, "", false,
       false},
      {"system, self-signed", Served::kSelfSigned, CertificateCheck::kSystem, Pin::kNone, false, yes, false,
       "self-signed certificate", false, false},
      {"system, wrong name", Served::kWrongName, CertificateCheck::kSystem, Pin::kNone, false, yes, false,
       "hostname mismatch", false, false},
      {"system, expired", Served::kExpired, CertificateCheck::kSystem, Pin::kNone, false, yes, false,
       "certificate has expired", false, false},
      {"none, expired", Served::kExpired, CertificateCheck::kNone, Pin::kNone, false, nobody, true, "", false, false},
      {"none, wrong name", Served::kWrongName, CertificateCheck::kNone, Pin::kNone, false, nobody, true, "", false,
       false},
      {"pinned, self-signed", Served::kSelfSigned, CertificateCheck::kPin, Pin::kServed, false, nobody, true, "",
       false, false},
      {"pinned, expired", Served::kExpired, CertificateCheck::kPin, Pin::kServed, false, nobody, true, "", false,
       false},
      {"changed pin, nobody to ask", Served::kSelfSigned, CertificateCheck::kPin, Pin::kOther, false, nobody, false,
       "has CHANGED", true, false},
      {"changed pin, refused", Served::kSelfSigned, CertificateCheck::kPin, Pin::kOther, false, no, false,
       "has CHANGED", true, false},
      {"changed pin, accepted", Served::kTrusted, CertificateCheck::kPin, Pin::kOther, false, yes, true,
       "Certificate pinned", true, true},
      {"first contact, nobody to ask", Served::kSelfSigned, CertificateCheck::kPin, Pin::kNone, false, nobody, false,
       "fhr-cli account set news --pin ", true, false},
      {"first contact, refused", Served::kSelfSigned, CertificateCheck::kPin, Pin::kNone, false, no, false,
       "was not trusted", true, false},
      {"first contact, accepted", Served::kSelfSigned, CertificateCheck::kPin, Pin::kNone, false, yes, true,
       "Certificate pinned", true, true},
      {"stored before checks, nobody to ask", Served::kSelfSigned, CertificateCheck::kPin, Pin::kNone, true, nobody,
       true, "fhr-cli account set news --pin ", true, false},
      {"stored before checks, accepted", Served::kSelfSigned, CertificateCheck::kPin, Pin::kNone, true, yes, true,
       "Certificate pinned", true, true},
  };
  // Trusts the test authority for the whole loop. The trusted certificate then passes the system
  // check, while the self-signed, expired and wrong-name ones still fail, each with its own logged
  // reason.
  TrustStore trust(Certificates().authority_file());
  for (const Row& row : rows) {
    // Each row runs twice: once with TLS from the first byte, and once with STARTTLS after a plain
    // start. The account's tls value is "TLS" for the first run and "SSL" for the second.
    for (TlsNewsPeer::Mode mode : {TlsNewsPeer::Mode::kImplicit, TlsNewsPeer::Mode::kStartTls}) {
      const bool implicit = mode == TlsNewsPeer::Mode::kImplicit;
      const std::string what = std::string(row.what) + (implicit ? " (TLS)" : " (SSL)");
      const TestCertificate& served = CertificateFor(row.served);
      // A fresh peer for each run, so the commands it records belong to this run alone.
      TlsNewsPeer peer(served, mode);
      NewsServer server = TestNewsAccount(peer.port(), implicit ? "TLS" : "SSL", "localhost");
      server.certificate.check = row.check;
      server.certificate.stored_before_checks = row.stored_before_checks;
      // A pin of the served fingerprint matches. A pin of the other self-signed certificate is
      // what the rows call a changed pin.
      if (row.pin == Pin::kServed) server.certificate.pin = served.fingerprint;
      if (row.pin == Pin::kOther) server.certificate.pin = Certificates().other_self_signed().fingerprint;
      AnsweringEvents events(row.answer);
      {
        // The session lives in its own block, so it is gone before the peer's commands are read
        // below.
        TNNTPMod2 session(server, {}, Options(), &events);
        EXPECT_EQ(session.Connect(), row.connects) << what << "\n" << session.pass_log().Text();
        const std::string log = session.pass_log().Text();
        // The fingerprint is logged whether the certificate is accepted or refused.
        EXPECT_TRUE(Contains(log, "SHA-256 " + served.fingerprint)) << what << "\n" << log;
        EXPECT_TRUE(Contains(log, row.logged)) << what << "\n" << log;
        // The subject line is required in the log for every certificate except the wrong-name one,
        // which is exempt.
        EXPECT_TRUE(Contains(log, "Server certificate: CN=localhost,O=fhr tests") ||
                    row.served == Served::kWrongName)
            << what << "\n" << log;
        // One question when the row expects one and none otherwise. Its changed flag must be set
        // only for a changed pin, and its text must carry the served fingerprint.
        EXPECT_EQ(events.questions.size(), row.asked ? 1u : 0u) << what;
        if (row.asked) {
          EXPECT_EQ(events.questions[0].changed, row.pin == Pin::kOther) << what;
          EXPECT_TRUE(Contains(events.questions[0].text, served.fingerprint)) << what;
        }
        // Only a yes to a question pins, and then only the served fingerprint, reported once.
        EXPECT_EQ(events.pinned, row.pinned ? std::vector<std::string>{served.fingerprint} : std::vector<std::string>{})
            << what;
        // A refusal is reported, and reaches the user as an error.
        EXPECT_EQ(events.errors().size(), row.connects ? 0u : 1u) << what;
        // Only a connected session is disconnected.
        if (row.connects) session.Disconnect();
      }
      // Nothing went over TLS to a refused server, and the password never
      // went in plain text.
      const std::string commands = Joined(peer.commands());
      if (!row.connects) {
        // A refused server may have seen plain commands before STARTTLS, but it must see nothing
        // after the handshake.
        EXPECT_FALSE(Contains(commands, "tls: ")) << what << "\n" << commands;
      }
      // Checked for every row, refused or not.
      EXPECT_FALSE(Contains(commands, "plain: AUTHINFO")) << what << "\n" << commands;
    }
  }
}

// Over TLS the capabilities are asked for without a round trip of their
// own: the peer answers CAPABILITIES only once the next command has come, so
// a client that waited for that answer would time out. STARTTLS is asked
// for without listing the capabilities first.
TEST(NntpTlsTest, OverTlsCapabilitiesGoOutWithTheNextCommand) {
  struct Row {
    const char* tls;
    TlsNewsPeer::Mode mode;
    std::vector<std::string> commands;
  };
  // The "none" row expects the same commands as "SSL": against a STARTTLS peer the client upgrades
  // on its own. CAPABILITIES is sent only over TLS and never on the plain channel.
  const Row rows[] = {
      {"TLS", TlsNewsPeer::Mode::kImplicit,
       {"tls: MODE READER", "tls: CAPABILITIES", "tls: GROUP alt.test", "tls: QUIT"}},
      {"SSL", TlsNewsPeer::Mode::kStartTls,
       {"plain: MODE READER", "plain: STARTTLS", "tls: CAPABILITIES", "tls: GROUP alt.test", "tls: QUIT"}},
      {"none", TlsNewsPeer::Mode::kStartTls,
       {"plain: MODE READER", "plain: STARTTLS", "tls: CAPABILITIES", "tls: GROUP alt.test", "tls: QUIT"}},
  };
  for (const Row& row : rows) {
    TlsNewsPeer peer(Certificates().self_signed(), row.mode);
    // Holds back the CAPABILITIES reply until another command arrives. A client that waited for
    // that reply would run into the timeout set below.
    peer.AnswerCapabilitiesWithTheNextCommand();
    NewsServer server = TestNewsAccount(peer.port(), row.tls, "localhost");
    server.certificate.check = CertificateCheck::kPin;
    // Pinning the served certificate lets the connection go on without a question, so only the
    // command order is under test.
    server.certificate.pin = Certificates().self_signed().fingerprint;
    AnsweringEvents events(CertificateAnswer::kNobodyToAsk);
    NntpSessionOptions options = Options();
    // The shorter timeout makes a client that waits for the held-back reply fail within three
    // seconds rather than ten.
    options.timeout = std::chrono::seconds(3);
    {
      TNNTPMod2 session(server, {}, options, &events);
      ASSERT_TRUE(session.Connect()) << row.tls << "\n" << session.pass_log().Text();
      GroupInfo group;
      EXPECT_TRUE(session.SelectGroup("alt.test", &group)) << row.tls << "\n" << session.pass_log().Text();
      session.Disconnect();
      // The reply to QUIT reached the log, so the session ran to its end over the encrypted
      // channel.
      EXPECT_TRUE(Contains(session.pass_log().Text(), "205 Bye!")) << row.tls;
    }
    // The whole command list is compared in order, so a CAPABILITIES sent on its own round trip or
    // before STARTTLS fails the row.
    EXPECT_EQ(peer.commands(), row.commands) << row.tls;
    EXPECT_TRUE(events.errors().empty()) << row.tls;
  }
}

// With tls "none" TLS is opportunistic: an unknown certificate is offered
// for pinning but the account keeps working; a changed pin is still refused.
TEST(NntpTlsTest, OpportunisticStartTlsOffersThePinAndRefusesAChange) {
  struct Row {
    bool pinned_other;
    bool connects;
    const char* logged;
  };
  // Without a pin, the unknown certificate is logged with a hint to pin it, and the account still
  // connects. A pin of another certificate is refused even on this opportunistic account.
  for (const Row& row : {Row{false, true, "pin it with: fhr-cli account set news --pin "},
                         Row{true, false, "has CHANGED"}}) {
    TlsNewsPeer peer(Certificates().self_signed(), TlsNewsPeer::Mode::kStartTls);
    NewsServer server = TestNewsAccount(peer.port(), "none", "localhost");
    server.certificate.check = CertificateCheck::kPin;
    // Set explicitly, so the outcome rests on the opportunistic tls value rather than on the rule
    // for accounts stored before the checks.
    server.certificate.stored_before_checks = false;
    if (row.pinned_other) server.certificate.pin = Certificates().other_self_signed().fingerprint;
    AnsweringEvents events(CertificateAnswer::kNobodyToAsk);
    TNNTPMod2 session(server, {}, Options(), &events);
    EXPECT_EQ(session.Connect(), row.connects) << session.pass_log().Text();
    EXPECT_TRUE(Contains(session.pass_log().Text(), row.logged)) << session.pass_log().Text();
    session.Disconnect();
  }
}

TEST(NntpTlsTest, SystemCheckTakesTheAddressForAnAddressHost) {
  TrustStore trust(Certificates().authority_file());
  struct Row {
    Served served;
    bool connects;
  };
  for (const Row& row : {Row{Served::kTrusted, true}, Row{Served::kWrongName, false}}) {
    TlsNewsPeer peer(CertificateFor(row.served), TlsNewsPeer::Mode::kImplicit);
    // With the host written as an address, the system check still tells the two certificates
    // apart: the trusted one connects and the wrong-name one is refused.
    NewsServer server = TestNewsAccount(peer.port(), "TLS", "127.0.0.1");
    server.certificate.check = CertificateCheck::kSystem;
    test::RecordingEvents events;
    TNNTPMod2 session(server, {}, Options(), &events);
    EXPECT_EQ(session.Connect(), row.connects) << session.pass_log().Text();
    session.Disconnect();
  }
}

TEST(NntpTlsTest, WithoutTheAuthorityTheSystemCheckRefusesTheTrustedCertificate) {
  // A file that does not exist, so the test authority is not trusted and even the trusted
  // certificate fails the system check.
  TrustStore trust(Certificates().authority_file() + ".missing");
  TlsNewsPeer peer(Certificates().trusted(), TlsNewsPeer::Mode::kImplicit);
  NewsServer server = TestNewsAccount(peer.port(), "TLS", "localhost");
  server.certificate.check = CertificateCheck::kSystem;
  test::RecordingEvents events;
  TNNTPMod2 session(server, {}, Options(), &events);
  EXPECT_FALSE(session.Connect());
  EXPECT_TRUE(Contains(session.pass_log().Text(), "is not trusted")) << session.pass_log().Text();
}

TEST(NntpTlsTest, PinsAreReadInEveryFormAndRefusedWhenMalformed) {
  // colons is 32 lower-case pairs joined by 31 colons (95 characters). pairs is the same 64 hex
  // digits in upper case, without colons.
  const std::string upper(64, 'A');
  std::string colons, pairs;
  for (int i = 0; i < 32; ++i) {
    colons += std::string(i ? ":" : "") + "ab";
    pairs += "AB";
  }
  struct Row {
    std::string given;
    std::optional<std::string> kept;
  };
  // Accepted pins come back as 64 upper-case hex digits: lower case is raised, and a colon between
  // every pair is dropped. The refused inputs are 63 or 65 digits, a non-hex digit, a leading or
  // trailing colon, a colon after a single digit, the empty string, and a trailing newline.
  const Row rows[] = {
      {upper, upper},
      {std::string(64, 'a'), upper},
      {colons, pairs},
      {std::string(63, 'A'), std::nullopt},
      {std::string(65, 'A'), std::nullopt},
      {std::string(63, 'A') + "G", std::nullopt},
      {":" + upper, std::nullopt},
      {upper + ":", std::nullopt},
      {"A:" + std::string(63, 'A'), std::nullopt},
      {"", std::nullopt},
      {std::string(63, 'A') + "\n", std::nullopt},
  };
  // std::nullopt in kept means the pin is refused.
  for (const Row& row : rows) EXPECT_EQ(NormalizePin(row.given), row.kept) << row.given;
}

}  // namespace
}  // namespace fhr
