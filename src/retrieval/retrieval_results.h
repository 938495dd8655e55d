#pragma once
// The part of a front end's reaction to the retrieval worker that changes
// stored data, shared by both front ends: each new article is stored
// (unless its Message-ID was stored before: the pass log says so), the
// account's last article moves at each save request that carries one and
// when the run finishes, and the pass log joins the stored log when the
// worker ends. The front end shows the rest, and saves the database on
// each save request.
#include <cstdint>
#include <optional>
#include <string>

#include "nntp/pass_log.h"
#include "retrieval/mail_store.h"
#include "retrieval/worker_messages.h"

namespace fhr {

// It holds no database: every message is applied to the database the front
// end has when the message arrives, so packing during a pass (which replaces
// the database object) can never leave it writing into a closed one.
class RetrievalResults {
 public:
  // `loglines` is the setting "loglines".
  RetrievalResults(std::string account_name, NymLookup nyms, int loglines);

  // Applies `message` to `db` when it is one that changes stored data (1128,
  // 1134, 1152, a pinned certificate, 1154); other messages are left alone. Returns the stored message's
  // key for 1128, "" otherwise.
  std::string Apply(TFHRDB& db, const WorkerMessage& message);

  // Articles stored so far: the new-mail count.
  int stored() const { return store_.stored(); }
  // The pass log's line for the article the last Apply skipped because it
  // was stored before; "" when it skipped none.
  const std::string& skipped_line() const { return skipped_line_; }
  // A write the database refused (it has reported why).
  bool failed() const { return failed_; }

 private:
  bool MoveLastArticle(TFHRDB& db, std::optional<std::int64_t> last);

  std::string account_name_;
  MailStore store_;
  // The lines of the skipped articles, added to the pass log at its end.
  PassLog skipped_;
  std::string skipped_line_;
  int loglines_;
  bool failed_ = false;
};

}  // namespace fhr
