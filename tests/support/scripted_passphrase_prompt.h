#pragma once
// A passphrase prompt for tests: installed for its lifetime, it answers each
// press of the secure-mode dialog's OK from a script of entries and records
// which forms were shown. A dialog still open when the script runs out is
// an unexpected one: it is cancelled, and the running test fails when the
// prompt goes, naming it.
#include <deque>
#include <string>
#include <vector>

#include "storage/secmode_dialog.h"

namespace fhr::test {

class ScriptedPassphrasePrompt : public PassphrasePrompt {
 public:
  ScriptedPassphrasePrompt();
  // Fails the running test for every dialog the script left open.
  ~ScriptedPassphrasePrompt() override;
  ScriptedPassphrasePrompt(const ScriptedPassphrasePrompt&) = delete;
  ScriptedPassphrasePrompt& operator=(const ScriptedPassphrasePrompt&) = delete;

  // Queues one press of OK with these fields.
  void Type(const std::string& phrase, const std::string& confirmation = "", bool quit = false);
  // Queues a press of OK with the confirmation equal to the phrase.
  void TypeTwice(const std::string& phrase) { Type(phrase, phrase); }
  // Queues a press of Cancel.
  void Cancel();

  // The mode of every dialog shown, in order.
  const std::vector<SecModeDlgMode>& shown() const { return shown_; }
  std::size_t pending() const { return script_.size(); }

  int Show(TDBSecModeDlg& dialog) override;

 private:
  struct Press {
    bool cancel;
    std::string phrase, confirmation;
    bool quit;
  };
  ScopedPassphrasePrompt installed_{this};
  std::deque<Press> script_;
  std::vector<SecModeDlgMode> shown_;
  std::vector<SecModeDlgMode> unexpected_;
};

}  // namespace fhr::test
