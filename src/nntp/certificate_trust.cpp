/*
 * Converts the account's certificate check to and from its stored word and brings a user-given
 * SHA-256 pin into one form. It judges a server's certificate against the account's rule and
 * builds the log line, questions and refusal messages. JudgeCertificate compares pins with plain
 * string equality, so pins and fingerprints must share NormalizePin's upper-case form.
 */
#include "nntp/certificate_trust.h"

#include "core/text_helpers.h"

namespace fhr {

std::optional<CertificateCheck> ParseCertificateCheck(std::string_view text) {
  // Lowering first lets "PIN" and "Pin" parse like "pin".
  const std::string word = AsciiLowered(std::string(text));
  if (word == "system") return CertificateCheck::kSystem;
  if (word == "pin") return CertificateCheck::kPin;
  if (word == "none") return CertificateCheck::kNone;
  return std::nullopt;
}

const char* CertificateCheckName(CertificateCheck check) {
  switch (check) {
    case CertificateCheck::kSystem: return "system";
    case CertificateCheck::kNone: return "none";
    case CertificateCheck::kPin: break;
  }
  // kPin, and any value outside the three cases, yields "pin".
  return "pin";
}

std::optional<std::string> NormalizePin(std::string_view text) {
  std::string digits;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A colon only between two pairs, as OpenSSL prints fingerprints.
    if (c == ':' && i % 3 == 2 && i + 1 < text.size()) continue;
    if (!IsHexDigit(c)) return std::nullopt;
    digits += c;
  }
  // A SHA-256 digest is 32 bytes, so 64 hex digits; "AB:CD" repeated to 32 pairs has 95 characters
  // and 64 digits.
  if (digits.size() != 64) return std::nullopt;
  return AsciiUppered(digits);
}

CertificateVerdict JudgeCertificate(const CertificateRule& rule, const ServerCertificate& certificate) {
  switch (rule.check) {
    case CertificateCheck::kNone:
      // kNone trusts any certificate, even one without a fingerprint.
      return CertificateVerdict::kTrusted;
    case CertificateCheck::kSystem:
      // Any non-empty reason makes the certificate untrusted.
      return certificate.untrusted_because.empty() ? CertificateVerdict::kTrusted : CertificateVerdict::kUntrusted;
    case CertificateCheck::kPin:
      break;
  }
  // Without a fingerprint, a pin can be neither compared nor offered.
  if (certificate.fingerprint.empty()) return CertificateVerdict::kUntrusted;
  // With no pin yet, an account stored before checks existed gets kOfferPin, and a newer one gets
  // kFirstUse.
  if (rule.pin.empty()) return rule.stored_before_checks ? CertificateVerdict::kOfferPin : CertificateVerdict::kFirstUse;
  // Any difference in the string, letter case included, counts as a changed certificate.
  return rule.pin == certificate.fingerprint ? CertificateVerdict::kTrusted : CertificateVerdict::kChanged;
}

std::string CertificateLogLine(const ServerCertificate& certificate) {
  // Empty fields get a placeholder, so the line names both parts.
  return "Server certificate: " + (certificate.subject.empty() ? std::string("(no subject)") : certificate.subject) +
         ", SHA-256 " + (certificate.fingerprint.empty() ? std::string("(none)") : certificate.fingerprint);
}

std::string FirstUseQuestion(const std::string& host, const ServerCertificate& certificate) {
  return "The news server " + host + " shows a certificate this account has not seen before:\n\n" +
         "Subject: " + certificate.subject + "\nSHA-256: " + certificate.fingerprint +
         "\n\nCompare the fingerprint with the one your news provider publishes.\n"
         "Trust this certificate and remember it for this account?";
}

std::string ChangedCertificateWarning(const std::string& host, const std::string& old_pin,
                                      const ServerCertificate& certificate) {
  return "WARNING: THE CERTIFICATE OF " + host + " HAS CHANGED!\n\n" +
         "Someone may be intercepting your connection to read your password and your mail traffic.\n"
         "It may also be an honest renewal by your news provider: ask them before you go on.\n\n"
         "Remembered SHA-256: " + old_pin + "\nSHA-256 shown now:  " + certificate.fingerprint +
         "\nSubject: " + certificate.subject +
         "\n\nNothing has been sent. Trust the NEW certificate and replace the remembered one?";
}

std::string UntrustedRefusal(const std::string& host, const ServerCertificate& certificate) {
  // The reason from the certificate goes in parentheses after the host.
  return "The certificate of " + host + " is not trusted (" + certificate.untrusted_because +
         "); nothing was sent. SHA-256 " + certificate.fingerprint;
}

std::string UnconfirmedRefusal(const std::string& account, const ServerCertificate& certificate, bool declined) {
  // `declined` picks the opening clause; both endings give the command that pins this fingerprint
  // for the account.
  return std::string(declined ? "The server's certificate was not trusted"
                              : "The server's certificate is not known to this account and nobody is here to "
                                "confirm it") +
         "; nothing was sent. SHA-256 " + certificate.fingerprint +
         ". If it is your server's, pin it: fhr-cli account set " + account + " --pin " + certificate.fingerprint;
}

std::string ChangedRefusal(const std::string& account, const ServerCertificate& certificate) {
  return "The server's certificate has CHANGED and was refused; nothing was sent. SHA-256 now " +
         certificate.fingerprint + ". Only if your news provider confirms the new certificate: fhr-cli account set " +
         account + " --pin " + certificate.fingerprint;
}

}  // namespace fhr
