/*
 * Applies worker messages that change stored data to whichever database the front end passes in.
 * Articles go to the mail store, last-article numbers and pinned certificates to the account, and
 * the pass log, with the skipped-article lines appended, to the stored log. Any refused write sets
 * a failure flag that stays set and stops later moves of the last article.
 */
#include "retrieval/retrieval_results.h"

namespace fhr {

RetrievalResults::RetrievalResults(std::string account_name, NymLookup nyms, int loglines)
    : account_name_(std::move(account_name)), store_(std::move(nyms)), loglines_(loglines) {}

std::string RetrievalResults::Apply(TFHRDB& db, const WorkerMessage& message) {
  std::string key;
  bool written = true;
  // Cleared on every call so skipped_line reports only this message's article.
  skipped_line_.clear();
  std::visit(Overloaded{
                 [&](const worker::NewArticle& article) {
                   StoreOutcome outcome = store_.Store(db, article.article_number, article.lines);
                   written = !outcome.failed;
                   key = std::move(outcome.key);
                   if (outcome.already_stored.empty()) return;
                   skipped_line_ = "Article " + std::to_string(article.article_number) + " " +
                                   outcome.already_stored + " was stored before: skipped";
                   skipped_.Add(skipped_line_);
                 },
                 [&](const worker::RunFinished& finished) { written = MoveLastArticle(db, finished.last_article); },
                 [&](const worker::SaveRequest& save) { written = MoveLastArticle(db, save.last_article); },
                 [&](const worker::CertificatePinned& pinned) {
                   written = PinCertificate(db, account_name_, pinned.fingerprint);
                 },
                 [&](const worker::WorkerEnded& ended) {
                   StringList pass_log = ended.pass_log;
                   // Lines for articles skipped as stored before are appended after the worker's
                   // own log.
                   for (std::string& line : skipped_.Lines()) pass_log.Add(std::move(line));
                   written = StorePassLog(db, pass_log, loglines_);
                 },
                 [](const auto&) {},
             },
             message);
  if (!written) failed_ = true;
  return key;
}

bool RetrievalResults::MoveLastArticle(TFHRDB& db, std::optional<std::int64_t> last) {
  // After a match that could not be stored the last article stays where it
  // was, so the next pass fetches that match again.
  if (!last || failed_) return true;
  return ApplyLastArticle(db, account_name_, *last);
}

}  // namespace fhr
