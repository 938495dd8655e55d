#include "retrieval/retrieval_results.h"

namespace fhr {

RetrievalResults::RetrievalResults(std::string account_name, NymLookup nyms, int loglines)
    : account_name_(std::move(account_name)), store_(std::move(nyms)), loglines_(loglines) {}

std::string RetrievalResults::Apply(TFHRDB& db, const WorkerMessage& message) {
  std::string key;
  bool written = true;
  std::visit(Overloaded{
                 [&](const worker::NewArticle& article) {
                   std::optional<std::string> stored = store_.Store(db, article.article_number, article.lines);
                   written = stored.has_value();
                   key = stored.value_or("");
                 },
                 [&](const worker::RunFinished& finished) { written = MoveLastArticle(db, finished.last_article); },
                 [&](const worker::SaveRequest& save) { written = MoveLastArticle(db, save.last_article); },
                 [&](const worker::CertificatePinned& pinned) {
                   written = PinCertificate(db, account_name_, pinned.fingerprint);
                 },
                 [&](const worker::WorkerEnded& ended) { written = StorePassLog(db, ended.pass_log, loglines_); },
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
