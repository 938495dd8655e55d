/*
 * Decrypts ordinary and nym messages through GnuPG, asking the front end for passphrases through
 * DecryptPrompts and reporting failures in message boxes. Both entry points verify a clear-signed
 * text, or else list the keys the message is encrypted to. They then try a cached passphrase and
 * prompt up to a fixed number of times. A nym message may first have its symmetric Encrypt-Key
 * layers peeled with the subject line's passwords, and is checked for blending and for the
 * nymserver's signature. Passphrases are wiped after use, and the status line is cleared before
 * each entry point returns.
 */
#include "decrypt/decrypt_workflow.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "core/dont_show_again.h"
#include "core/msgdialog.h"
#include "core/pacing.h"
#include "core/settings.h"
#include "core/text_helpers.h"
#include "decrypt/decrypt_texts.h"
#include "decrypt/gpg_verdicts.h"
#include "gnupg/gpg_keys.h"
#include "gnupg/gpg_messages.h"
#include "gnupg/pgp_markers.h"
#include "articles/msgmans.h"

namespace fhr {

namespace {

// Attempts allowed per ordinary message and per nym message; a passphrase recalled from the cache
// uses up the first attempt.
constexpr int kMessageAttempts = 3;
constexpr int kNymAttempts = 5;

// An entry naming a symmetric layer contains the word passphrase, in any letter case.
bool NamesSymmetricLayer(const std::string& entry) { return AsciiLowered(entry).find("passphrase") != std::string::npos; }

bool IsHiddenRecipient(const std::string& entry) { return entry.find("00000000") != std::string::npos; }

// Appends a blank and the user ID to each entry that names a key, so the
// prompt shows whose key it is.
void LabelEntries(const GpgSetup& setup, StringList& entries) {
  for (std::string& entry : entries) {
    // Hidden recipients and symmetric-layer entries have no key to look up, and an entry whose
    // user ID comes back empty stays as it was.
    if (IsHiddenRecipient(entry) || NamesSymmetricLayer(entry)) continue;
    const std::string userId = GetKeyUserId(setup, entry);
    if (!userId.empty()) entry += " " + userId;
  }
}

std::string FirstWord(const std::string& text) { return FieldOf(0, text, ' ', ""); }

// A short key ID as the blending check compares it: without "0x", upper case.
std::string Comparable(const std::string& shortId) {
  // So 0xabcd1234, 0XABCD1234 and ABCD1234 all compare as ABCD1234.
  return AsciiUppered(shortId.starts_with("0x") || shortId.starts_with("0X") ? shortId.substr(2) : shortId);
}

std::string ShortIdOrMissing(const GpgSetup& setup, const std::string& key) {
  // A missing or unknown key becomes the bare 0x, which Comparable reduces to an empty ID, so two
  // missing keys compare equal.
  if (key.empty()) return "0x";
  const std::string id = ShortKeyId(setup, key);
  return id.empty() ? "0x" : id;
}

// An empty item ends the list: "a,b" gives a and b, "a,,b" gives only a, and an empty text gives
// none.
std::vector<std::string> SplitPasswords(const std::string& passwords) {
  std::vector<std::string> items;
  std::size_t start = 0;
  for (;;) {
    const auto comma = passwords.find(',', start);
    std::string item = passwords.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (item.empty()) break;
    items.push_back(std::move(item));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return items;
}

void WipeAll(std::vector<std::string>& texts) {
  for (std::string& text : texts) WipeText(text);
  texts.clear();
}

// Recalls the passphrase for `cacheId`; "" when nothing (or an empty text)
// is kept.
std::string Recall(const DecryptEnvironment& env, const std::string& cacheId) {
  std::string passphrase;
  // On a failed lookup the text is wiped, so nothing partly filled is returned.
  if (env.cache != nullptr && !env.cache->Lookup(cacheId, &passphrase)) WipeText(passphrase);
  return passphrase;
}

void Remember(const DecryptEnvironment& env, const std::string& cacheId, std::string& passphrase) {
  // Nothing is cached without a cache, a cache ID and a passphrase, but the caller's text is wiped
  // either way.
  if (env.cache != nullptr && !cacheId.empty() && !passphrase.empty()) env.cache->Add(cacheId, passphrase);
  WipeText(passphrase);
}

void Status(const DecryptEnvironment& env, std::string_view status) { env.prompts->ShowStatus(std::string(status)); }

// Judges the nymserver's signature of the layer just opened, from that
// run's status, and warns when it is not the nymserver's good signature.
void CheckNymserverSignature(const DecryptEnvironment& env, const SubjectLine& subject,
                             const std::vector<SignatureReport>& signatures, NymDecryptOutcome& outcome) {
  outcome.verdict = JudgeNymLayer(signatures, NymserverKeyId(env.setup, subject.keyid));
  outcome.signer = SignerOf(signatures);
  // With IGNORECKT set, the verdict and signer are still recorded, but no warning is shown.
  if (Settings(env.setup.settingsFile).Flag("IGNORECKT")) return;
  if (outcome.verdict == NymLayerVerdict::kUnsigned) {
    // A missing signature gets its own box; any other verdict short of the nymserver's good
    // signature goes to the front end, with the verification block the caller built beforehand.
    MsgDialog(std::string(kSignatureMissing), MsgKind::Warning, kMbOk);
  } else if (outcome.verdict != NymLayerVerdict::kNymserverGood) {
    env.prompts->ShowSignatureWarning(outcome.verification);
  }
}

// Opens the Encrypt-Key layers with the subject line's passwords and lists
// the recipients of what is inside. False when the user stopped or a layer
// would not open (reported).
bool PeelEncryptKeyLayers(const DecryptEnvironment& env, const SubjectLine& subject, StringList& lines,
                          StringList& keys) {
  std::string passwords = subject.kphrase;
  Settings settings(env.setup.settingsFile);
  const DontShowAgainNotice commaNotice{std::string(kCommaNoticeKey), std::string(kCommaNoticeCaption),
                                        std::string(kCommaNoticeText), true};
  // Comma-separated passwords first raise the don't-show-again notice; any answer but OK wipes the
  // passwords and stops.
  if (passwords.find(',') != std::string::npos && ShowDontShowAgain(settings, commaNotice) != kMrOk) {
    WipeText(passwords);
    return false;
  }
  const bool peeled = StripSymmetricLayers(env, lines, passwords);
  WipeText(passwords);
  if (!peeled) return false;
  // Once the symmetric layers are off, the text must still be a PGP message, for the public-key
  // layer to follow.
  if (!GPGIsPGPMessage(lines)) {
    MsgDialog(std::string(kNoInnerMessage), MsgKind::Information, kMbOk);
    return false;
  }
  StripDecryptedBanners(lines);
  keys.Clear();
  // keys is refilled with the inner message's recipients, replacing the symmetric entry the caller
  // saw first.
  Status(env, kStatusGettingKeys);
  return ListEncryptionKeys(env.setup, lines, keys);
}

}  // namespace

bool DecryptMessage(const DecryptEnvironment& env, StringList& lines, std::vector<SignatureReport>* signatures) {
  // A clear-signed text is only verified, with no key listing and no passphrase.
  if (signatures != nullptr) signatures->clear();
  if (GPGIsClearSigned(lines)) {
    Status(env, kStatusVerifying);
    WaitProcessing(100);
    const bool verified = VerifyClear(env.setup, lines, signatures);
    Status(env, "");
    return verified;
  }
  Status(env, kStatusGettingKeys);
  StringList keys;
  if (!ListEncryptionKeys(env.setup, lines, keys)) {
    Status(env, "");
    MsgDialog(std::string(kNoKeysOrdinary), MsgKind::Error, kMbOk);
    return false;
  }
  LabelEntries(env.setup, keys);
  // The cache name is the first blank-separated word of the first entry after labelling, so the
  // user ID LabelEntries appended is not part of it.
  const std::string cacheId = FirstWord(keys[0]);
  std::string passphrase = Recall(env, cacheId);
  // Example: a wrong cached passphrase fails attempt 1 and shows the bad-passphrase box, leaving
  // two prompts. An empty answer to a prompt ends the loop.
  for (int attempt = 1; attempt <= kMessageAttempts; ++attempt) {
    if (passphrase.empty()) {
      passphrase = env.prompts->AskPassphrase(MessagePassphrasePrompt(keys));
      if (passphrase.empty()) break;
    }
    Status(env, kStatusDecrypting);
    StringList diagnostics;
    DecryptedLayer layer;
    if (Decrypt(env.setup, lines, passphrase, &diagnostics, &layer)) {
      if (signatures != nullptr) *signatures = std::move(layer.signatures);
      Remember(env, cacheId, passphrase);
      Status(env, "");
      return true;
    }
    WaitProcessing(500);
    Status(env, "");
    WipeText(passphrase);
    // Only a wrong passphrase allows another try; any other gpg failure shows gpg's diagnostics
    // and ends the loop.
    if (!WrongPassphrase(diagnostics)) {
      ShowGPGDiagnostics(diagnostics);
      break;
    }
    MsgDialog(std::string(kBadPassphraseInfo), MsgKind::Information, kMbOk);
  }
  WipeText(passphrase);
  Status(env, "");
  return false;
}

bool StripSymmetricLayers(const DecryptEnvironment& env, StringList& lines, const std::string& passwords) {
  Status(env, kStatusDecrypting);
  std::vector<std::string> items = SplitPasswords(passwords);
  bool ok = true;
  // The passwords are tried in order, one layer each, and the first failure stops the rest.
  for (std::size_t i = 0; i < items.size() && ok; ++i) {
    StringList diagnostics;
    if (Decrypt(env.setup, lines, items[i], &diagnostics)) continue;
    ok = false;
    if (!WrongPassphrase(diagnostics)) {
      ShowGPGDiagnostics(diagnostics);
    } else if (items.size() == 1) {
      MsgDialog(std::string(kBadPassphraseError), MsgKind::Error, kMbOk);
    } else {
      // With several passwords, the box names the 1-based position of the one that failed, e.g. 2
      // for the second.
      MsgDialog(std::string(kBadPassphraseAtPosition) + std::to_string(i + 1) + ".   ", MsgKind::Error, kMbOk);
    }
  }
  WipeAll(items);
  Status(env, "");
  return ok;
}

NymDecryptOutcome DecryptNymMessage(const DecryptEnvironment& env, const SubjectLine& subject, StringList& lines) {
  NymDecryptOutcome outcome;
  // A verification block already in the text proves nothing (anyone can
  // write one into an article), so every message gets the full checks.
  if (GPGIsClearSigned(lines)) {
    Status(env, kStatusVerifying);
    std::vector<SignatureReport> signatures;
    outcome.ok = VerifyClear(env.setup, lines, &signatures);
    Status(env, "");
    if (outcome.ok) {
      outcome.verification = BuildVerificationBlock(signatures);
      CheckNymserverSignature(env, subject, signatures, outcome);
    }
    return outcome;
  }
  Status(env, kStatusGettingKeys);
  StringList keys;
  // An empty key list is treated like a failed listing.
  if (!ListEncryptionKeys(env.setup, lines, keys) || keys.empty()) {
    Status(env, "");
    MsgDialog(std::string(kNoKeysNym), MsgKind::Error, kMbOk);
    return outcome;
  }
  // The Encrypt-Key layers are peeled only when the outermost layer is symmetric and the subject
  // line's ekey is set.
  if (NamesSymmetricLayer(keys[0]) && subject.ekey && !PeelEncryptKeyLayers(env, subject, lines, keys)) {
    Status(env, "");
    return outcome;
  }
  WaitProcessing(10);
  const bool ignoreCkt = Settings(env.setup.settingsFile).Flag("IGNORECKT");
  // With throw-keyids, the prompt and cache use the subject line's key ID in place of the hidden
  // one, and blending is checked after decryption, once the key that opened the message is known.
  const bool throwKeyids = IsHiddenRecipient(keys[0]);
  if (throwKeyids) {
    keys[0] = subject.keyid;
  } else if (!NamesSymmetricLayer(keys[0])) {
    // A public-key layer is checked against the subject line's key at once; a blending warning
    // does not stop decryption.
    CheckBlending(env, subject.keyid, keys[0]);
  } else if (!ignoreCkt && MsgDialog(std::string(kUnexplainedSymmetricLayer), MsgKind::Information,
                                     kMbOkCancel) != kMrOk) {
    // Reached when the user cancels the box about an unexplained symmetric layer, a box that
    // IGNORECKT skips.
    Status(env, "");
    return outcome;
  }

  // The cache ID is copied before LabelEntries can append a user ID to keys[0].
  const std::string cacheId = keys[0];
  std::string passphrase = Recall(env, cacheId);
  // Labels are added once, just before the first prompt, so a cache hit needs no key lookups.
  bool labelled = false;
  for (int attempt = 1; attempt <= kNymAttempts; ++attempt) {
    if (passphrase.empty()) {
      if (!labelled) LabelEntries(env.setup, keys);
      labelled = true;
      passphrase = env.prompts->AskPassphrase(NymPassphrasePrompt(keys, throwKeyids));
      if (passphrase.empty()) break;
    }
    Status(env, kStatusDecrypting);
    WaitProcessing(10);
    StringList diagnostics;
    DecryptedLayer layer;
    if (Decrypt(env.setup, lines, passphrase, &diagnostics, &layer)) {
      outcome.ok = true;
      // With throw-keyids, the opening key is read from gpg's error lines; otherwise it is the
      // first entry's key ID without its label.
      const std::string opener = throwKeyids ? AnonymousRecipientKey(layer.errorLines) : FirstWord(keys[0]);
      if (throwKeyids) CheckBlending(env, subject.keyid, opener);
      // A subkey's ID names its primary key, as the user knows it.
      const std::string primary = opener.empty() ? std::string() : ShortKeyId(env.setup, opener);
      outcome.openedBy = primary.empty() ? opener : primary;
      Remember(env, cacheId, passphrase);
      Status(env, "");
      outcome.verification = BuildVerificationBlock(layer.signatures);
      CheckNymserverSignature(env, subject, layer.signatures, outcome);
      return outcome;
    }
    WaitProcessing(500);
    // The front end hears of each failed try before any box explains it.
    env.prompts->SignalFailedAttempt();
    Status(env, "");
    WipeText(passphrase);
    if (WrongPassphrase(diagnostics)) {
      MsgDialog(std::string(kBadPassphraseInfo), MsgKind::Information, kMbOk);
    } else {
      ShowGPGDiagnostics(diagnostics);
    }
  }
  WipeText(passphrase);
  Status(env, "");
  return outcome;
}

void StripDecryptedBanners(StringList& lines) {
  // Just below the header, leading blank lines, begin markers and ** lines are removed, but only
  // when the begin marker occurs somewhere in the text.
  std::size_t start = static_cast<std::size_t>(TMsgManager(lines).HeaderEnd()) + 1;
  if (FindMarker(lines, BeginPGPDecryptedMessage) >= 0) {
    while (start < lines.size() && (IsBlankLine(lines[start]) || lines[start] == BeginPGPDecryptedMessage ||
                                    lines[start] == "**")) {
      lines.Delete(start);
    }
  }
  if (FindMarker(lines, EndPGPDecryptedMessage) >= 0) {
    // From the end, trailing blank lines and end markers are removed, but only when the end marker
    // occurs somewhere in the text.
    while (!lines.empty() && (IsBlankLine(lines[lines.size() - 1]) ||
                              lines[lines.size() - 1] == EndPGPDecryptedMessage)) {
      lines.Delete(lines.size() - 1);
    }
  }
}

bool CheckBlending(const DecryptEnvironment& env, const std::string& nymKeyId, const std::string& messageKeyId) {
  const std::string nymShort = ShortIdOrMissing(env.setup, nymKeyId);
  const std::string messageShort = ShortIdOrMissing(env.setup, messageKeyId);
  // Keys whose short IDs match after Comparable pass silently with true.
  if (Comparable(nymShort) == Comparable(messageShort)) return true;
  const auto describe = [&](const std::string& shortId, const std::string& key) {
    // Each side reads as the short ID, a blank and the user ID; when the key is empty, it is just
    // the short ID and a blank.
    return shortId + " " + (key.empty() ? std::string() : GetKeyUserId(env.setup, key));
  };
  env.prompts->ShowBlendingWarning(describe(nymShort, nymKeyId), describe(messageShort, messageKeyId));
  return false;
}

}  // namespace fhr
