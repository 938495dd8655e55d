#pragma once
// What the front ends do with the results of a retrieval pass, in one place:
// storing a matched article in the inbox under its message list key (once:
// an article whose Message-ID was stored before is skipped), moving
// the account's last article, and keeping the pass's lines in the stored
// news-server log. Runs on the thread that owns the database.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

#include "core/stringlist.h"
#include "gnupg/gpg_setup.h"
#include "articles/list_key.h"

namespace fhr {

class TFHRDB;

// The nym's name for a key ID, "" when the key cannot be found.
using NymLookup = std::function<std::string(const std::string& key_id)>;

// The nym's name as GnuPG's key listing gives it (the key's user ID up to
// its first ":"), each key asked for once.
NymLookup GnuPGNymLookup(const GpgSetup& setup);

// The nym shown for a message whose key cannot be found (removed from the
// keyring, or a subject line without a key): the message is kept, named by
// its key ID.
std::string PlaceholderNym(const std::string& key_id);

// The article's Message-ID as the database records it; "" when it has none
// that can be kept (empty, longer than NNTP allows, or holding a blank or a
// control byte), and such an article is always stored.
std::string ArticleMessageId(const StringList& lines);

// What MailStore::Store did with a matched article.
struct StoreOutcome {
  // The stored message's list key; "" when it was not stored.
  std::string key;
  // The article's Message-ID when it was skipped because an article with
  // that Message-ID was stored before (and perhaps deleted since).
  std::string already_stored;
  // The database refused a write (it has reported why).
  bool failed = false;
};

// Holds no database between calls: each store goes to the database the
// caller has now (packing replaces the program's database object).
class MailStore {
 public:
  // Whatever `nyms` refers to must outlive the store.
  explicit MailStore(NymLookup nyms, Clock now = SystemClock);

  // Stores a matched article into `db`: `lines` as the worker sent them, starting with
  // "Subject-No:". The key is the article's list key completed with the
  // number, the subject line's subject and subno, and the nym (a placeholder
  // when the nym cannot be named, so no match is ever dropped); the stamp is
  // one no stored message has. An article whose Message-ID the database
  // records is skipped; a stored one's is recorded. A database written
  // before Message-IDs were recorded first records those of its messages.
  StoreOutcome Store(TFHRDB& db, std::int64_t article_number, const StringList& lines);

  // Articles stored by this object: the new-mail count.
  int stored() const { return stored_; }

 private:
  std::string NymFor(const std::string& key_id);
  // Once per store: the stamps in use and, for a database without the
  // record of Message-IDs, those of the stored messages.
  void ReadInbox(TFHRDB& db);
  // The time of the next arrival stamp: now, but after the last stamp this
  // store gave, and on a stamp no message has. A burst of matches stored
  // within one millisecond then walks past each used stamp once in all,
  // not once per message.
  std::chrono::system_clock::time_point NextStampTime(const StampInUse& in_use);

  NymLookup nyms_;
  Clock now_;
  std::set<std::string> stamps_;
  bool stamps_read_ = false;
  std::optional<std::chrono::system_clock::time_point> last_stamp_time_;
  std::unordered_map<std::string, std::string> nym_cache_;
  int stored_ = 0;
};

// Sets the account's "lastarticle" to `last` in the record as it is stored
// now, so edits made while the pass ran survive. Nothing is written when the
// account no longer exists. False when the database failed.
bool ApplyLastArticle(TFHRDB& db, const std::string& account_name, std::int64_t last);

// Pins the certificate with `fingerprint` for the account: "verify" becomes
// "pin" and "pin" the fingerprint, in the record as it is stored now.
// Nothing is written when the account no longer exists. False when the
// database failed.
bool PinCertificate(TFHRDB& db, const std::string& account_name, const std::string& fingerprint);

// Adds the pass's lines to the stored "log" (after one empty line), keeping
// the last `loglines` lines. False when the database failed.
bool StorePassLog(TFHRDB& db, const StringList& pass_log, int loglines);

}  // namespace fhr
