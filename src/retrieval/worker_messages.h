#pragma once
// What the retrieval worker tells the front end, and how it gets there: typed
// messages, named after the window messages of the program, in a queue that
// the worker fills and the front end drains on its own thread. Questions
// (an error box, the article-count question) are requests: they carry a
// reply channel on which the worker waits for the answer or for cancel.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "core/msgdialog.h"
#include "core/stringlist.h"

namespace fhr {

// Where the answer to a request goes. The front end answers once; the
// worker waits until it has an answer or the wait is abandoned (cancel).
class ReplyChannel {
 public:
  // The front end's answer; later answers are ignored.
  void Answer(long long value);
  // Gives up waiting (the pass was canceled): the wait returns nothing.
  void Abandon();
  // Blocks until answered or abandoned.
  std::optional<long long> Wait();
  bool answered() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<long long> answer_;
  bool abandoned_ = false;
};

// One type per message, each named after the program's window message and
// carrying its number, so a handler reads the fields it needs by name.
namespace worker {

// 1125: the status bar's text (may be empty).
struct StatusText {
  static constexpr int kNumber = 1125;
  std::string text;
};
// 1128: an article that matched a subject line. `lines` begin with
// "Subject-No:"; `matches` counts the matches of the pass so far.
struct NewArticle {
  static constexpr int kNumber = 1128;
  int matches = 0;
  std::int64_t article_number = 0;
  StringList lines;
};
// 1134: the pass is over. `last_article` is the account's new last article
// when the pass moves it. `failed`: the pass ended on a server or network
// error (a refused or dropped connection, a bad reply, a time-out), whether
// or not it was reported as an error.
struct RunFinished {
  static constexpr int kNumber = 1134;
  bool canceled = false;
  int matches = 0;
  std::optional<std::int64_t> last_article;
  bool failed = false;
};
// 1139: progress in percent, with an optional text.
struct Progress {
  static constexpr int kNumber = 1139;
  int percent = 0;
  std::string text;
};
// 1140: the pass met an error; the whole pass log, lines joined with CR LF.
struct Error {
  static constexpr int kNumber = 1140;
  std::string pass_log;
};
// 1144: clears the Status pane, or adds `line` to it.
struct StatusLine {
  static constexpr int kNumber = 1144;
  bool clear = false;
  std::string line;
};
// 1147: a message box to show. A request: answered with the button pressed.
struct MessageRequest {
  static constexpr int kNumber = 1147;
  std::string text;
  MsgKind kind = MsgKind::Error;
  int buttons = kMbOk;
  std::shared_ptr<ReplyChannel> reply;
};
// The article-count question (no window message of its own): `available`
// articles can be chosen from. A request: answered with the chosen count,
// or -1 when the user declines.
struct ArticleCountQuestion {
  static constexpr int kNumber = 0;
  std::int64_t available = 0;
  std::shared_ptr<ReplyChannel> reply;
};
// A question about the news server's certificate (no window message of its
// own), asked before anything is sent to the server. A request: answered
// with the button pressed (Yes trusts and pins the certificate). `changed`
// marks the alarming case, a pinned certificate that changed: it is asked
// with a Warning box and only ever answered by a person.
struct CertificateQuestion {
  static constexpr int kNumber = 0;
  std::string text;
  bool changed = false;
  std::shared_ptr<ReplyChannel> reply;
};
// The user trusted the server's certificate: the account pins it.
struct CertificatePinned {
  static constexpr int kNumber = 0;
  std::string fingerprint;
};
// 1152: the database should be saved. At the end of a get pass that stored
// at least one article `last_article` is empty (run finished moves it).
// While a pass stores many, it is the last article examined so far: every
// article up to it has been examined and its match, if any, sent before this
// request, so the front end moves the account's last article there and
// saves, and a kill after the save loses no mail and little work.
struct SaveRequest {
  static constexpr int kNumber = 1152;
  std::optional<std::int64_t> last_article;
};
// 1154: always the last message of a worker, with the lines the pass logged
// for the stored "log".
struct WorkerEnded {
  static constexpr int kNumber = 1154;
  StringList pass_log;
};

}  // namespace worker

using WorkerMessage =
    std::variant<worker::StatusText, worker::NewArticle, worker::RunFinished, worker::Progress, worker::Error,
                 worker::StatusLine, worker::MessageRequest, worker::ArticleCountQuestion,
                 worker::CertificateQuestion, worker::CertificatePinned, worker::SaveRequest, worker::WorkerEnded>;

// Builds a visitor from lambdas, one per message type a handler cares about.
template <typename... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};
template <typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

// A thread-safe first-in first-out queue. Nothing is ever dropped: a message
// posted is taken exactly once, in the order posted. It holds a bounded
// number of messages: a worker that finds it full waits until the front end
// takes one, so a server that sends matches faster than they can be stored
// fills neither memory nor the time a cancel takes to be answered.
class WorkerQueue {
 public:
  // Messages that may wait before Post waits.
  static constexpr std::size_t kDefaultCapacity = 64;

  explicit WorkerQueue(std::size_t capacity = kDefaultCapacity);

  // Adds the message, waiting while the queue is full and bounded.
  void Post(WorkerMessage message);
  // From now on Post never waits, and a Post waiting now goes on at once.
  // A cancel lifts the bound: the worker's last messages then get through
  // at once, even when nobody drains the queue any more.
  void LiftBound();
  // The oldest message, without waiting.
  std::optional<WorkerMessage> TryTake();
  // The oldest message, waiting at most `timeout` for one.
  std::optional<WorkerMessage> Take(std::chrono::milliseconds timeout);
  // Messages waiting now.
  std::size_t size() const;

 private:
  WorkerMessage TakeFront();

  const std::size_t capacity_;
  mutable std::mutex mutex_;
  std::condition_variable posted_;
  std::condition_variable taken_;
  std::deque<WorkerMessage> messages_;
  bool bounded_ = true;
};

}  // namespace fhr
