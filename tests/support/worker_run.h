#pragma once
// Runs a retrieval worker to its end and keeps every message it sent, for
// tests of the passes.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "retrieval/nntp_thread.h"

namespace fhr::test {

inline constexpr const char* kGroup = "alt.anonymous.messages";

// The stored text of an active subject line numbered `subno`: the encrypted
// subject `subject` with the password `phrase`, or (esub false) the hashed
// subject whose secret is `subject`.
std::string ActiveSubjectLine(const std::string& subno, bool esub, const std::string& subject,
                              const std::string& phrase);

// A job for a pass over kGroup on 127.0.0.1:`port`, with the account's
// `lastarticle`, two active subject lines (2000: the encrypted subject
// "nym subject" with "nym pass"; 2001: the hashed "hsub secret"), a 10 s
// time-out, every progress report and four requests in flight.
RetrievalJob PassJob(RetrievalMode mode, int port, const std::string& lastarticle);

struct WorkerRun {
  std::vector<WorkerMessage> messages;
  int questions = 0;

  template <typename Message>
  std::vector<Message> Of() const {
    std::vector<Message> found;
    for (const WorkerMessage& m : messages) {
      if (const auto* typed = std::get_if<Message>(&m)) found.push_back(*typed);
    }
    return found;
  }
  const worker::RunFinished* Finished() const;
  std::optional<std::int64_t> LastArticle() const { return Finished() ? Finished()->last_article : std::nullopt; }
  // The status-pane lines, in order.
  std::vector<std::string> LogLines() const;
  bool Logged(const std::string& line) const;
  // The status-pane lines as one text, for failure messages.
  std::string LogText() const;
  // Whether a status-pane line holds `part`.
  bool LoggedPart(const std::string& part) const;
};

// Runs the job to its "worker ended", answering the article-count question
// with `count` and every message request with OK. `each` sees every message
// as it arrives, before it is answered (and may cancel the worker).
WorkerRun RunWorker(RetrievalJob job, long long count = -1,
                    const std::function<void(TNNTPThread&, const WorkerMessage&)>& each = {});

}  // namespace fhr::test
