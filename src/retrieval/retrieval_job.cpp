/*
 * Builds a retrieval job by copying the account, proxy, active subject lines and settings out of
 * the database and the settings, then wiping the temporary copies of records it no longer needs.
 */
#include "retrieval/retrieval_job.h"

#include "core/text_helpers.h"
#include "nntp/news_account.h"
#include "nntp/proxy_record.h"
#include "storage/fhrdb.h"

namespace fhr {

std::vector<std::string> ActiveSubjectLines(const StringList& stored) {
  std::vector<std::string> active;
  for (const std::string& line : stored) {
    // A plain substring test: a line holding "active=1" anywhere counts as active.
    if (line.find("active=1") != std::string::npos) active.push_back(line);
  }
  return active;
}

RetrievalJob MakeRetrievalJob(TFHRDB& db, const Settings& settings, const std::string& settings_file,
                              const std::string& data_dir, const std::string& account_name, RetrievalMode mode) {
  RetrievalJob job;
  job.mode = mode;
  job.account_name = account_name;
  if (!db.GetHost(account_name, job.account)) job.account.Clear();
  job.proxy_name = settings.Text("nntpproxy");
  if (job.proxy_name.empty()) job.proxy_name = std::string(kNoProxy);
  StringList proxies;
  if (!db.ReadProxies(proxies)) proxies.Clear();
  job.proxy = SocksFromProxies(job.proxy_name, proxies);
  // The proxy records are wiped once the chosen proxy is copied into the job.
  for (std::string& line : proxies) WipeText(line);
  // Only a Tor proxy with an existing account gets credentials, and the record is written back
  // only when AddTorCredentials returns true.
  if (job.proxy && job.proxy->tor && !job.account.empty() && AddTorCredentials(job.account)) {
    db.PutHost(account_name, job.account);
  }
  // A catch-up pass reads no subject lines, so the job's list stays empty.
  if (mode != RetrievalMode::kCatchUp) {
    StringList subjects;
    if (!db.ReadSubjects(subjects)) subjects.Clear();
    job.subject_lines = ActiveSubjectLines(subjects);
    for (std::string& line : subjects) WipeText(line);
  }
  job.newsgroup = settings.Text("newsgroup");
  job.session = SessionOptionsFromSettings(settings);
  job.settings_file = settings_file;
  job.data_dir = data_dir;
  return job;
}

}  // namespace fhr
