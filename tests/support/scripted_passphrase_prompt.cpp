/*
 * Answers passphrase dialogs from a queue of presses. Show records the dialog's mode, then feeds
 * queued entries to PressOk until one closes the dialog or a Cancel press comes. An exhausted
 * queue cancels the dialog, and the destructor fails the test, naming each such dialog.
 */
#include "support/scripted_passphrase_prompt.h"

#include "core/msgdialog.h"
#include "support/test_failure.h"

namespace fhr::test {

ScriptedPassphrasePrompt::ScriptedPassphrasePrompt() = default;

ScriptedPassphrasePrompt::~ScriptedPassphrasePrompt() {
  if (unexpected_.empty()) return;
  std::string message =
      std::to_string(unexpected_.size()) + " passphrase dialog(s) left open by the test's script, then cancelled:";
  for (const SecModeDlgMode mode : unexpected_) {
    message += "\n  [" + std::string(SecModeDlgLayoutFor(mode).caption) + "]";
  }
  FailRunningTest(message);
}

void ScriptedPassphrasePrompt::Type(const std::string& phrase, const std::string& confirmation, bool quit) {
  script_.push_back({false, phrase, confirmation, quit});
}

void ScriptedPassphrasePrompt::Cancel() { script_.push_back({true, {}, {}, false}); }

int ScriptedPassphrasePrompt::Show(TDBSecModeDlg& dialog) {
  shown_.push_back(dialog.Mode());
  // Several presses may go to one dialog: for example, a phrase that the check does not close on,
  // then one it accepts. Each press is used up whether or not it closed the dialog.
  while (!script_.empty()) {
    const Press press = script_.front();
    script_.pop_front();
    if (press.cancel) return kMrCancel;
    SecModeEntry entry;
    entry.phrase = press.phrase;
    entry.confirmation = press.confirmation;
    entry.quitSecureMode = press.quit;
    const TDBSecModeDlg::Check check = dialog.PressOk(entry);
    if (check.close) return check.result;
  }
  unexpected_.push_back(dialog.Mode());
  return kMrCancel;
}

}  // namespace fhr::test
