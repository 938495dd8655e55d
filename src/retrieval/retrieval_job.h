#pragma once
// Everything one retrieval pass needs, copied out of the database and the
// settings before the worker starts, so the worker never touches either.
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/stringlist.h"
#include "nntp/nntp_session.h"
#include "nntp/socks_client.h"
#include "retrieval/pipeline_sizer.h"

namespace fhr {

class TFHRDB;

enum class RetrievalMode : int { kCatchUp = 1, kCheck = 2, kGet = 3 };

struct RetrievalJob {
  RetrievalMode mode = RetrievalMode::kGet;
  std::string account_name;
  StringList account;  // the account record (empty when it does not exist)
  // The active proxy's name ("nntpproxy") and its settings; nothing when a
  // proxy of that name does not exist.
  std::string proxy_name{"none"};
  std::optional<SocksSettings> proxy{SocksSettings{}};
  // The comma texts of the active subject lines, in stored order.
  std::vector<std::string> subject_lines;
  std::string newsgroup{"alt.anonymous.messages"};
  NntpSessionOptions session;
  // At most one progress report per interval; zero passes every report.
  std::chrono::milliseconds progress_interval{250};
  // How the get pass sizes its window of ARTICLE requests in flight.
  PipelineLimits pipeline;
  // While a get pass stores matches, the front end saves the database (and
  // the last article examined with it) after this many matches or this long,
  // whichever comes first.
  int save_every_matches = 500;
  std::chrono::milliseconds save_interval{std::chrono::seconds(30)};
  // Who answers questions about the server's certificate: a first contact
  // may be confirmed by a person or a standing answer (fhr-cli --yes); a
  // pinned certificate that changed only by a person. The front end says
  // who is there; by default nobody (a timed pass, a script), and the
  // question is never asked.
  bool can_confirm_certificate = false;
  bool can_accept_changed_certificate = false;
  // Where time-outs are recorded ("savetimeouts"); empty: nowhere.
  std::string settings_file;
  std::string data_dir;
};

// The job for a pass over `account_name` with the current records and
// settings. A record that cannot be read counts as empty, as a missing one
// does; the pass then reports what is missing. An account that will go
// through a Tor proxy without stream-isolation credentials gets them here,
// stored in its record.
RetrievalJob MakeRetrievalJob(TFHRDB& db, const Settings& settings, const std::string& settings_file,
                              const std::string& data_dir, const std::string& account_name, RetrievalMode mode);

// The active subject lines among the stored ones: those whose text holds
// "active=1".
std::vector<std::string> ActiveSubjectLines(const StringList& stored);

}  // namespace fhr
