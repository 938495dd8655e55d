#include "retrieval/nntp_thread.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <limits>

#include "core/text_helpers.h"
#include "articles/msgmans.h"
#include "retrieval/save_schedule.h"
#include "subjects/subject_matcher.h"

namespace fhr {

namespace {

std::string LocalMinute() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

// The size of an article as the server sent it, near enough: its lines and
// their line ends.
std::size_t ArticleBytes(const StringList& lines) {
  std::size_t bytes = 0;
  for (const std::string& line : lines) bytes += line.size() + 2;
  return bytes;
}

std::string Counted(int count, const std::string& noun) {
  return std::to_string(count) + " " + noun + (count > 1 ? "s" : "");
}

// A refused connection is an error the user must see only when mail was to
// be fetched; the other passes just log it.
NntpSessionOptions SessionOptionsFor(const RetrievalJob& job) {
  NntpSessionOptions options = job.session;
  options.refused_connection_is_error = job.mode == RetrievalMode::kGet;
  return options;
}

}  // namespace

TNNTPThread::TNNTPThread(RetrievalJob job, WorkerQueue* queue)
    : job_(std::move(job)),
      queue_(queue),
      session_(std::make_unique<TNNTPMod2>(NewsServerFromAccount(job_.account), job_.proxy.value_or(SocksSettings{}),
                                           SessionOptionsFor(job_), static_cast<NntpSessionEvents*>(this))),
      progress_(job_.progress_interval, [this](const Progress& progress) {
        Post(worker::Progress{progress.percent, progress.text});
      }) {}

TNNTPThread::~TNNTPThread() {
  if (thread_.joinable()) {
    if (!ended_.load()) Cancel();
    thread_.join();
  }
  session_.reset();
  for (std::string& line : job_.subject_lines) WipeText(line);
  for (std::string& field : job_.account) WipeText(field);
  if (job_.proxy) WipeText(job_.proxy->password);
}

void TNNTPThread::Start() {
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
}

void TNNTPThread::Cancel() {
  // The session's flag first: whenever the worker sees its own, the
  // session's is set too, and the worker logs the cancel (Canceled()).
  session_->Cancel();
  canceled_.store(true);
  // A worker waiting on a full queue goes on to its last messages at once.
  queue_->LiftBound();
  std::lock_guard<std::mutex> lock(request_mutex_);
  if (pending_request_) pending_request_->Abandon();
}

// ---- messages --------------------------------------------------------------

bool TNNTPThread::Canceled() {
  // The session's flag is set first and ends a blocked read at once: a pass
  // woken by it must count as canceled even before Cancel() sets ours.
  if (!canceled_.load() && !session_->canceled()) return false;
  session_->NoteCanceled();
  return true;
}

void TNNTPThread::Post(WorkerMessage message) { queue_->Post(std::move(message)); }

template <typename Request>
std::optional<long long> TNNTPThread::Ask(Request request) {
  auto channel = std::make_shared<ReplyChannel>();
  request.reply = channel;
  {
    std::lock_guard<std::mutex> lock(request_mutex_);
    if (Canceled()) return std::nullopt;
    pending_request_ = channel;
  }
  Post(std::move(request));
  std::optional<long long> answer = channel->Wait();
  std::lock_guard<std::mutex> lock(request_mutex_);
  pending_request_.reset();
  return answer;
}

void TNNTPThread::ShowError(const std::string& text) {
  Ask(worker::MessageRequest{text, MsgKind::Error, kMbOk, nullptr});
}

void TNNTPThread::OnLogLine(const std::string& line) { Post(worker::StatusLine{false, line}); }

void TNNTPThread::OnStatusText(const std::string& text) { Post(worker::StatusText{text}); }

void TNNTPThread::OnErrorReport(const std::string& pass_log) {
  error_.store(true);
  Post(worker::Error{pass_log});
}

CertificateAnswer TNNTPThread::AskAboutCertificate(const CertificateQuestion& question) {
  const bool may_ask = question.changed ? job_.can_accept_changed_certificate : job_.can_confirm_certificate;
  if (!may_ask) return CertificateAnswer::kNobodyToAsk;
  std::optional<long long> answer = Ask(worker::CertificateQuestion{question.text, question.changed, nullptr});
  return answer && *answer == kMrYes ? CertificateAnswer::kYes : CertificateAnswer::kNo;
}

void TNNTPThread::OnCertificatePinned(const std::string& fingerprint) {
  Post(worker::CertificatePinned{fingerprint});
}

void TNNTPThread::ReportPassError(const std::string& line) {
  session_->LogLine(line);
  OnErrorReport(session_->pass_log().Text());
}

// ---- the pass ----------------------------------------------------------------

void TNNTPThread::Run() {
  if (!Prepare()) {
    FinishEarly();
    return;
  }
  std::int64_t start = -1;
  if (job_.mode != RetrievalMode::kCatchUp) {
    const std::string last = job_.account.Value("lastarticle");
    start = ParseArticleNumberText(last).value_or(-1);
    if (start == std::numeric_limits<std::int64_t>::max()) {
      // No article can follow it; counting on would overflow.
      ReportPassError("The last article " + last + " of account " + job_.account_name +
                      " leaves no article number to go on from");
      FinishEarly();
      return;
    }
    if (start > 0) ++start;
  }
  if (Canceled()) {
    session_->LogLine("Done");
    FinishEarly();
    return;
  }
  session_->set_log_replies(job_.mode != RetrievalMode::kCatchUp);
  progress_.Reset();

  GroupInfo group;
  bool selected = false;
  if (!Canceled() && session_->Connect()) {
    selected = session_->SelectGroup(job_.newsgroup, &group);
  }
  // A pass that did not reach its group has failed, unless it was canceled.
  if (!selected && !Canceled()) failed_ = true;
  if (selected && job_.mode != RetrievalMode::kCatchUp && !SettleStart(group, &start)) selected = false;
  switch (job_.mode) {
    case RetrievalMode::kCatchUp: CatchUp(group, selected); break;
    case RetrievalMode::kCheck: Check(selected, start); break;
    case RetrievalMode::kGet: Get(group, selected, start); break;
  }
}

bool TNNTPThread::Prepare() {
  if (job_.account.Value("key").empty()) {
    ShowError("No NNTP account defined!    ");
    return false;
  }
  if (job_.account.Value("host").empty()) {
    ShowError("No NNTP server defined!    ");
    return false;
  }
  if (!job_.proxy) {
    ShowError("The proxy, " + job_.proxy_name + ", doesn't exist!   ");
    return false;
  }
  if (Canceled()) {
    session_->LogLine("done");
    return false;
  }
  session_->pass_log().Clear();
  Post(worker::StatusLine{true, {}});
  session_->SetStatus(job_.mode == RetrievalMode::kCheck ? "Preparing..." : "preparing...");
  session_->LogLine(LocalMinute());
  session_->LogLine("Proxy: " + FieldOf(0, job_.proxy_name, ',', ""));
  session_->LogLine("Account: " + job_.account.Value("key"));
  if (Canceled()) {
    session_->LogLine("Done");
    return false;
  }
  return true;
}

bool TNNTPThread::SettleStart(const GroupInfo& group, std::int64_t* start) {
  if (*start < 0) {
    // The group holds the articles low to high. An empty group ("211 0 1 0")
    // or one of a single article offers no count to choose from: start at
    // its lowest article.
    const std::int64_t span = group.high >= group.low ? group.high - group.low : -1;
    const std::int64_t available = span < std::numeric_limits<std::int64_t>::max() ? span + 1 : span;
    if (available >= 2) {
      std::optional<long long> answer = Ask(worker::ArticleCountQuestion{available, nullptr});
      if (!answer || *answer < 0) return false;
      // The newest N articles: high - N + 1 to high.
      *start = group.high - std::clamp<std::int64_t>(*answer, 1, available) + 1;
    } else {
      *start = group.low;
    }
  }
  if (*start < group.low) *start = group.low;
  return true;
}

void TNNTPThread::FinishEarly() {
  // The front end learns the pass is over however early it ended.
  Post(worker::RunFinished{Canceled(), 0, std::nullopt, error_.load()});
  End();
}

void TNNTPThread::LogTimeout() {
  session_->LogLine("Connection closed!");
  session_->LogLine("Failed!");
  if (!job_.settings_file.empty()) {
    std::string error;
    if (!RecordTimeout(Settings(job_.settings_file), job_.data_dir, std::time(nullptr), &error)) {
      session_->LogLine("I could not record the time-out: " + error);
    }
  }
}

void TNNTPThread::Finish(bool canceled, int matches, std::optional<std::int64_t> last_article, bool save) {
  const bool failed = !canceled && (failed_ || error_.load() || session_->timed_out());
  Post(worker::RunFinished{canceled, matches, last_article, failed});
  if (save) Post(worker::SaveRequest{});
}

void TNNTPThread::CatchUp(const GroupInfo& group, bool selected) {
  std::optional<std::int64_t> last_article;
  if (selected) {
    session_->LogLine("New starting message: " + std::to_string(group.high + 1));
    last_article = group.high;
  }
  session_->Disconnect();
  if (session_->timed_out()) {
    LogTimeout();
  } else {
    // Only a pass that reached the group has caught it up.
    if (selected) session_->LogLine("Newsgroup caught up!");
    session_->LogLine("Done");
  }
  if (!error_.load()) progress_.Reset();
  Finish(Canceled(), 0, last_article, false);
  End();
}

void TNNTPThread::Check(bool selected, std::int64_t start) {
  int matches = 0;
  if (selected) {
    session_->LogLine("Starting message: " + std::to_string(start));
    session_->SetStatus("Processing subjects...");
    SubjectMatcher matcher(job_.subject_lines);
    NntpResult listed = session_->ListSubjects(start, [&](const std::string& line) {
      if (matcher.MatchSubject(FieldOf(1, line, ' ', ""))) ++matches;
    });
    // A reply or network error ends the listing quietly; anything else is
    // reported as a failure of the group.
    if (!listed.ok() && !Canceled()) failed_ = true;
    if (!listed.ok() && !Canceled() && listed.kind != NntpErrorKind::kReply &&
        listed.kind != NntpErrorKind::kNetwork && listed.kind != NntpErrorKind::kCanceled) {
      ReportPassError("SelectNewsgroup " + job_.newsgroup + " Error: " + listed.message);
    }
  }
  session_->Disconnect();
  if (start < 0) start = 1;
  if (session_->timed_out()) {
    LogTimeout();
  } else {
    session_->LogLine("Ending message: " + std::to_string(start - 1));
    session_->LogLine(matches > 0 ? Counted(matches, "waiting message") : "No mail");
  }
  Finish(Canceled(), matches, std::nullopt, false);
  if (!error_.load()) progress_.Reset();
  End();
}

void TNNTPThread::Get(const GroupInfo& group, bool selected, std::int64_t start) {
  int matches = 0;
  std::int64_t next = start;
  std::int64_t processed = 0;
  if (selected) {
    const std::int64_t total = group.high - start;
    session_->LogLine("Starting message: " + std::to_string(start));
    SubjectMatcher matcher(job_.subject_lines);
    PipelineSizer window(job_.pipeline);
    window.Start(std::chrono::steady_clock::now());
    std::int64_t requested = start;
    SaveSchedule saves(job_.save_every_matches, job_.save_interval);
    while (next <= group.high && !Canceled() && session_->connected()) {
      NntpResult request;
      while (requested <= group.high && session_->articles_pending() < window.window()) {
        request = session_->RequestArticle(requested);
        if (!request.ok()) break;
        ++requested;
      }
      // Once every article is asked for, QUIT follows the requests: the
      // pass ends with the last article, not a round trip later.
      if (request.ok() && requested > group.high) request = session_->SendQuitAhead();
      // A request that could not be sent has closed the session, and no
      // reply is outstanding: its failure is this article's.
      NntpArticle article;
      const NntpResult result = session_->articles_pending() > 0 ? session_->ReadArticle(&article) : request;
      if (result.ok()) {
        window.OnArticle(ArticleBytes(article.lines), std::chrono::steady_clock::now());
        const std::string subject = TMsgManager(article.lines).GetHeader("Subject:");
        if (matcher.MatchArticle(article.lines, subject)) {
          ++matches;
          Post(worker::NewArticle{matches, next, std::move(article.lines)});
        }
      } else if (result.kind == NntpErrorKind::kReply && result.code != 423 && result.code != 430) {
        // Only "no such article" is permanent; any other refusal would skip
        // an article the user may never see again.
        ReportPassError("Article " + std::to_string(next) + " ReplyError: " + std::to_string(result.code) + " " +
                        result.message);
        failed_ = true;
        break;
      } else if (result.kind == NntpErrorKind::kNetwork || result.kind == NntpErrorKind::kProtocol) {
        // The article was not examined: the pass ends before it, so the next
        // pass starts with it.
        const std::string line = "Article " + std::to_string(next) + " " +
                                 (result.kind == NntpErrorKind::kNetwork ? "IdError: " : "Error: ") + result.message;
        if (!Canceled() && !session_->timed_out()) ReportPassError(line);
        // A time-out is not reported as an error, but the log says what ran out.
        if (!Canceled() && session_->timed_out()) session_->LogLine(line);
        if (!Canceled()) failed_ = true;
        break;
      } else if (result.kind == NntpErrorKind::kCanceled) {
        break;
      }
      if (result.kind == NntpErrorKind::kReply) window.OnRefusal(std::chrono::steady_clock::now());
      // Here the article was examined: fetched, gone (423, 430) or too large.
      progress_.Report(MakeProgress(total, processed, matches));
      ++next;
      ++processed;
      if (saves.Due(matches)) Post(worker::SaveRequest{next - 1});
    }
  }
  session_->Disconnect();
  if (next < 1) next = 1;
  // A pass that examined no article (it failed, timed out or was cancelled
  // before the first, or the count question was cancelled) moves nothing:
  // the next pass starts where this one meant to, and a new account still
  // gets its question instead of walking the whole group.
  const bool examined = processed > 0 || (selected && next > group.high);
  std::optional<std::int64_t> last_article;
  if (examined) last_article = next - 1;
  if (session_->timed_out()) {
    LogTimeout();
  } else {
    session_->LogLine("Ending message: " + std::to_string(next - 1));
    session_->LogLine(matches > 0 ? Counted(matches, "new message") : "No mail");
  }
  if (!error_.load()) progress_.Reset();
  // The last article examined, also after a time-out: articles already
  // stored must not be fetched and stored again by the next pass.
  Finish(Canceled(), matches, last_article, matches > 0);
  End();
}

void TNNTPThread::End() {
  progress_.Flush();
  Post(worker::WorkerEnded{session_->pass_log().Lines()});
  ended_.store(true);
}

}  // namespace fhr
