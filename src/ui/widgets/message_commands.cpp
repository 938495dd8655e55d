#include "ui/widgets/message_commands.h"

#include <optional>

#include "articles/list_key.h"
#include "core/pacing.h"
#include "core/settings.h"
#include "decrypt/passphrase_cache_access.h"
#include "decrypt/save_decrypted.h"
#include "decrypt/widgets/passphrase_dialog.h"
#include "decrypt/widgets/progress_dialog.h"
#include "gnupg/gpg_setup.h"
#include "handoff/widgets/qt_clipboard.h"
#include "storage/fhrdb.h"
#include "ui/reply.h"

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

// What gpg's work in one command uses: the desktop's prompts, owned by the
// command's window, and the passphrase cache when there is one.
class MessageCommands::Environment {
 public:
  Environment(const MessageCommands& commands, QWidget* owner, const DecryptFonts& fonts,
              TPgpDlg* progress = nullptr)
      : prompts_(owner, fonts, progress) {
    if (commands.cache_ != nullptr) cacheAccess_.emplace(*commands.cache_);
    env_ = DecryptEnvironment{.setup = GpgSetupFor(commands.paths_),
                              .prompts = &prompts_,
                              .cache = cacheAccess_ ? &*cacheAccess_ : nullptr};
  }
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;
  const DecryptEnvironment& decrypt() const { return env_; }

 private:
  QtDecryptPrompts prompts_;
  std::optional<CacheAccessFor> cacheAccess_;
  DecryptEnvironment env_;
};

MessageCommands::MessageCommands(TFHRDB& db, Settings& settings, const ResolvedPaths& paths,
                                 TPGPPassphraseCache* cache, QObject* parent)
    : QObject(parent),
      db_(db),
      settings_(settings),
      paths_(paths),
      cache_(cache),
      clipboard_(std::make_unique<QtClipboardHost>(settings)) {}

MessageCommands::~MessageCommands() = default;

StoredDecryptOutcome MessageCommands::Decrypt(QWidget* owner, const std::string& key, StringList& lines,
                                              const NymLayerOpened& onNymLayerOpened) {
  const Running running(*this);
  const DecryptFonts fonts = DecryptFontsFrom(settings_);
  // The progress window is up from before the first gpg run to after the
  // last; the passphrase prompt and the warnings open over it.
  TPgpDlg progress(fonts.dialog, owner);
  progress.show();
  WaitProcessing(100);
  const Environment env(*this, &progress, fonts, &progress);
  const std::string stamp = StampOf(key);
  // The verdict is kept the moment the nym layer opens, so a window that
  // shows the text then shows the verdict with it.
  const auto keepVerdict = [this, &stamp](const StoredDecryptOutcome& outcome) {
    if (outcome.verdict.Opened()) sessionVerdicts_[stamp] = outcome.verdict;
  };
  StoredDecryptOutcome outcome =
      DecryptStoredMessage(env.decrypt(), db_, key, lines, VerdictOf(key, lines),
                           [&](const StringList& text, const StoredDecryptOutcome& opened) {
                             keepVerdict(opened);
                             if (onNymLayerOpened) onNymLayerOpened(text, opened);
                           });
  keepVerdict(outcome);
  WaitProcessing(500);
  progress.Finish();
  return outcome;
}

bool MessageCommands::Reply(QWidget* owner, const std::string& key, const StringList& lines,
                            const ShowHandOffStatus& showStatus) {
  const Running running(*this);
  const Environment env(*this, owner, DecryptFontsFrom(settings_));
  const HandOffSetup handOff = HandOffSetupFor(paths_.appDir, showStatus, clipboard_.get());
  return ReplyToMessage(ReplyEnvironment{env.decrypt(), settings_, db_, handOff}, key, lines);
}

MessageVerdict MessageCommands::VerdictOf(const std::string& key, const StringList& lines) const {
  const auto kept = sessionVerdicts_.find(StampOf(key));
  return kept != sessionVerdicts_.end() ? kept->second : StoredVerdict(key, lines);
}

std::string MessageCommands::KeepDecrypted(const std::string& key, const StringList& lines) {
  if (!settings_.Flag("savedecrypted")) return key;
  const std::string newKey = SaveDecryptedMessage(db_, key, lines, VerdictOf(key, lines));
  return newKey.empty() ? key : newKey;
}

DeleteChoice MessageCommands::ConfirmDelete(DeleteEntry entry, int rows, int selected) const {
  return AskDelete(entry, rows, selected);
}

bool MessageCommands::DeleteStored(const std::string& key) {
  if (!db_.DeleteMessage(key)) return false;
  sessionVerdicts_.erase(StampOf(key));
  return true;
}

}  // namespace fhr
