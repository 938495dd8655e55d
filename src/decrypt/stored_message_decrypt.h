#pragma once
// Decrypting a stored message as every front end does it, so that the
// choice of the way in is made in one place, from the program's own state
// and never from the text: a message whose nym layer the program opened
// (its verdict says so) is verified or decrypted as an ordinary PGP
// message; any other is decrypted as a nym message with the subject line
// its list key names, and a PGP message left inside (a layer the sender
// added) is then opened as an ordinary one.
#include <functional>
#include <string>

#include "articles/message_verdict.h"
#include "core/stringlist.h"
#include "decrypt/decrypt_workflow.h"
#include "storage/fhrdb.h"

namespace fhr {

enum class StoredDecryptStatus {
  kDecrypted,         // the nym layer opened, or the ordinary message verified or decrypted
  kFailed,            // gpg or the user stopped it (the workflow has said why); the lines keep what was opened
  kNothingToDecrypt,  // the text holds no PGP message; the lines are unchanged
  kNoNymKey,          // the subject line is gone or has no key; the lines are unchanged
  kNoNymserverType,   // the nym's domain has no nymserver type (`nymserverDomain`); the lines are unchanged
};

struct StoredDecryptOutcome {
  StoredDecryptStatus status = StoredDecryptStatus::kFailed;
  // The nym layer was opened by this run: the message's list shows the
  // decrypted subject and sender from now on.
  bool nymLayerOpened = false;
  std::string subject;  // ExtractSubject of the decrypted text
  std::string sender;   // ExtractSender of the decrypted text; "" when it names none
  // The verdict on the lines as they stand afterwards (the one given when
  // nothing was opened).
  MessageVerdict verdict;
  std::string nymserverDomain;  // with kNoNymserverType
  bool ok() const { return status == StoredDecryptStatus::kDecrypted; }
};

// Called once the nym layer is open, before a layer the sender added is
// announced and opened, so a window can show the text so far.
using NymLayerOpened = std::function<void(const StringList& lines, const StoredDecryptOutcome& outcome)>;

// The text shown when the subject line has no key.
inline constexpr std::string_view kNoNymKeyText = "Problem: there isn't a PGP key for this nym.   \nPossibly you deleted it...";
// The notice before a layer the sender added is opened.
inline constexpr std::string_view kSenderLayerNotice =
    "Nym message successfuly decrypted!   \n\nI see there's another layer of encryption. That layer must     "
    "\nhave been added by the sender.";

// The program's verdict on the message stored under `key` whose text is
// `lines`: field 9 of the key. A key stored before that field existed had
// its nym layer opened when the message is marked read and carries a
// verification block (the only way that version could tell); its verdict
// was not recorded.
MessageVerdict StoredVerdict(const std::string& key, const StringList& lines);

// Decrypts `lines`, the text of the message stored in `db` under `key` (or
// a copy of it), in place. `known` is the program's verdict on the lines as
// given: StoredVerdict for the stored text, or what the front end kept from
// an earlier decryption of the lines it holds. The nym layer's Encrypt-Key passwords and key
// come from the subject line numbered in the key. After the nym layer has
// opened, the "Hash-Subject:" or "Encrypt-Subject:" header is taken off and
// the outcome names the decrypted subject and sender.
StoredDecryptOutcome DecryptStoredMessage(const DecryptEnvironment& env, TFHRDB& db, const std::string& key,
                                          StringList& lines, const MessageVerdict& known,
                                          const NymLayerOpened& onNymLayerOpened = {});

}  // namespace fhr
