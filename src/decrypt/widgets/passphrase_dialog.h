#pragma once
// The desktop's passphrase prompt (" Decrypt Message"): the keys a message
// is encrypted with, the passphrase typed hidden or shown, and for a
// throw-keyids message a link that explains it.
#include <QDialog>

#include <string>
#include <utility>

#include "decrypt/decrypt_prompts.h"

class QCheckBox;
class QLineEdit;

namespace fhr {

class Settings;
class TPgpDlg;

// The font strings the decryption's windows use: the form's ("dialogfont"),
// the key list's ("windowfont") and the typed text's ("editorfont"). An
// empty one leaves the toolkit's font.
struct DecryptFonts {
  std::string dialog;
  std::string window;
  std::string editor;
};
DecryptFonts DecryptFontsFrom(const Settings& settings);

class PassphraseDialog : public QDialog {
  Q_OBJECT

 public:
  PassphraseDialog(const KeyPassphraseRequest& prompt, QWidget* parent, const DecryptFonts& fonts = {});
  // The passphrase is overwritten before the widget lets go of it.
  ~PassphraseDialog() override;

  // The typed passphrase as UTF-8 (the caller wipes it).
  std::string Passphrase() const;

  // OK with an empty passphrase is refused with an information box.
  void accept() override;

 private:
  QCheckBox* hideBox_;
  QLineEdit* phrase_;
};

// The desktop's answers to the decryption workflow: the passphrase dialog,
// the status line of the progress dialog (when there is one) and the two
// warning dialogs, all owned by `owner`.
class QtDecryptPrompts : public DecryptPrompts {
 public:
  explicit QtDecryptPrompts(QWidget* owner, DecryptFonts fonts = {}, TPgpDlg* progress = nullptr)
      : owner_(owner), fonts_(std::move(fonts)), progress_(progress) {}
  std::string AskPassphrase(const KeyPassphraseRequest& prompt) override;
  void ShowStatus(const std::string& status) override;
  void ShowBlendingWarning(const std::string& addressedTo, const std::string& encryptedTo) override;
  void ShowSignatureWarning(const StringList& verificationLines) override;
  void SignalFailedAttempt() override;

 private:
  QWidget* owner_;
  DecryptFonts fonts_;
  TPgpDlg* progress_;
};

}  // namespace fhr
