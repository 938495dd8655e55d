/*
 * Builds the nym header from three lookups. The subject line is found through the number in the
 * list key, the user ID of its key comes from the keyring, and the database gives the nymserver
 * type for the domain of that user ID's address. The database answers "error" when it has no type
 * for the domain. Each failure shows its box and returns nullopt.
 */
#include "decrypt/nym_header.h"

#include "articles/list_key.h"
#include "articles/message_text.h"
#include "core/msgdialog.h"
#include "decrypt/stored_message_decrypt.h"
#include "gnupg/gpg_keys.h"
#include "subjects/subject_line.h"

namespace fhr {

std::optional<std::string> BuildNymHeader(const GpgSetup& setup, TFHRDB& db, const std::string& key) {
  const std::string subno = ParseListKey(key).subno;
  StringList record;
  // A key without a subject number, or a failed lookup, leaves an empty record; it parses to no
  // key ID and so gives the no-key box.
  if (subno.empty() || !db.GetSubjectLine(subno, record)) record.Clear();
  const SubjectLine subject = ParseSubjectLine(record.CommaText());
  if (subject.keyid.empty()) {
    MsgDialog(std::string(kNoNymKeyText), MsgKind::Information, kMbOk);
    return std::nullopt;
  }
  const std::string userId = GetKeyUserId(setup, subject.keyid);
  const std::string type = db.NymserverType(DomainOf(AddressIn(userId)));
  if (type == "error") {
    MsgDialog(NoNymserverTypeText(DomainOf(AddressIn(userId))), MsgKind::Error, kMbOk);
    return std::nullopt;
  }
  // When the user ID has no ":", npos makes substr keep the whole ID.
  return "Nym: " + userId.substr(0, userId.find(':')) + "; keyid=" + subject.keyid + "; type=" + type + ";";
}

std::optional<std::string> DomainWithoutNymserverType(const GpgSetup& setup, TFHRDB& db, const std::string& keyid) {
  const std::string domain = DomainOf(AddressIn(GetKeyUserId(setup, keyid)));
  // "error" is the database's answer for a domain with no type.
  if (db.NymserverType(domain) != "error") return std::nullopt;
  return domain;
}

std::string NoNymserverTypeText(const std::string& domain) {
  return "PROBLEM! I don't have a nymserver type for: " + domain +
         "   \nThat won't work. Are you sure it's a nymserver? Maybe you need    \nto added it to the list of "
         "nymservers.   \n\nI can't prepare the message. Copy failed!.";
}

}  // namespace fhr
