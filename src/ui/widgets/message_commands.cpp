#include "ui/widgets/message_commands.h"

#include <optional>

#include "core/pacing.h"
#include "core/settings.h"
#include "decrypt/passphrase_cache_access.h"
#include "decrypt/save_decrypted.h"
#include "decrypt/widgets/passphrase_dialog.h"
#include "decrypt/widgets/progress_dialog.h"
#include "gnupg/gpg_setup.h"
#include "storage/fhrdb.h"

namespace fhr {

// Counts a command from its start to its end, whichever way it ends.
class MessageCommands::Running {
 public:
  explicit Running(MessageCommands& commands) : commands_(commands) { ++commands_.running_; }
  ~Running() {
    if (--commands_.running_ == 0) emit commands_.idle();
  }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

 private:
  MessageCommands& commands_;
};

MessageCommands::MessageCommands(TFHRDB& db, Settings& settings, const ResolvedPaths& paths,
                                 TPGPPassphraseCache* cache, QObject* parent)
    : QObject(parent), db_(db), settings_(settings), paths_(paths), cache_(cache) {}

StoredDecryptOutcome MessageCommands::Decrypt(QWidget* owner, const std::string& key, StringList& lines,
                                              const NymLayerOpened& onNymLayerOpened) {
  const Running running(*this);
  const DecryptFonts fonts = DecryptFontsFrom(settings_);
  // The progress window is up from before the first gpg run to after the
  // last; the passphrase prompt and the warnings open over it.
  TPgpDlg progress(fonts.dialog, owner);
  progress.show();
  WaitProcessing(100);
  QtDecryptPrompts prompts(&progress, fonts, &progress);
  std::optional<CacheAccessFor> cacheAccess;
  if (cache_ != nullptr) cacheAccess.emplace(*cache_);
  const DecryptEnvironment env{.setup = GpgSetupFor(paths_),
                               .prompts = &prompts,
                               .cache = cacheAccess ? &*cacheAccess : nullptr};
  StoredDecryptOutcome outcome = DecryptStoredMessage(env, db_, key, lines, onNymLayerOpened);
  WaitProcessing(500);
  progress.Finish();
  return outcome;
}

std::string MessageCommands::KeepDecrypted(const std::string& key, const StringList& lines) {
  if (!settings_.Flag("savedecrypted")) return key;
  const std::string newKey = SaveDecryptedMessage(db_, key, lines);
  return newKey.empty() ? key : newKey;
}

DeleteChoice MessageCommands::ConfirmDelete(DeleteEntry entry, int rows, int selected) const {
  return AskDelete(entry, rows, selected);
}

bool MessageCommands::DeleteStored(const std::string& key) { return db_.DeleteMessage(key); }

}  // namespace fhr
