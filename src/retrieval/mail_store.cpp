/*
 * Turns a matched article into an inbox message: Store() reads the inbox's stamps once, skips an
 * article whose Message-ID is recorded, names the nym through a cache, picks a free arrival stamp
 * and writes the message under its completed list key. Stamps and nym names live in the MailStore,
 * while the database is passed in on each call. The functions after it reread an account's host
 * record before changing fields in it, and wipe their copies afterward.
 */
#include "retrieval/mail_store.h"

#include "core/text_helpers.h"

#include "gnupg/gpg_keys.h"
#include "articles/msgmans.h"
#include "nntp/pass_log.h"
#include "storage/fhrdb.h"

namespace fhr {

NymLookup GnuPGNymLookup(const GpgSetup& setup) {
  // An empty key ID is never looked up; NymFor then uses the placeholder.
  return [setup](const std::string& key_id) { return key_id.empty() ? std::string() : NymNameForKey(setup, key_id); };
}

std::string PlaceholderNym(const std::string& key_id) {
  return key_id.empty() ? "unknown nym" : "unknown nym (" + key_id + ")";
}

std::string ArticleMessageId(const StringList& lines) {
  // NNTP allows 250 bytes; a longer or odd one is no ID to rely on.
  constexpr std::size_t kMaxMessageIdBytes = 250;
  StringList article = lines;  // the message manager edits what it is given
  const std::string id = TMsgManager(article).GetHeader("Message-ID:");
  if (id.empty() || id.size() > kMaxMessageIdBytes) return "";
  // Controls, space and DEL reject the ID; bytes above 0x7F are kept.
  for (unsigned char c : id) {
    if (c <= 0x20 || c == 0x7F) return "";
  }
  return id;
}

MailStore::MailStore(NymLookup nyms, Clock now) : nyms_(std::move(nyms)), now_(std::move(now)) {}

std::string MailStore::NymFor(const std::string& key_id) {
  auto found = nym_cache_.find(key_id);
  if (found != nym_cache_.end()) return found->second;
  std::string nym = nyms_ ? nyms_(key_id) : std::string();
  // Placeholders are cached too, so a key that cannot be found is looked up only once per store.
  if (nym.empty()) nym = PlaceholderNym(key_id);
  nym_cache_[key_id] = nym;
  return nym;
}

std::chrono::system_clock::time_point MailStore::NextStampTime(const StampInUse& in_use) {
  std::chrono::system_clock::time_point t = now_();
  // E.g. now 12:00:00.000 but the last stamp 12:00:00.005: start at .006, then step 1 ms past each
  // stamp in use.
  if (last_stamp_time_ && t <= *last_stamp_time_) t = *last_stamp_time_ + std::chrono::milliseconds(1);
  while (in_use(FormatStamp(t))) t += std::chrono::milliseconds(1);
  return t;
}

void MailStore::ReadInbox(TFHRDB& db) {
  StringList keys;
  // An unreadable inbox leaves stamps_ empty and records no IDs.
  if (!db.ListInbox(keys)) return;
  for (const std::string& key : keys) stamps_.insert(StampOf(key));
  // Stored IDs are backfilled only when the database has none recorded yet; messages without a
  // usable ID are passed over.
  if (db.MessageIdsRecorded()) return;
  for (const std::string& key : keys) {
    StringList stored;
    if (!db.ReadMessage(key, stored)) continue;
    const std::string id = ArticleMessageId(stored);
    if (!id.empty()) db.RecordMessageId(id);
  }
}

StoreOutcome MailStore::Store(TFHRDB& db, std::int64_t article_number, const StringList& lines) {
  // Read lazily because the store holds no database until the first call.
  if (!stamps_read_) {
    ReadInbox(db);
    stamps_read_ = true;
  }
  const std::string message_id = ArticleMessageId(lines);
  if (!message_id.empty() && db.MessageIdRecorded(message_id)) return {"", message_id, false};
  StringList message = lines;
  TMsgManager manager(message);
  const std::string subno = manager.GetHeader(kSubjectNoHeader);
  StringList subject_line;
  // No Subject-No, or an unknown one, leaves the line empty: its subject and key ID are "" and the
  // nym is "unknown nym".
  if (!subno.empty() && !db.GetSubjectLine(subno, subject_line)) subject_line.Clear();
  const std::string nym = NymFor(subject_line.Value("keyid"));
  const auto in_use = [this](const std::string& stamp) { return stamps_.count(stamp) > 0; };
  const std::chrono::system_clock::time_point stamp_time = NextStampTime(in_use);
  const std::string first = manager.MakeListKey(in_use, [stamp_time] { return stamp_time; });
  const std::string key = CompleteListKey(first, article_number, subject_line.Value("subject"), subno, nym);
  for (std::string& field : subject_line) WipeText(field);
  // On a failed write the ID is not recorded, so the same article is not skipped by a later Store.
  if (!db.WriteMessage(key, message)) return {"", "", true};
  if (!message_id.empty()) db.RecordMessageId(message_id);
  stamps_.insert(StampOf(key));
  // Advanced only after a successful write, so a failed store does not push later stamps forward.
  last_stamp_time_ = stamp_time;
  ++stored_;
  return {key, "", false};
}

bool ApplyLastArticle(TFHRDB& db, const std::string& account_name, std::int64_t last) {
  StringList record;
  if (!db.GetHost(account_name, record)) return false;
  // An empty record is an account that no longer exists: success, with nothing written.
  if (record.empty()) return true;
  record.SetValue("lastarticle", std::to_string(last));
  const bool written = db.PutHost(account_name, record);
  for (std::string& field : record) WipeText(field);
  return written;
}

bool PinCertificate(TFHRDB& db, const std::string& account_name, const std::string& fingerprint) {
  StringList record;
  if (!db.GetHost(account_name, record)) return false;
  if (record.empty()) return true;
  record.SetValue("verify", "pin");
  record.SetValue("pin", fingerprint);
  const bool written = db.PutHost(account_name, record);
  for (std::string& field : record) WipeText(field);
  return written;
}

bool StorePassLog(TFHRDB& db, const StringList& pass_log, int loglines) {
  StringList stored;
  // A log that cannot be read is merged as empty rather than failing.
  if (!db.ReadLog(stored)) stored.Clear();
  return db.WriteLog(MergePassLog(stored, pass_log, loglines));
}

}  // namespace fhr
