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
                 [&](const worker::RunFinished& finished) {
                   if (finished.last_article) written = ApplyLastArticle(db, account_name_, *finished.last_article);
                 },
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

}  // namespace fhr
