/*
 * Reads what a gpg run reported, never the message text. A diagnostics list holds gpg's error
 * lines, a "-----" line, then its status lines; SplitDiagnostics divides it, and WrongPassphrase
 * and ShowGPGDiagnostics work on the two halves. AnonymousRecipientKey scans only the error lines,
 * and NymserverKeyId asks the keyring. JudgeLayer ranks a layer's signature reports, and
 * JudgeNymLayer builds on its ranking to check whether a good signature comes from the nymserver's
 * key.
 */
#include "decrypt/gpg_verdicts.h"

#include <algorithm>
#include <cctype>

#include "articles/message_text.h"
#include "core/text_helpers.h"
#include "gnupg/gpg_error_report.h"
#include "gnupg/gpg_keys.h"
#include "gnupg/gpg_process.h"

namespace fhr {

namespace {

// Matched at the very start of a line; the key ID is the first space-separated word after it.
constexpr std::string_view kTryingSecretKey = "gpg: anonymous recipient; trying secret key ";
constexpr std::string_view kAnonymousRecipientFound = "gpg: okay, we are the anonymous recipient.";

// An empty string is rejected, so "" never passes as a key ID.
bool IsHex(const std::string& text) { return !text.empty() && std::all_of(text.begin(), text.end(), IsHexDigit); }

// The states that make a layer's signatures bad; kUnknownKey is not among them, so it ranks below
// these.
bool BadState(SignatureState state) {
  return state == SignatureState::kBad || state == SignatureState::kError ||
         state == SignatureState::kExpiredSignature || state == SignatureState::kExpiredKey ||
         state == SignatureState::kRevokedKey;
}

}  // namespace

void SplitDiagnostics(const StringList& diagnostics, StringList* errorLines, StringList* statusLines) {
  errorLines->Clear();
  statusLines->Clear();
  bool status = false;
  for (const std::string& line : diagnostics) {
    // Only the first "-----" switches to status lines; a later "-----" is kept as a status line.
    if (!status && line == "-----") {
      status = true;
      continue;
    }
    (status ? statusLines : errorLines)->Add(line);
  }
}

void ShowGPGDiagnostics(const StringList& diagnostics) {
  StringList errorLines;
  StringList statusLines;
  SplitDiagnostics(diagnostics, &errorLines, &statusLines);
  ShowGPGError(errorLines, statusLines);
}

bool HasStatusKeyword(const StringList& statusLines, std::string_view keyword) {
  return std::any_of(statusLines.begin(), statusLines.end(), [&](const std::string& line) {
    // A line that does not parse as a status line never matches.
    const auto parsed = ParseStatusLine(line);
    return parsed && parsed->keyword == keyword;
  });
}

bool WrongPassphrase(const StringList& diagnostics) {
  StringList errorLines;
  StringList statusLines;
  SplitDiagnostics(diagnostics, &errorLines, &statusLines);
  // Without DECRYPTION_FAILED the run is never counted as a wrong passphrase, even when
  // BAD_PASSPHRASE is present.
  if (!HasStatusKeyword(statusLines, "DECRYPTION_FAILED")) return false;
  if (HasStatusKeyword(statusLines, "BAD_PASSPHRASE")) return true;
  // The error line must match exactly; IndexOf gives -1 when it is absent.
  return HasStatusKeyword(statusLines, "NEED_PASSPHRASE_SYM") &&
         errorLines.IndexOf("gpg: decryption failed: bad key") >= 0;
}

std::string AnonymousRecipientKey(const StringList& runErrorLines) {
  std::string tried;
  for (const std::string& line : runErrorLines) {
    // Each matching line overwrites `tried`, so the last one before this line wins; when this line
    // never comes, the last one tried is still returned.
    if (line == kAnonymousRecipientFound) break;
    if (!line.starts_with(kTryingSecretKey)) continue;
    const std::string id = FieldOf(0, line.substr(kTryingSecretKey.size()), ' ', "");
    // The last 8 digits are kept and uppercased: "0123456789abcdef" gives "0x89ABCDEF". A word
    // shorter than 8 digits, or one that is not hex, is skipped.
    if (id.size() >= 8 && IsHex(id)) tried = "0x" + AsciiUppered(id.substr(id.size() - 8));
  }
  return tried;
}

std::string NymserverKeyId(const GpgSetup& setup, const std::string& nymKeyId) {
  const std::string domain = DomainOf(AddressIn(GetKeyUserId(setup, nymKeyId)));
  if (domain.empty()) return {};
  // "send@" comes first; "config@" is looked up only when the send@ record gives no 16-digit hex
  // ID.
  for (const char* user : {"send@", "config@"}) {
    const std::string record = GetPublicKeyLine(setup, user + domain);
    // The fifth colon-separated field of the key's record.
    const std::string id = FieldOf(4, record, ':', "");
    if (id.size() == 16 && IsHex(id)) return AsciiUppered(id);
  }
  return {};
}

InnerLayerVerdict JudgeLayer(const std::vector<SignatureReport>& signatures) {
  if (signatures.empty()) return InnerLayerVerdict::kUnsigned;
  const auto any = [&](auto test) { return std::any_of(signatures.begin(), signatures.end(), test); };
  // Bad outranks unknown: one bad report and one report with an unknown key give kBadSignature.
  if (any([](const SignatureReport& s) { return BadState(s.state); })) return InnerLayerVerdict::kBadSignature;
  if (any([](const SignatureReport& s) { return s.state == SignatureState::kUnknownKey; })) {
    return InnerLayerVerdict::kUnknownKey;
  }
  return InnerLayerVerdict::kGood;
}

NymLayerVerdict JudgeNymLayer(const std::vector<SignatureReport>& signatures, const std::string& nymserverKeyId) {
  // Every verdict except all-good carries over one to one; only an all-good layer goes on to the
  // signer check.
  switch (JudgeLayer(signatures)) {
    case InnerLayerVerdict::kUnsigned:
      return NymLayerVerdict::kUnsigned;
    case InnerLayerVerdict::kBadSignature:
      return NymLayerVerdict::kBadSignature;
    case InnerLayerVerdict::kUnknownKey:
      return NymLayerVerdict::kUnknownKey;
    default:
      break;
  }
  const std::string server = AsciiUppered(nymserverKeyId);
  // The ID is uppercased but the fingerprint is compared as given, and ends_with is
  // case-sensitive. One good signature with a matching fingerprint is enough; an ID that is not 16
  // hex digits gives kOtherSigner.
  const bool byNymserver = server.size() == 16 && IsHex(server) && std::any_of(signatures.begin(), signatures.end(), [&](const auto& s) {
                             return s.Good() && s.primaryFingerprint.ends_with(server);
                           });
  return byNymserver ? NymLayerVerdict::kNymserverGood : NymLayerVerdict::kOtherSigner;
}

std::string SignerOf(const std::vector<SignatureReport>& signatures) {
  // Only the first report counts, even when the layer has several signatures.
  return signatures.empty() ? std::string() : signatures.front().keyId;
}

}  // namespace fhr
