/*
 * Builds the passphrase prompts that the decryption workflow hands to a front end, and supplies
 * the DecryptPrompts defaults. The status and failed-attempt defaults do nothing. Both warnings
 * become MsgDialog warning boxes with a single OK button.
 */
#include "decrypt/decrypt_prompts.h"

#include "core/msgdialog.h"
#include "decrypt/decrypt_texts.h"

namespace fhr {

KeyPassphraseRequest NymPassphrasePrompt(const StringList& entries, bool throwKeyids) {
  KeyPassphraseRequest prompt;
  prompt.caption = kNymPromptCaption;
  prompt.entries = entries;
  prompt.throwKeyids = throwKeyids;
  // With throw-keyids, the key label and explanation are the throw-keyids ones; the message prompt
  // leaves the explanation empty and the help off.
  prompt.keysLabel = throwKeyids ? kThrowKeyidsKeyLabel : kNymKeyLabel;
  prompt.explanation = throwKeyids ? kThrowKeyidsExplanation : kNymPromptExplanation;
  return prompt;
}

KeyPassphraseRequest MessagePassphrasePrompt(const StringList& entries) {
  KeyPassphraseRequest prompt;
  prompt.caption = kMessagePromptCaption;
  prompt.keysLabel = kMessageKeysLabel;
  prompt.entries = entries;
  return prompt;
}

std::string AddressedToLine(const std::string& addressedTo) { return std::string(kAddressedToLabel) + addressedTo; }

std::string EncryptedToLine(const std::string& encryptedTo) { return std::string(kEncryptedToLabel) + encryptedTo; }

void DecryptPrompts::ShowStatus(const std::string& /*status*/) {}

void DecryptPrompts::ShowBlendingWarning(const std::string& addressedTo, const std::string& encryptedTo) {
  // Title and subtitle share one line, each key gets its own line between blank lines, and the
  // explanation comes last.
  MsgDialog(std::string(kBlendingTitle) + " " + std::string(kBlendingSubtitle) + "\n\n" +
                AddressedToLine(addressedTo) + "\n" + EncryptedToLine(encryptedTo) + "\n\n" +
                std::string(kBlendingExplanation),
            MsgKind::Warning, kMbOk);
}

void DecryptPrompts::ShowSignatureWarning(const StringList& verificationLines) {
  std::string text = std::string(kSignatureTitle) + "\n" + std::string(kSignatureNotSigned) + "\n\n";
  // Each line of gpg's report goes on its own line.
  for (const std::string& line : verificationLines) text += line + "\n";
  text += "\n" + std::string(kSignatureExplanation);
  MsgDialog(text, MsgKind::Warning, kMbOk);
}

void DecryptPrompts::SignalFailedAttempt() {}

}  // namespace fhr
