/*
 * Runs one client session with a news server over a stream that may pass through a SOCKS proxy and
 * may carry TLS. Connect opens the transport, reads the greeting, sends MODE READER, then STARTTLS
 * (or starts TLS on connecting) with a certificate check against the account's pin. Last it sends
 * CAPABILITIES without waiting; that reply is read in front of the next command's status. Each
 * reply is read through the shared LineSplitter under a byte budget and a deadline that grows with
 * bytes received. Articles requested with RequestArticle are read back in the same order by
 * ReadArticle through the pending_ queue.
 */
#include "nntp/nntp_session.h"

#include <algorithm>
#include <limits>

#include "core/text_helpers.h"
#include "nntp/certificate_trust.h"

namespace fhr {

namespace {

std::string ReplyText(int code, const std::string& text) { return std::to_string(code) + " " + text; }

// How much one read takes from the connection.
constexpr std::size_t kReadChunk = 16384;

}  // namespace

NntpSessionOptions SessionOptionsFromSettings(const Settings& settings) {
  NntpSessionOptions options;
  // The setting is read as whole seconds; zero leaves reply deadlines unset, since BeginReply and
  // ReadLine only set them for a positive timeout.
  options.timeout = std::chrono::seconds(settings.Int("nntptimeout"));
  options.cipher_list = settings.Read(kCipherSuitesSection, "nntp", kDefaultNntpCipherList);
  return options;
}

TNNTPMod2::TNNTPMod2(NewsServer server, SocksSettings proxy, NntpSessionOptions options,
                     NntpSessionEvents* events)
    : server_(std::move(server)),
      proxy_(std::move(proxy)),
      options_(std::move(options)),
      events_(events),
      splitter_(options_.max_line) {
  // This per-wait timeout also bounds connecting and the SOCKS exchange, where OpenTransport
  // removes the reply deadline.
  stream_.set_timeout(options_.timeout);
}

TNNTPMod2::~TNNTPMod2() {
  stream_.Close();
  WipeText(server_.password);
  WipeText(proxy_.password);
}

// ---- logging ---------------------------------------------------------------

void TNNTPMod2::AddLog(const std::string& line) { log_.Add(line); }

void TNNTPMod2::LogLine(const std::string& text) {
  // Lines may quote the server: the status pane gets them as bounded as the log.
  const std::string line = BoundedLogLine(text);
  log_.Add(line);
  events_->OnLogLine(line);
  // Only lines starting with "Connect" stay in the status pane; every other logged line clears it
  // with empty text.
  events_->OnStatusText(line.starts_with("Connect") ? line : std::string());
}

void TNNTPMod2::SetStatus(const std::string& text) { events_->OnStatusText(text); }

void TNNTPMod2::ReportError() {
  error_flag_ = true;
  events_->OnErrorReport(log_.Text());
}

void TNNTPMod2::Cancel() {
  // The exchange lets only the first call touch the stream; later calls return at once.
  if (canceled_.exchange(true)) return;
  stream_.Cancel();
}

bool TNNTPMod2::NoteCanceled() {
  if (!canceled_.load()) return false;
  // The cancel is logged once, however many steps notice it afterwards.
  if (!cancel_logged_) {
    cancel_logged_ = true;
    LogLine("User canceled operation!");
  }
  return true;
}

// ---- reading and writing ---------------------------------------------------

NntpResult TNNTPMod2::Fail(NntpErrorKind kind, const std::string& message) {
  // Only network, protocol and cancel failures close the stream and forget the requested articles,
  // whose replies could no longer be read in step; other kinds leave the connection open.
  if (kind == NntpErrorKind::kNetwork || kind == NntpErrorKind::kProtocol || kind == NntpErrorKind::kCanceled) {
    stream_.Close();
    pending_.clear();
  }
  return {kind, 0, message};
}

NntpResult TNNTPMod2::Failed(const NetStatus& status) {
  // A noted cancel wins over whatever the stream reports, so a read broken by Cancel is reported
  // as canceled, not as a network fault.
  if (NoteCanceled() || status.error == NetError::kCanceled) {
    return Fail(NntpErrorKind::kCanceled, "Operation canceled");
  }
  // timed_out_ is set or cleared on each network failure, and Connect clears it before a new
  // attempt.
  timed_out_ = status.error == NetError::kTimeout;
  return Fail(NntpErrorKind::kNetwork, status.message);
}

void TNNTPMod2::BeginReply() {
  reply_started_ = std::chrono::steady_clock::now();
  reply_bytes_ = 0;
  // A status line, and what one read may bring beyond it.
  reply_limit_ = options_.max_line + kReadChunk;
  // The deadline starts one timeout from now; ReadLine moves it later as bytes arrive.
  if (options_.timeout.count() > 0) stream_.set_read_deadline(reply_started_ + options_.timeout);
}

NntpResult TNNTPMod2::ReadLine(Line* line) {
  // Counts bytes read during this one call, so it bounds a single line rather than the whole
  // reply.
  std::size_t line_bytes = 0;
  for (;;) {
    if (auto next = splitter_.Next()) {
      line->text = std::move(next->text);
      line->truncated = next->truncated;
      return {};
    }
    // Checked only when no whole line is buffered. reply_bytes_ is held to reply_limit_ for the
    // whole reply, and line_bytes to max_reply for the current line; the message quotes the
    // smaller limit.
    if (reply_bytes_ > reply_limit_ || line_bytes > options_.max_reply) {
      return Fail(NntpErrorKind::kProtocol, "The server sent more than " +
                                                std::to_string(std::min(reply_limit_, options_.max_reply)) +
                                                " bytes without ending its " +
                                                (line_bytes > options_.max_reply ? "line" : "reply"));
    }
    char buffer[kReadChunk];
    std::size_t got = 0;
    NetStatus status = stream_.ReadSome(buffer, sizeof buffer, &got);
    // A timeout after some bytes arrived means the server was slow rather than silent, so the
    // message states the bytes, the seconds taken and the rate they fell below.
    if (status.error == NetError::kTimeout && reply_bytes_ > 0) {
      const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() -
                                                                            reply_started_);
      status.message = "The server's reply came too slowly: " + std::to_string(reply_bytes_) + " bytes in " +
                       std::to_string(seconds.count()) + " s, less than " + std::to_string(kMinReplyRate) +
                       " bytes a second";
    }
    if (!status.ok()) return Failed(status);
    splitter_.Append(std::string_view(buffer, got));
    reply_bytes_ += got;
    line_bytes += got;
    if (options_.timeout.count() > 0) {
      // Each byte received buys 1/kMinReplyRate of a second.
      const auto earned = std::chrono::microseconds(
          static_cast<std::int64_t>(std::min<std::size_t>(reply_bytes_, std::size_t{1} << 40) * 1000000 /
                                    kMinReplyRate));
      // The deadline always counts from the reply's start, not the last read, so a trickle of
      // bytes keeps the connection only while it keeps pace with kMinReplyRate.
      stream_.set_read_deadline(reply_started_ + options_.timeout + earned);
    }
  }
}

NntpResult TNNTPMod2::ReadStatus(NntpReply* reply) {
  // A reply still owed to CAPABILITIES sent ahead comes before this one.
  NntpResult ahead = ReadCapabilitiesSentAhead();
  if (!ahead.ok()) return ahead;
  Line line;
  BeginReply();
  NntpResult read = ReadLine(&line);
  if (!read.ok()) return read;
  auto parsed = ParseStatusLine(line.text);
  if (!parsed) {
    // At most 80 characters of the bad line are quoted.
    return Fail(NntpErrorKind::kProtocol,
                "The server sent no valid reply: \"" + line.text.substr(0, 80) + "\"");
  }
  *reply = std::move(*parsed);
  // The answer to MODE READER repeats the greeting.
  bool repeat_of_greeting = reply->code == 200 && sent_mode_reader_;
  // Replies below 200 are not logged, and only while log_replies_ is set.
  if (log_replies_ && reply->code >= 200 && !repeat_of_greeting) AddLog(line.text);
  return {};
}

NntpResult TNNTPMod2::Send(const std::string& command) {
  // A CR, LF or NUL inside a field (a user id, a group name) would end the
  // command early and smuggle in another; such a command is not sent.
  if (command.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
    // This refusal does not go through Fail, so the stream stays open and nothing was written.
    return {NntpErrorKind::kProtocol, 0, "A command argument holds a line break or NUL byte; not sent"};
  }
  // Only the latest command counts, so a 200 is taken as the repeated greeting just after MODE
  // READER.
  sent_mode_reader_ = command == "MODE READER";
  std::string line = command + "\r\n";
  NetStatus status = stream_.WriteAll(line);
  WipeText(line);  // it may hold the password
  return status.ok() ? NntpResult{} : Failed(status);
}

NntpResult TNNTPMod2::Authenticate(NntpReply* reply) {
  NntpResult result = Send("AUTHINFO USER " + server_.user);
  if (result.ok()) result = ReadStatus(reply);
  // Any answer to USER other than 381 ends the exchange with that reply: 281 means no password was
  // needed, and other codes are refusals.
  if (!result.ok() || reply->code != 381) return result;
  std::string command = "AUTHINFO PASS " + server_.password;
  result = Send(command);
  // The command held the password in clear, so it is wiped as soon as it has been sent.
  WipeText(command);
  if (result.ok()) result = ReadStatus(reply);
  return result;
}

NntpResult TNNTPMod2::Command(const std::string& command, NntpReply* reply) {
  NntpResult result = Send(command);
  if (result.ok()) result = ReadStatus(reply);
  if (!result.ok()) return result;
  // Before TLS is up the password would go in clear: only an account that
  // asked for no TLS sends it then.
  const bool may_log_in = stream_.tls_active() || server_.tls_none;
  // 480 and 450 ask for a login. Without a user name, or without TLS on an account that requires
  // it, the refusal goes back to the caller as the reply.
  if ((reply->code == 480 || reply->code == 450) && !server_.user.empty() && may_log_in) {
    // Once per command: a refused login is the answer, never a loop.
    result = Authenticate(reply);
    // If the login fails, the caller sees the login's reply, such as a refusal of the password,
    // not the first 480.
    if (!result.ok() || reply->code != 281) return result;
    // After 281 the command is sent once more, and its reply replaces the login's.
    result = Send(command);
    if (result.ok()) result = ReadStatus(reply);
  }
  return result;
}

NntpResult TNNTPMod2::ReadBlock(const std::function<void(const Line&)>& each) {
  for (;;) {
    Line line;
    NntpResult read = ReadLine(&line);
    if (!read.ok()) return read;
    // The terminator itself is never passed to each, and a truncated line is never taken for it.
    if (!line.truncated && IsBlockTerminator(line.text)) return {};
    each(line);
  }
}

// ---- connecting ------------------------------------------------------------

NntpResult TNNTPMod2::ReadCapabilityBlock() {
  ExtendReply(options_.max_reply);
  return ReadBlock([this](const Line& line) {
    // Only the first blank-separated word of each unstuffed line is compared, after uppering, so
    // "hdr" and "HDR x" both set has_hdr_.
    if (AsciiUppered(FieldOf(0, std::string(UnstuffDataLine(line.text)), ' ', "")) == "HDR") has_hdr_ = true;
  });
}

NntpResult TNNTPMod2::ReadCapabilities() {
  // Cleared first so that a value from an earlier listing or connection cannot survive a refused
  // CAPABILITIES.
  has_hdr_ = false;
  NntpReply reply;
  NntpResult result = Command("CAPABILITIES", &reply);
  if (!result.ok()) return result;
  capabilities_ = Capabilities::kKnown;
  // Any reply other than 101 falls back to LIST EXTENSIONS, which marks the capabilities as known
  // whatever its answer.
  if (reply.code == 101) return ReadCapabilityBlock();
  return ReadExtensions();
}

NntpResult TNNTPMod2::ReadExtensions() {
  capabilities_ = Capabilities::kKnown;
  NntpReply reply;
  NntpResult result = Command("LIST EXTENSIONS", &reply);
  if (!result.ok()) return result;
  if (reply.code == 202) return ReadCapabilityBlock();
  return {};  // neither: a server without extensions
}

NntpResult TNNTPMod2::SendCapabilitiesAhead() {
  has_hdr_ = false;
  NntpResult result = Send("CAPABILITIES");
  // Only a successful send marks the reply as owed; the next ReadStatus then reads it first.
  if (result.ok()) capabilities_ = Capabilities::kSentAhead;
  return result;
}

NntpResult TNNTPMod2::ReadCapabilitiesSentAhead() {
  if (capabilities_ != Capabilities::kSentAhead) return {};
  // Set to kRefused before reading. The nested ReadStatus then skips this step, and a reply other
  // than 101 leaves it kRefused, so ListSubjects later tries LIST EXTENSIONS.
  capabilities_ = Capabilities::kRefused;
  NntpReply reply;
  NntpResult result = ReadStatus(&reply);
  if (!result.ok()) return result;
  if (reply.code == 101) {
    capabilities_ = Capabilities::kKnown;
    return ReadCapabilityBlock();
  }
  // Any other block would put every later reply out of step.
  if (OpensDataBlock(reply.code)) {
    return Fail(NntpErrorKind::kProtocol, "The server answered CAPABILITIES with " + std::to_string(reply.code));
  }
  // A server that wants a login first is asked again when the list is needed.
  if (reply.code == 480 || reply.code == 450) capabilities_ = Capabilities::kUnknown;
  return {};
}

NntpResult TNNTPMod2::SecureConnection() {
  // STARTTLS is asked for straight away rather than looked for in the
  // capabilities first: what the server listed before TLS would be
  // discarded once it is up anyway (RFC 4642), and the listing would cost a
  // round trip.
  if (!server_.implicit_tls) {
    NntpReply reply;
    NntpResult result = Command("STARTTLS", &reply);
    if (!result.ok()) return result;
    // 382 is the go-ahead to start the TLS handshake on this connection.
    if (reply.code == 382) {
      result = StartTls();
      if (!result.ok()) return result;
    } else if (server_.tls_none) {
      // Plain text is allowed: a server that does not know STARTTLS (500)
      // or does not offer it (502) goes on quietly, any other refusal is
      // noted.
      if (reply.code != 500 && reply.code != 502) {
        LogLine("STARTTLS refused (" + ReplyText(reply.code, reply.text) + "); going on without TLS");
      }
    } else if (reply.code == 580) {
      // Offered, but TLS could not start.
      return {NntpErrorKind::kReply, reply.code, reply.text};
    } else {
      // kInsecure does not close the stream here; Connect closes it after any failure.
      return Fail(NntpErrorKind::kInsecure,
                  "The server does not offer STARTTLS, which this account requires (TLS/SSL \"SSL\"); nothing was "
                  "sent. Choose \"TLS\" if the server takes TLS from the start, or \"none\" to allow plain text");
    }
  }
  // The capabilities are asked for now, their reply read with the next
  // command's: no round trip of their own.
  return SendCapabilitiesAhead();
}

NntpResult TNNTPMod2::StartTls() {
  NetStatus status = stream_.StartTls(options_.cipher_list, server_.host);
  // Failure goes through Failed, so a cancel during the handshake reads as canceled and the stream
  // is closed.
  if (!status.ok()) return Failed(status);
  AddLog("TLS started (" + stream_.tls_version() + ")");
  return CheckCertificate();
}

NntpResult TNNTPMod2::CheckCertificate() {
  const ServerCertificate certificate = stream_.certificate();
  LogLine(CertificateLogLine(certificate));
  // The verdict compares the account's stored certificate settings with the certificate the server
  // presented.
  CertificateVerdict verdict = JudgeCertificate(server_.certificate, certificate);
  // With tls "none" the account accepts plain text, and an attacker could
  // simply hide STARTTLS: an unknown certificate on that opportunistic TLS
  // is offered for pinning but not refused (a changed pin still is).
  if (verdict == CertificateVerdict::kFirstUse && server_.tls_none) verdict = CertificateVerdict::kOfferPin;
  if (verdict == CertificateVerdict::kTrusted) return {};
  if (verdict == CertificateVerdict::kUntrusted) {
    return Fail(NntpErrorKind::kInsecure, UntrustedRefusal(server_.host, certificate));
  }
  const bool changed = verdict == CertificateVerdict::kChanged;
  const std::string text = changed ? ChangedCertificateWarning(server_.host, server_.certificate.pin, certificate)
                                   : FirstUseQuestion(server_.host, certificate);
  // A cancel that arrived while the question was open wins over the user's answer.
  const CertificateAnswer answer = events_->AskAboutCertificate({changed, text});
  if (NoteCanceled()) return Fail(NntpErrorKind::kCanceled, "Operation canceled");
  if (answer == CertificateAnswer::kYes) {
    // The pin is stored in this session's copy of the account and passed on through
    // OnCertificatePinned.
    server_.certificate.pin = certificate.fingerprint;
    events_->OnCertificatePinned(certificate.fingerprint);
    LogLine("Certificate pinned for this account: SHA-256 " + certificate.fingerprint);
    return {};
  }
  // Declining an offered pin is not a refusal: the session goes on unpinned, and the command to
  // pin later is logged.
  if (verdict == CertificateVerdict::kOfferPin) {
    LogLine("This account does not check the server's certificate yet; pin it with: fhr-cli account set " +
            server_.account + " --pin " + certificate.fingerprint);
    return {};
  }
  if (changed) return Fail(NntpErrorKind::kInsecure, ChangedRefusal(server_.account, certificate));
  // For a first-use certificate, the refusal text differs when the user answered no rather than
  // giving another answer.
  return Fail(NntpErrorKind::kInsecure, UnconfirmedRefusal(server_.account, certificate,
                                                            answer == CertificateAnswer::kNo));
}

NntpResult TNNTPMod2::OpenTransport() {
  // A fresh splitter drops bytes left from an earlier connection; together with the resets below,
  // a reconnect starts in step.
  splitter_ = LineSplitter(options_.max_line);
  pending_.clear();
  capabilities_ = Capabilities::kUnknown;
  quit_sent_ = false;
  // Connecting and SOCKS are bound by the time-out of each wait alone.
  stream_.set_read_deadline(std::chrono::steady_clock::time_point::max());
  NetStatus status;
  if (proxy_.version == SocksVersion::kNone) {
    status = stream_.Connect(server_.host, server_.port);
    if (!status.ok()) return Failed(status);
    AddLog("Connected to " + server_.host + ":" + std::to_string(server_.port));
  } else {
    status = stream_.Connect(proxy_.host, proxy_.port);
    if (!status.ok()) {
      status.message = "Cannot reach the " + SocksVersionName(proxy_.version) + " proxy " + proxy_.host + ":" +
                       std::to_string(proxy_.port) + ": " + status.message;
      return Failed(status);
    }
    // The handshake uses a copy of the proxy settings built with the account's tor_user and
    // tor_password; its password is wiped as soon as SocksConnect returns.
    SocksSettings proxy = IsolatedForAccount(proxy_, server_.tor_user, server_.tor_password);
    status = SocksConnect(stream_, proxy, server_.host, server_.port);
    WipeText(proxy.password);
    if (!status.ok()) return Failed(status);
    AddLog("Connected to " + server_.host + ":" + std::to_string(server_.port) + " through " +
           SocksVersionName(proxy_.version) + " proxy " + proxy_.host + ":" + std::to_string(proxy_.port));
  }
  // With implicit TLS the handshake comes before the greeting is read.
  if (server_.implicit_tls) return StartTls();
  return {};
}

bool TNNTPMod2::Connect() {
  LogLine("Connecting to " + server_.host);
  timed_out_ = false;
  NntpResult result = OpenTransport();
  NntpReply greeting;
  if (result.ok()) result = ReadStatus(&greeting);
  // A 502 greeting means the server turns the client away. It ends the attempt with its own
  // message and is reported as an error unless the user canceled.
  if (result.ok() && greeting.code == 502) {
    stream_.Close();
    if (!NoteCanceled()) {
      LogLine("Connection refused! \nTry again later.");
      ReportError();
    }
    return false;
  }
  // Only 200 and 201 are accepted as greetings; any other code becomes a reply error.
  if (result.ok() && greeting.code != 200 && greeting.code != 201) {
    result = {NntpErrorKind::kReply, greeting.code, greeting.text};
  }
  // A server that does not know MODE READER is a reader already, and one
  // that lists no capabilities simply offers none: their refusals are no error.
  NntpReply mode;
  // The code of the MODE READER reply is not checked, so any reply, a refusal included, lets the
  // connection go on.
  if (result.ok()) result = Command("MODE READER", &mode);
  if (result.ok()) result = SecureConnection();
  if (result.ok()) return true;

  // This point is reached only on failure, of whatever kind, so the stream is closed before
  // logging.
  stream_.Close();
  if (NoteCanceled()) return false;
  switch (result.kind) {
    case NntpErrorKind::kReply:
      LogLine("Connection failed! ReplyError: " + ReplyText(result.code, result.message));
      break;
    case NntpErrorKind::kNetwork:
      LogLine("Connection failed! IdError: " + result.message);
      // A refused connection is reported as an error only when the options ask for it. It is found
      // by the words "connection refused" in the message, in any case.
      if (options_.refused_connection_is_error &&
          AsciiLowered(result.message).find("connection refused") != std::string::npos) {
        ReportError();
      }
      break;
    case NntpErrorKind::kInsecure:
      LogLine("Connection failed! Error: " + result.message);
      ReportError();
      break;
    default:
      LogLine("Connection failed! Error: " + result.message);
      break;
  }
  return false;
}

bool TNNTPMod2::SelectGroup(const std::string& newsgroup, GroupInfo* info) {
  NntpReply reply;
  NntpResult result = Command("GROUP " + newsgroup, &reply);
  // Only 211 is success; any other code is logged and reported as a reply error below.
  if (result.ok() && reply.code != 211) result = {NntpErrorKind::kReply, reply.code, reply.text};
  if (result.ok()) {
    auto parsed = ParseGroupReply(reply.text);
    // UnwalkableGroupRange is called only for a reply that parsed.
    const auto unwalkable = parsed ? UnwalkableGroupRange(*parsed) : std::nullopt;
    if (parsed && !unwalkable) {
      *info = *parsed;
      LogLine("Newsgroup: " + newsgroup + " " + std::to_string(info->low) + " " + std::to_string(info->high));
      return true;
    }
    // Both kinds of bad reply are protocol failures, so the stream is closed.
    result = Fail(NntpErrorKind::kProtocol,
                  parsed ? "The server's GROUP reply cannot be walked: " + *unwalkable
                         : "The server's GROUP reply holds no article numbers: \"" + reply.text.substr(0, 80) + "\"");
  }
  if (NoteCanceled()) return false;
  const std::string prefix = "SelectNewsgroup " + newsgroup;
  switch (result.kind) {
    case NntpErrorKind::kReply:
      LogLine(prefix + " ReplyError: " + ReplyText(result.code, result.message));
      break;
    case NntpErrorKind::kNetwork:
      LogLine(prefix + " IdError: " + result.message);
      break;
    default:
      LogLine(prefix + " Error: " + result.message);
      break;
  }
  // Unlike a failed connect, every failure of GROUP is reported as an error unless the user
  // canceled.
  ReportError();
  return false;
}

// ---- the work of the passes ------------------------------------------------

NntpResult TNNTPMod2::ListSubjects(std::int64_t first, const std::function<void(const std::string& line)>& each) {
  if (!stream_.is_open()) return {NntpErrorKind::kNetwork, 0, "Not connected"};
  // Whether HDR is offered must be known before the command is chosen.
  NntpResult result = ReadCapabilitiesSentAhead();
  // Whether HDR is known is settled first: a reply owed from ahead is read, then a new listing is
  // asked for if login kept it unknown, then LIST EXTENSIONS is tried if CAPABILITIES was refused.
  if (result.ok() && capabilities_ == Capabilities::kUnknown) result = ReadCapabilities();
  if (result.ok() && capabilities_ == Capabilities::kRefused) result = ReadExtensions();
  if (!result.ok()) return result;
  NntpReply reply;
  // With first 1500 this sends "HDR subject 1500-", or "XHDR subject 1500-" when HDR was not
  // listed, asking for every article from 1500 on.
  result = Command(std::string(has_hdr_ ? "HDR" : "XHDR") + " subject " + std::to_string(first) + "-",
                              &reply);
  if (!result.ok()) return result;
  // 423 is treated as an empty listing, not as an error.
  if (reply.code == 423) return {};  // no articles in that range
  if (reply.code != 221 && reply.code != 225) return {NntpErrorKind::kReply, reply.code, reply.text};
  // A listing grows with the group: no bound on the whole, only on each line.
  ExtendReply(std::numeric_limits<std::size_t>::max());
  return ReadBlock([&each](const Line& line) {
    // A line cut at the limit would be tested as a different subject.
    if (!line.truncated) each(std::string(UnstuffDataLine(line.text)));
  });
}

NntpResult TNNTPMod2::RequestArticle(std::int64_t number) {
  if (!stream_.is_open()) return {NntpErrorKind::kNetwork, 0, "Not connected"};
  NntpResult result = Send("ARTICLE " + std::to_string(number));
  // The number is queued only after a successful send. Several requests may be outstanding, and
  // ReadArticle matches their replies in this order.
  if (result.ok()) pending_.push_back(number);
  return result;
}

NntpResult TNNTPMod2::SendQuitAhead() {
  if (!stream_.is_open()) return {NntpErrorKind::kNetwork, 0, "Not connected"};
  // QUIT is sent at most once, and Disconnect then only reads its reply.
  if (quit_sent_) return {};
  NntpResult result = Send("QUIT");
  if (result.ok()) quit_sent_ = true;
  return result;
}

NntpResult TNNTPMod2::ReadArticle(NntpArticle* article) {
  article->lines.Clear();
  // Clearing first means a failed read leaves no lines from an earlier article.
  if (pending_.empty()) return {NntpErrorKind::kProtocol, 0, "No article was requested"};
  article->number = pending_.front();
  // The number is taken off the queue before its reply is read, so a failed reply still uses up
  // its place.
  pending_.pop_front();
  NntpReply reply;
  NntpResult result = ReadStatus(&reply);
  if (!result.ok()) return result;
  if (reply.code != 220) {
    // A non-220 code that opens a block would leave unread lines in the stream, so the connection
    // is closed. Other codes are plain replies, and the next pending article can still be read.
    if (OpensDataBlock(reply.code)) {
      return Fail(NntpErrorKind::kProtocol, "The server answered ARTICLE with " + std::to_string(reply.code));
    }
    return {NntpErrorKind::kReply, reply.code, reply.text};
  }
  auto number = ParseArticleNumber(reply.text);
  // A reply without a number is accepted; only a different number is refused.
  if (number && *number != article->number) {
    return Fail(NntpErrorKind::kProtocol, "The server sent article " + std::to_string(*number) +
                                              " when article " + std::to_string(article->number) +
                                              " was asked for");
  }
  DataBlock block(options_.max_article);
  ExtendReply(options_.max_reply);
  // Every line up to the terminator is read, even after the block stops keeping them, so the next
  // pending reply stays in step.
  result = ReadBlock([&block](const Line& line) { block.Add({line.text, line.truncated}); });
  if (!result.ok()) return result;
  if (block.oversized()) {
    std::string message = "Article " + std::to_string(article->number) + " skipped: larger than " +
                          std::to_string(options_.max_article) + " bytes or with a line longer than " +
                          std::to_string(options_.max_line) + " bytes";
    LogLine(message);
    // kTooLarge leaves the stream open, so later requested articles can still be read.
    return {NntpErrorKind::kTooLarge, 0, message};
  }
  for (std::string& line : block.TakeLines()) article->lines.Add(std::move(line));
  return {};
}

void TNNTPMod2::Disconnect() {
  if (!stream_.is_open()) return;
  // QUIT's reply is read only when no article replies are outstanding and nothing was canceled;
  // otherwise the connection is simply closed.
  if (pending_.empty() && !NoteCanceled()) {
    NntpReply reply;
    NntpResult result = quit_sent_ ? NntpResult{} : Send("QUIT");
    if (result.ok()) result = ReadStatus(&reply);
    if (result.ok() && reply.code != 205) result = {NntpErrorKind::kReply, reply.code, reply.text};
    if (!NoteCanceled()) {
      // A reply error whose text mentions "disconnected" is not logged, whatever its code.
      if (result.kind == NntpErrorKind::kReply &&
          AsciiLowered(result.message).find("disconnected") == std::string::npos) {
        LogLine("Error disconnecting! ReplyError: " + ReplyText(result.code, result.message));
      } else if (result.kind == NntpErrorKind::kNetwork) {
        LogLine("Error disconnecting! IdError: " + result.message);
      } else if (!result.ok() && result.kind != NntpErrorKind::kReply) {
        LogLine("Error disconnecting. Error: " + result.message);
      }
    }
  }
  stream_.Close();
  pending_.clear();
  AddLog("Disconnected.");
}

}  // namespace fhr
