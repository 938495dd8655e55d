/*
 * Builds the mail database on TSecureDB's record store: messages are records under the inbox
 * folder, and the hosts, nymservers and subjects records are read whole, edited as StringLists and
 * written back whole. The Message-ID set is loaded from its record on first use; changes only set
 * a flag, and StoreDeferredRecords writes the set back, which the destructor calls before the base
 * saves. The lookup helpers fill their outputs from whatever was read and return the read's own
 * result.
 */
#include "storage/fhrdb.h"

#include <string>
#include <vector>

#include "storage/db_key.h"

namespace fhr {
namespace {

// The index of the first record line whose "subno" is `subno`, or -1;
// `record` gets that line's fields.
int FindSubjectLine(const StringList& lines, const std::string& subno, StringList* record) {
  // Linear scan that parses each line as comma text; the first match wins, so later lines with the
  // same subno are never found.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    StringList fields;
    fields.SetCommaText(lines[i]);
    // Exact string comparison, with no trimming or case folding.
    if (fields.Value("subno") == subno) {
      if (record) *record = fields;
      return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace

TFHRDB::TFHRDB(std::string fileName) : TSecureDB(std::move(fileName)) {}

TFHRDB::~TFHRDB() {
  // Only when the base will save: the last changes of a database that is
  // not saved on closing stay unsaved with the messages they belong to.
  if (Changed() && !FileName().empty() && OpenError() == kDbNoError) StoreDeferredRecords();
}

MessageIdSet* TFHRDB::LoadedMessageIds() {
  // A failed read leaves messageIds_ null, so the next call tries the read again.
  if (!messageIds_) {
    StringList lines;
    if (!ReadStrings(kMessageIdsRecord, lines)) return nullptr;
    messageIds_ = std::make_unique<MessageIdSet>(lines);
  }
  return messageIds_.get();
}

bool TFHRDB::MessageIdRecorded(const std::string& id) {
  const MessageIdSet* ids = LoadedMessageIds();
  // Returns false both when the record cannot be read and when the id is absent.
  return ids && ids->Contains(id);
}

bool TFHRDB::RecordMessageId(const std::string& id) {
  MessageIdSet* ids = LoadedMessageIds();
  if (!ids) return false;
  // Only an id that was not yet present marks the set changed; a duplicate still returns true.
  if (ids->Add(id)) messageIdsChanged_ = true;
  return true;
}

bool TFHRDB::StoreDeferredRecords() {
  if (!messageIdsChanged_) return true;
  // The flag is cleared before writing and set again on failure, so a later save tries again; it
  // is only ever set after messageIds_ was loaded.
  messageIdsChanged_ = false;
  const StringList lines = messageIds_->Lines();
  if (WriteStrings(kMessageIdsRecord, &lines)) return true;
  messageIdsChanged_ = true;
  return false;
}

std::string TFHRDB::InboxKey(const std::string& messageKey) { return DbKey({kInboxFolder, messageKey}); }

bool TFHRDB::ListInbox(StringList& keys) {
  keys.Clear();
  const EntryKind kind = KindOf(kInboxFolder);
  // A failure of KindOf shows only as the manager's error.
  if (Manager().Error() != kDbNoError) return false;
  // A record in the inbox's place is read as one (its lines are the list).
  if (kind == EntryKind::kRecord) return ReadStrings(kInboxFolder, keys);
  // Listed through the loaded folder, which stays loaded: the reads of its
  // messages that follow do not inflate its index a second time.
  std::vector<std::string> names;
  // Names listed before a failure are still added to keys.
  const bool ok = ListFolder(kInboxFolder, &names);
  for (std::string& name : names) keys.Add(std::move(name));
  return ok;
}

bool TFHRDB::ReadMessage(const std::string& messageKey, StringList& lines) {
  return ReadStrings(InboxKey(messageKey), lines);
}

bool TFHRDB::WriteMessage(const std::string& messageKey, const StringList& lines) {
  return WriteStrings(InboxKey(messageKey), &lines);
}

bool TFHRDB::DeleteMessage(const std::string& messageKey) { return DeleteRecord(InboxKey(messageKey)); }

bool TFHRDB::RenameMessage(const std::string& messageKey, const std::string& newMessageKey) {
  return RenameRecord(InboxKey(messageKey), newMessageKey);
}

bool TFHRDB::GetHost(const std::string& account, StringList& record) {
  record.Clear();
  StringList hosts;
  const bool ok = ReadHosts(hosts);
  // The lookup runs even when the read failed, on whatever lines were read.
  const int i = hosts.IndexOfName(account);
  // The entry's value is the comma text of the account's own fields, parsed back into record.
  if (i >= 0) record.SetCommaText(hosts.ValueFromIndex(static_cast<std::size_t>(i)));
  return ok;
}

bool TFHRDB::PutHost(const std::string& account, const StringList& record) {
  StringList hosts;
  if (!ReadHosts(hosts)) return false;
  hosts.SetValue(account, record.CommaText());
  return WriteHosts(hosts);
}

bool TFHRDB::GetNymserver(const std::string& domain, StringList& record) {
  record.Clear();
  StringList servers;
  const bool ok = ReadNymservers(servers);
  const int i = servers.IndexOfName(domain);
  if (i >= 0) record.SetCommaText(servers.ValueFromIndex(static_cast<std::size_t>(i)));
  return ok;
}

std::string TFHRDB::NymserverType(const std::string& domain) {
  StringList record;
  GetNymserver(domain, record);
  const std::string type = record.Value("type");
  // An absent domain leaves record empty, so its type also falls back to "error".
  return type.empty() ? "error" : type;
}

bool TFHRDB::ListNymservers(StringList& domains) {
  domains.Clear();
  StringList servers;
  const bool ok = ReadNymservers(servers);
  // Name(i) gives each line's part before "=".
  for (std::size_t i = 0; i < servers.size(); ++i) domains.Add(servers.Name(i));
  return ok;
}

bool TFHRDB::GetSubjectLine(const std::string& subno, StringList& record) {
  record.Clear();
  StringList lines;
  const bool ok = ReadSubjects(lines);
  // The returned index is not needed; record stays empty when no line matches.
  FindSubjectLine(lines, subno, &record);
  return ok;
}

bool TFHRDB::PutSubjectLine(const std::string& subno, const StringList& record) {
  StringList lines;
  if (!ReadSubjects(lines)) return false;
  const int i = FindSubjectLine(lines, subno, nullptr);
  if (i >= 0) {
    // Only the first matching line is replaced; any later duplicates stay.
    lines[static_cast<std::size_t>(i)] = record.CommaText();
  } else {
    lines.Add(record.CommaText());
  }
  return WriteSubjects(lines);
}

std::string TFHRDB::GetSubjectField(const std::string& subno, const std::string& field) {
  StringList record;
  GetSubjectLine(subno, record);
  return record.Value(field);
}

std::unique_ptr<TFHRDB> OpenMailDatabase(const std::string& fileName) {
  return OpenMailDatabase(fileName, ReadDatabaseFile(fileName));
}

std::unique_ptr<TFHRDB> OpenMailDatabase(const std::string& fileName, DatabaseFile file) {
  auto db = std::make_unique<TFHRDB>(fileName);
  db->Open(std::move(file));
  // Destroying the failed database here runs the destructor, which skips the deferred write
  // because OpenError is set.
  if (db->OpenError() != kDbNoError) return nullptr;
  return db;
}

}  // namespace fhr
