#pragma once
// Reply: a copy of a stored message, headed by the line that names the nym
// and freed of the Encrypt-Key layers its subject line can open, handed to
// the companion program (or put on the clipboard). The message's own lines
// are never changed. Both front ends reply through here.
#include <optional>
#include <string>

#include "core/stringlist.h"
#include "decrypt/decrypt_workflow.h"
#include "handoff/companion.h"
#include "storage/fhrdb.h"

namespace fhr {

class Settings;

// What a reply works with: the decryption environment (gpg, prompts, cache)
// for the Encrypt-Key layers and the nym's key, the settings for the
// "symmetric" notice, the database for the subject line and the nymserver
// list, and the hand-off (its status texts and clipboard).
struct ReplyEnvironment {
  const DecryptEnvironment& decrypt;
  Settings& settings;
  TFHRDB& db;
  const HandOffSetup& handOff;
};

// The reply's text for the message stored under `key` whose lines are
// `lines`: when the lines hold "-----BEGIN PGP MESSAGE-----" and the
// subject line has Encrypt-Key layers, the "Symmetric Encryption" notice and
// the layers peeled off the copy with the subject line's passwords; then
// the nym header in front. nullopt when a layer would not open or the header
// cannot be built (each has said why).
std::optional<StringList> PrepareReply(const ReplyEnvironment& env, const std::string& key, const StringList& lines);

// PrepareReply, then HandOffMessage of kind 999; the prepared text, which
// holds decrypted mail and may hold passwords, is wiped afterwards. False
// when the reply could not be prepared, or reached neither the companion
// nor the clipboard.
bool ReplyToMessage(const ReplyEnvironment& env, const std::string& key, const StringList& lines);

// Overwrites every line before the list goes away.
void WipeLines(StringList& lines);

}  // namespace fhr
