#pragma once
// How an account decides whether to trust the certificate a news server
// shows over TLS: the system's trust store with the host name ("system"),
// one certificate fixed by its SHA-256 fingerprint and accepted the first
// time it is seen ("pin"), or no check at all ("none"). The words the user
// is shown about it live here too, so both front ends say the same.
#include <optional>
#include <string>
#include <string_view>

#include "nntp/net_stream.h"

namespace fhr {

enum class CertificateCheck { kSystem, kPin, kNone };

// "system", "pin" or "none" in any letter case; nothing for anything else.
std::optional<CertificateCheck> ParseCertificateCheck(std::string_view text);
// The stored word: "system", "pin" or "none".
const char* CertificateCheckName(CertificateCheck check);

// A SHA-256 fingerprint as the user may give it (64 hex digits, any letter
// case, pairs optionally separated by colons) in the form the program keeps
// and shows: 64 upper-case hex digits. Nothing when it is not one.
std::optional<std::string> NormalizePin(std::string_view text);

// What the account's rule says about a certificate.
enum class CertificateVerdict {
  kTrusted,       // connect
  kUntrusted,     // "system": the trust store or the host name refuses it
  kFirstUse,      // "pin" without a pin yet: ask, and pin it when accepted
  kChanged,       // "pin" with another pin: warn, and ask whether to pin the new one
  kOfferPin,      // an account stored before the check existed: offer the pin, connect either way
};

struct CertificateRule {
  CertificateCheck check = CertificateCheck::kPin;
  std::string pin;  // NormalizePin form, or empty
  // The account was stored before certificates were checked: an unpinned
  // certificate is offered for pinning, and the account keeps working when
  // nobody takes the offer.
  bool stored_before_checks = true;
};

CertificateVerdict JudgeCertificate(const CertificateRule& rule, const ServerCertificate& certificate);

// The log line of every TLS connection: subject and fingerprint.
std::string CertificateLogLine(const ServerCertificate& certificate);

// The question asked for kFirstUse and kOfferPin (Yes pins it), and the
// warning asked for kChanged (Yes replaces the pin).
std::string FirstUseQuestion(const std::string& host, const ServerCertificate& certificate);
std::string ChangedCertificateWarning(const std::string& host, const std::string& old_pin,
                                      const ServerCertificate& certificate);

// Why the connection ends, with what the user can do: `account` names the
// account for the command that pins the certificate.
std::string UntrustedRefusal(const std::string& host, const ServerCertificate& certificate);
// A first contact that the user `declined`, or that nobody was there to confirm.
std::string UnconfirmedRefusal(const std::string& account, const ServerCertificate& certificate, bool declined);
std::string ChangedRefusal(const std::string& account, const ServerCertificate& certificate);

}  // namespace fhr
