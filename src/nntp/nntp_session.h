#pragma once
// One conversation with a news server for one retrieval pass: connecting
// (directly or through a SOCKS proxy, with implicit TLS or STARTTLS),
// logging in on demand, selecting the group, listing subjects, fetching
// articles (several may be in flight at once), and leaving. Failures are
// classified, worded and logged here, so every pass reports them alike.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "core/settings.h"
#include "core/stringlist.h"
#include "nntp/net_stream.h"
#include "nntp/news_account.h"
#include "nntp/nntp_reply.h"
#include "nntp/pass_log.h"
#include "nntp/socks_client.h"

namespace fhr {

// The cipher list used when the settings file names none ([sslciphersuites] nntp).
inline constexpr std::string_view kDefaultNntpCipherList = "ALL:!ADH:RC4+RSA:+SSLv2:@STRENGTH";

// Whoever runs the session hears from it here. Calls come from the thread
// that drives the session, except that Cancel() logs its line from the
// canceling thread: implementations must be thread-safe.
// A question about the server's certificate, asked before anything is sent.
struct CertificateQuestion {
  bool changed = false;  // the pinned certificate changed: an alarming warning
  std::string text;      // the question; Yes trusts the certificate and pins it
};
enum class CertificateAnswer { kYes, kNo, kNobodyToAsk };

class NntpSessionEvents {
 public:
  virtual ~NntpSessionEvents() = default;
  // A line for the user's status pane (also kept in the pass log).
  virtual void OnLogLine(const std::string& line) = 0;
  // A text for the status bar; empty clears it.
  virtual void OnStatusText(const std::string& text) = 0;
  // A failure the user must be told about: the whole pass log, lines
  // joined with CR LF.
  virtual void OnErrorReport(const std::string& pass_log) = 0;
  // Asks the user about the server's certificate; by default nobody is
  // there to answer.
  virtual CertificateAnswer AskAboutCertificate(const CertificateQuestion&) { return CertificateAnswer::kNobodyToAsk; }
  // The user trusted the certificate with this fingerprint: the account
  // pins it from now on.
  virtual void OnCertificatePinned(const std::string& /*fingerprint*/) {}
};

// The slowest a reply may come once it has begun: bytes per second on
// average. Far below any honest link (Tor included), far above a server that
// trickles to hold the pass.
inline constexpr std::size_t kMinReplyRate = 1024;

struct NntpSessionOptions {
  // Limit for connecting and for each wait for the server; zero: none. Each
  // reply (the greeting, a command's reply, an article) must also begin
  // within it once the client waits for that reply, and may then take one
  // more second for every kMinReplyRate bytes it brings.
  std::chrono::milliseconds timeout{30000};
  // OpenSSL cipher list for TLS 1.2.
  std::string cipher_list{kDefaultNntpCipherList};
  // A refused TCP connection is reported as an error (the get pass) rather
  // than only logged (the other passes).
  bool refused_connection_is_error = false;
  // Bounds on what the server may send: one line, one article.
  std::size_t max_line = 32 * 1024;
  std::size_t max_article = 8 * 1024 * 1024;
  // The most one article reply, or one line of any reply, may bring: an
  // article beyond max_article is read on to its end (to stay in step) up to
  // here; a server that sends more ends the session.
  std::size_t max_reply = 64 * 1024 * 1024;
};

// The options a pass takes from the settings: "nntptimeout" seconds and the
// cipher list of [sslciphersuites] "nntp".
NntpSessionOptions SessionOptionsFromSettings(const Settings& settings);

// Why a session operation failed.
enum class NntpErrorKind {
  kNone,
  kReply,     // the server answered with an error code (`code`)
  kNetwork,   // connection, TLS, proxy or time-out failure; the session is closed
  kTooLarge,  // an article beyond the size or line limit, skipped; the session goes on
  kProtocol,  // the server sent what NNTP does not allow; the session is closed
  kCanceled,  // Cancel() was called; the session is closed
  // The connection is not as safe as the account requires (its certificate
  // was refused, or STARTTLS is missing); nothing was sent; the session is closed
  kInsecure,
};

struct NntpResult {
  NntpErrorKind kind = NntpErrorKind::kNone;
  int code = 0;
  std::string message;
  bool ok() const { return kind == NntpErrorKind::kNone; }
};

// One fetched article: its number and its lines, without terminators and
// with dot-stuffing undone.
struct NntpArticle {
  std::int64_t number = 0;
  StringList lines;
};

class TNNTPMod2 {
 public:
  // `events` must outlive the session.
  TNNTPMod2(NewsServer server, SocksSettings proxy, NntpSessionOptions options, NntpSessionEvents* events);
  ~TNNTPMod2();
  TNNTPMod2(const TNNTPMod2&) = delete;
  TNNTPMod2& operator=(const TNNTPMod2&) = delete;

  // Logs "Connecting to " and the host, then opens the conversation: TCP
  // (through the proxy when one is set), implicit TLS, the greeting, MODE
  // READER and STARTTLS unless TLS is implicit. A STARTTLS the server does
  // not know or refuses goes on in plain text only when the account's TLS
  // mode is "none"; before TLS is up no password is sent unless it is.
  // CAPABILITIES is sent last, its reply read before the next command's, so
  // it costs no round trip (LIST EXTENSIONS follows when the list is needed
  // and CAPABILITIES was refused). Every TLS connection logs the server's
  // certificate and checks it by the account's rule, asking through the
  // events where the rule says so. Failures are logged (and reported where
  // they must be); true when connected.
  bool Connect();

  // "GROUP newsgroup", logging in when the server asks. On success logs
  // "Newsgroup: name low high" and fills `*info`; failures are logged and
  // reported, and the result is false.
  bool SelectGroup(const std::string& newsgroup, GroupInfo* info);

  // Lists the Subject header of every article from `first` on (HDR when the
  // server offers it, else XHDR), handing each listing line to `each`. A
  // range past the last article (423) is an empty listing. Nothing is
  // logged but the status line.
  NntpResult ListSubjects(std::int64_t first, const std::function<void(const std::string& line)>& each);

  // Sends "ARTICLE number" without waiting for the reply, so several
  // requests can be in flight; ReadArticle takes their replies strictly in
  // the order they were requested.
  NntpResult RequestArticle(std::int64_t number);
  // The reply to the oldest outstanding request. kReply with the code for
  // 423, 430 and the like; kTooLarge for an article beyond the limits,
  // which is read to its end and dropped (with a log line) so the next reply
  // is in step. `article->number` is the requested number in every case.
  NntpResult ReadArticle(NntpArticle* article);
  std::size_t articles_pending() const { return pending_.size(); }
  // Sends QUIT behind the last request, so its reply follows the last
  // article's instead of costing a round trip of its own; Disconnect then
  // only reads it.
  NntpResult SendQuitAhead();

  // Leaves: "QUIT" (skipped when replies are still outstanding or after a
  // cancel), then closes. Failures are logged, never reported.
  void Disconnect();

  // From any thread: sets the cancel flag and interrupts a blocked connect
  // or read at once. Errors after a cancel are silent.
  void Cancel();
  bool canceled() const { return canceled_.load(); }
  // On the session's own thread: whether the user canceled, logging "User
  // canceled operation!" the first time it is seen. The line is written by
  // the thread that owns the pass log, so it never lands after the pass's
  // last report.
  bool NoteCanceled();

  // Appends to the pass log and tells the user: as a status-pane line, and
  // as the status-bar text when it begins with "Connect" (else the status
  // bar is cleared).
  void LogLine(const std::string& text);
  void SetStatus(const std::string& text);

  // Whether status lines received from the server go into the pass log.
  void set_log_replies(bool on) { log_replies_ = on; }

  bool connected() const { return stream_.is_open(); }
  bool tls_active() const { return stream_.tls_active(); }
  // Known once the reply to CAPABILITIES was read, with the reply to the
  // command after Connect.
  bool offers_hdr() const { return has_hdr_; }
  // Set by a failure that was reported to the user.
  bool error_flag() const { return error_flag_; }
  void clear_error_flag() { error_flag_ = false; }
  // The last connect or read failure was a time-out.
  bool timed_out() const { return timed_out_; }

  PassLog& pass_log() { return log_; }
  const PassLog& pass_log() const { return log_; }

 private:
  struct Line {
    std::string text;
    bool truncated = false;
  };
  // Starts the clock and the byte count of the reply the client now waits for.
  void BeginReply();
  // Lets the reply begun last bring up to `limit` bytes.
  void ExtendReply(std::size_t limit) { reply_limit_ = limit; }
  // The next line of the current reply; fails on a network error, a reply
  // that comes too slowly, or one that brings more than its limit.
  NntpResult ReadLine(Line* line);
  // Reads and parses a status line, logging it when replies are logged.
  NntpResult ReadStatus(NntpReply* reply);
  NntpResult Send(const std::string& command);
  // Sends a command and reads its status; on 480 or 450 logs in once with
  // AUTHINFO USER/PASS and repeats the command once.
  NntpResult Command(const std::string& command, NntpReply* reply);
  NntpResult Authenticate(NntpReply* reply);
  // Reads a multi-line block to its terminator, handing each line on.
  NntpResult ReadBlock(const std::function<void(const Line&)>& each);
  // CAPABILITIES (LIST EXTENSIONS when that fails), waiting for the answer.
  NntpResult ReadCapabilities();
  NntpResult ReadExtensions();
  // The list of capabilities that follows a 101 or 202 reply.
  NntpResult ReadCapabilityBlock();
  // CAPABILITIES without waiting; the reply is read before the next one.
  NntpResult SendCapabilitiesAhead();
  NntpResult ReadCapabilitiesSentAhead();
  // STARTTLS as the account's TLS mode asks, then CAPABILITIES sent ahead.
  NntpResult SecureConnection();
  NntpResult StartTls();
  // Logs the certificate and applies the account's rule to it.
  NntpResult CheckCertificate();
  NntpResult OpenTransport();
  NntpResult Failed(const NetStatus& status);
  NntpResult Fail(NntpErrorKind kind, const std::string& message);
  void AddLog(const std::string& line);
  void ReportError();

  NewsServer server_;
  SocksSettings proxy_;
  NntpSessionOptions options_;
  NntpSessionEvents* events_;
  NetStream stream_;
  LineSplitter splitter_;
  PassLog log_;
  std::deque<std::int64_t> pending_;
  // The reply being read: when the client began to wait for it, the bytes
  // received since, and the most it may bring.
  std::chrono::steady_clock::time_point reply_started_;
  std::size_t reply_bytes_ = 0;
  std::size_t reply_limit_ = 0;
  bool sent_mode_reader_ = false;  // the reply read next answers MODE READER
  std::atomic<bool> canceled_{false};
  bool cancel_logged_ = false;  // the session's own thread only
  bool log_replies_ = true;
  bool has_hdr_ = false;
  // What is known of the server's capabilities: nothing yet (or a login was
  // wanted first), a CAPABILITIES whose reply is still to be read, a
  // refused CAPABILITIES (LIST EXTENSIONS is left), or the list.
  enum class Capabilities { kUnknown, kSentAhead, kRefused, kKnown };
  Capabilities capabilities_ = Capabilities::kUnknown;
  bool quit_sent_ = false;  // QUIT went out behind the last request
  bool error_flag_ = false;
  bool timed_out_ = false;
};

}  // namespace fhr
