// fhr-cli decrypt: a stored message made readable as the desktop's Decrypt
// does it (a nym message with its subject line's Encrypt-Key passwords and
// the nym key's passphrase, a layer the sender added after it; a message
// whose nym layer was opened before as an ordinary one), printed with the
// program's verdict on standard error and, when asked, stored back
// decrypted with that verdict.
#include <optional>
#include <ostream>

#include "cli/cli_decrypt_prompts.h"
#include "cli/commands.h"
#include "cli/message_output.h"
#include "cli/stored_message.h"
#include "core/settings.h"
#include "decrypt/stored_message_decrypt.h"
#include "decrypt/save_decrypted.h"
#include "gnupg/gpg_setup.h"
#include "articles/list_key.h"
#include "articles/msgmans.h"
#include "storage/fhrdb.h"

namespace fhr::cli {
namespace {

constexpr const char* kUsage = "usage: fhr-cli decrypt STAMP [--save]";

}  // namespace

int RunDecrypt(Context& ctx, const std::vector<std::string>& args) {
  std::string stamp;
  bool save = false;
  for (const std::string& arg : args) {
    if (arg == "--save") {
      save = true;
    } else if (stamp.empty() && IsStamp(arg)) {
      stamp = arg;
    } else {
      return Fail(ctx, kUsage, 2);
    }
  }
  if (stamp.empty()) return Fail(ctx, kUsage, 2);

  int status = 0;
  const std::optional<StoredMessage> found = OpenStoredMessage(ctx, stamp, &status);
  if (!found) return status;
  TFHRDB* db = found->db.get();
  const std::string& key = found->key;
  StringList lines;
  if (!db->ReadMessage(key, lines)) return Fail(ctx, "I couldn't read the message " + stamp);
  CliDecryptPrompts prompts(ctx);
  const DecryptEnvironment env{.setup = GpgSetupFor(ctx.paths), .prompts = &prompts, .cache = nullptr};
  const StoredDecryptOutcome outcome = DecryptStoredMessage(env, *db, key, lines, StoredVerdict(key, lines));
  switch (outcome.status) {
    case StoredDecryptStatus::kDecrypted:
      break;
    case StoredDecryptStatus::kNothingToDecrypt:
      return Fail(ctx, "Nothing to decrypt!");
    case StoredDecryptStatus::kNoNymKey:
      return Fail(ctx, "Problem: there isn't a PGP key for this nym. Possibly you deleted it...");
    case StoredDecryptStatus::kNoNymserverType:
      return Fail(ctx, "PROBLEM! I don't have a nymserver type for: " + outcome.nymserverDomain +
                           " (add it with fhr-cli nymserver add " + outcome.nymserverDomain + " --type vell|tyde)");
    case StoredDecryptStatus::kFailed:
      if (outcome.verdict.Opened()) PrintVerdict(ctx, outcome.verdict);
      return Fail(ctx, "the message " + stamp + " was not decrypted");
  }

  StringList shown = lines;
  TMsgManager(shown).DeleteHeader(kSubjectNoHeader);
  PrintMessageLines(ctx, shown);
  PrintVerdict(ctx, outcome.verdict);

  if (!save && !Settings(ctx.paths.IniFileName()).Flag("savedecrypted")) return 0;
  if (SaveDecryptedMessage(*db, key, lines, outcome.verdict).empty() || !db->SaveDatabase()) {
    db->SetChanged(false);
    return Fail(ctx, "the decrypted message " + stamp + " was not stored");
  }
  return 0;
}

}  // namespace fhr::cli
