#include "decrypt/stored_message_decrypt.h"

#include "articles/list_key.h"
#include "articles/message_text.h"
#include "core/msgdialog.h"
#include "core/pacing.h"
#include "gnupg/pgp_markers.h"
#include "subjects/subject_line.h"

namespace fhr {

StoredDecryptOutcome DecryptStoredMessage(const DecryptEnvironment& env, TFHRDB& db, const std::string& key,
                                          StringList& lines, const NymLayerOpened& onNymLayerOpened) {
  StoredDecryptOutcome outcome;
  if (!GPGIsPGPMessage(lines)) {
    outcome.status = StoredDecryptStatus::kNothingToDecrypt;
    return outcome;
  }
  if (GPGHasVerification(lines)) {
    // Opened before (by this program, or stored so with "savedecrypted"):
    // what is left is a clear-signed block or a layer the sender added.
    outcome.status = DecryptMessage(env, lines) ? StoredDecryptStatus::kDecrypted : StoredDecryptStatus::kFailed;
    return outcome;
  }
  StringList record;
  const std::string subno = ParseListKey(key).subno;
  if (subno.empty() || !db.GetSubjectLine(subno, record)) record.Clear();
  const SubjectLine subject = ParseSubjectLine(record.CommaText());
  if (record.empty() || subject.keyid.empty()) {
    outcome.status = StoredDecryptStatus::kNoNymKey;
    return outcome;
  }
  if (!DecryptNymMessage(env, subject, lines).ok) return outcome;
  outcome.status = StoredDecryptStatus::kDecrypted;
  outcome.nymLayerOpened = true;
  ExtractSubjectTag(lines);
  outcome.subject = ExtractSubject(lines);
  outcome.sender = ExtractSender(lines);
  if (onNymLayerOpened) onNymLayerOpened(lines, outcome);
  if (GPGIsPGPMessage(lines) && !GPGIsClearSigned(lines)) {
    WaitProcessing(500);
    MsgDialog(std::string(kSenderLayerNotice), MsgKind::Information, kMbOk);
    DecryptMessage(env, lines);
  }
  return outcome;
}

}  // namespace fhr
