#include "decrypt/stored_message_decrypt.h"

#include "articles/list_key.h"
#include "articles/message_text.h"
#include "core/msgdialog.h"
#include "core/pacing.h"
#include "decrypt/gpg_verdicts.h"
#include "decrypt/nym_header.h"
#include "gnupg/pgp_markers.h"
#include "subjects/subject_line.h"

namespace fhr {

namespace {

// Opens (or verifies) what is left inside a message whose nym layer is open:
// a layer the sender added, or clear-signed text.
bool OpenInnerLayer(const DecryptEnvironment& env, StringList& lines, MessageVerdict& verdict) {
  std::vector<SignatureReport> signatures;
  if (!DecryptMessage(env, lines, &signatures)) return false;
  verdict.inner = JudgeLayer(signatures);
  verdict.innerSigner = SignerOf(signatures);
  return true;
}

// Whether the text still holds a layer to open or verify.
InnerLayerVerdict InnerLayerLeft(const StringList& lines) {
  return GPGIsPGPMessage(lines) ? InnerLayerVerdict::kClosed : InnerLayerVerdict::kNone;
}

}  // namespace

MessageVerdict StoredVerdict(const std::string& key, const StringList& lines) {
  const ListKeyFields fields = ParseListKey(key);
  if (fields.hasVerdict) return fields.verdict;
  MessageVerdict legacy;
  if (fields.read && GPGHasVerification(lines)) {
    legacy.nym = NymLayerVerdict::kNotRecorded;
    legacy.inner = InnerLayerLeft(lines);
  }
  return legacy;
}

StoredDecryptOutcome DecryptStoredMessage(const DecryptEnvironment& env, TFHRDB& db, const std::string& key,
                                          StringList& lines, const MessageVerdict& known,
                                          const NymLayerOpened& onNymLayerOpened) {
  StoredDecryptOutcome outcome;
  outcome.verdict = known;
  if (!GPGIsPGPMessage(lines)) {
    outcome.status = StoredDecryptStatus::kNothingToDecrypt;
    return outcome;
  }
  if (known.Opened()) {
    // The program opened the nym layer before: what is left is a layer the
    // sender added or clear-signed text.
    outcome.status = OpenInnerLayer(env, lines, outcome.verdict) ? StoredDecryptStatus::kDecrypted
                                                                 : StoredDecryptStatus::kFailed;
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
  // A nym whose nymserver is not in the list could not be answered either.
  if (auto domain = DomainWithoutNymserverType(env.setup, db, subject.keyid)) {
    outcome.status = StoredDecryptStatus::kNoNymserverType;
    outcome.nymserverDomain = *domain;
    return outcome;
  }
  const NymDecryptOutcome nym = DecryptNymMessage(env, subject, lines);
  if (!nym.ok) return outcome;
  outcome.status = StoredDecryptStatus::kDecrypted;
  outcome.nymLayerOpened = true;
  outcome.verdict = MessageVerdict{};
  outcome.verdict.nym = nym.verdict;
  outcome.verdict.nymSigner = nym.signer;
  ExtractSubjectTag(lines);
  outcome.subject = ExtractSubject(lines);
  outcome.sender = ExtractSender(lines);
  outcome.verdict.inner = InnerLayerLeft(lines);
  if (onNymLayerOpened) onNymLayerOpened(lines, outcome);
  // Clear-signed text inside is left for the user to verify with Decrypt.
  if (outcome.verdict.inner == InnerLayerVerdict::kClosed && !GPGIsClearSigned(lines)) {
    WaitProcessing(500);
    MsgDialog(std::string(kSenderLayerNotice), MsgKind::Information, kMbOk);
    OpenInnerLayer(env, lines, outcome.verdict);
  }
  return outcome;
}

}  // namespace fhr
