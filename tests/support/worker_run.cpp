/*
 * Builds retrieval jobs for the pass tests and drives a TNNTPThread to its end. RunWorker starts
 * the worker over its own WorkerQueue, shows each message to the test's callback, answers
 * article-count questions and message requests, and stores every message in a WorkerRun until
 * WorkerEnded arrives. WorkerRun's accessors then only read that stored list: Finished finds the
 * RunFinished message, and the log helpers work over the StatusLine messages that are not clears.
 */
#include "support/worker_run.h"

#include <gtest/gtest.h>

#include "subjects/subject_line.h"

namespace fhr::test {

std::string ActiveSubjectLine(const std::string& subno, bool esub, const std::string& subject,
                              const std::string& phrase) {
  SubjectLine line;
  line.subno = subno;
  line.active = true;
  line.esub = esub;
  line.subject = subject;
  line.ephrase = phrase;
  // The key id is the same for every line built here, so only subno, esub, subject and phrase tell
  // two lines apart.
  line.keyid = "0x11111111";
  return SubjectLineText(line);
}

RetrievalJob PassJob(RetrievalMode mode, int port, const std::string& lastarticle) {
  RetrievalJob job;
  job.mode = mode;
  job.account_name = "test";
  job.account.SetValue("key", "test");
  job.account.SetValue("host", "127.0.0.1");
  // Account values are set as text, so the port goes in as its decimal digits, e.g. 8119 becomes
  // "8119".
  job.account.SetValue("port", std::to_string(port));
  job.account.SetValue("lastarticle", lastarticle);
  job.subject_lines = {ActiveSubjectLine("2000", true, "nym subject", "nym pass"),
                       ActiveSubjectLine("2001", false, "hsub secret", "")};
  job.newsgroup = kGroup;
  job.session.timeout = std::chrono::seconds(10);
  job.progress_interval = std::chrono::milliseconds(0);
  return job;
}

// The first RunFinished in arrival order, or null if none came; the pointer points into messages,
// so it is good only while this WorkerRun is unchanged.
const worker::RunFinished* WorkerRun::Finished() const {
  for (const WorkerMessage& m : messages) {
    if (const auto* finished = std::get_if<worker::RunFinished>(&m)) return finished;
  }
  return nullptr;
}

std::vector<std::string> WorkerRun::LogLines() const {
  std::vector<std::string> lines;
  for (const worker::StatusLine& m : Of<worker::StatusLine>()) {
    // A status line with clear set adds no text to the pane, so it is left out.
    if (!m.clear) lines.push_back(m.line);
  }
  return lines;
}

bool WorkerRun::Logged(const std::string& line) const {
  for (const std::string& l : LogLines()) {
    if (l == line) return true;
  }
  return false;
}

std::string WorkerRun::LogText() const {
  std::string text;
  // Every line, the last too, ends in a newline; no lines give an empty text.
  for (const std::string& line : LogLines()) text += line + "\n";
  return text;
}

bool WorkerRun::LoggedPart(const std::string& part) const {
  for (const std::string& l : LogLines()) {
    // Unlike Logged, which needs a whole line to match, any substring is enough here.
    if (l.find(part) != std::string::npos) return true;
  }
  return false;
}

WorkerRun RunWorker(RetrievalJob job, long long count,
                    const std::function<void(TNNTPThread&, const WorkerMessage&)>& each) {
  WorkerQueue queue;
  WorkerRun run;
  TNNTPThread worker(std::move(job), &queue);
  worker.Start();
  for (;;) {
    // On a 20 s silence the run records a failure and cancels, but keeps waiting: only WorkerEnded
    // ends the loop.
    std::optional<WorkerMessage> message = queue.Take(std::chrono::seconds(20));
    if (!message) {
      ADD_FAILURE() << "the worker sent nothing for 20 s";
      worker.Cancel();
      continue;
    }
    // `each` first: a cancel on a question must reach the worker while the
    // question still waits, not after the answer has let it go on.
    if (each) each(worker, *message);
    if (const auto* question = std::get_if<worker::ArticleCountQuestion>(&*message)) {
      ++run.questions;
      // The default count of -1 is passed on unchanged as the answer.
      question->reply->Answer(count);
    }
    if (const auto* request = std::get_if<worker::MessageRequest>(&*message)) request->reply->Answer(1);
    run.messages.push_back(*message);
    // WorkerEnded is stored before the loop ends, so it is always the last message kept.
    if (std::holds_alternative<worker::WorkerEnded>(*message)) break;
  }
  EXPECT_FALSE(queue.TryTake().has_value()) << "nothing follows worker ended";
  return run;
}

}  // namespace fhr::test
