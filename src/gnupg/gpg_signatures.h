#pragma once
// The signatures of one gpg run, read from its status lines alone (GOODSIG,
// BADSIG, ERRSIG, VALIDSIG, NO_PUBKEY and their kin), never from its error
// lines: those also carry text the sender chose (the literal data's file
// name, a signer's user ID), which must never be taken for gpg's verdict.
#include <ctime>
#include <string>
#include <vector>

#include "core/stringlist.h"

namespace fhr {

enum class SignatureState {
  kGood,              // GOODSIG
  kBad,               // BADSIG: the signed data was changed
  kUnknownKey,        // ERRSIG with NO_PUBKEY: the signer's key is not on the keyring
  kError,             // ERRSIG for another reason (unusable algorithm, damaged packet)
  kExpiredSignature,  // EXPSIG: good, but the signature has expired
  kExpiredKey,        // EXPKEYSIG: good, by a key that has expired
  kRevokedKey,        // REVKEYSIG: good, by a key its owner revoked
};

struct SignatureReport {
  SignatureState state = SignatureState::kError;
  // The signing key's ID as gpg gave it (16 hex digits, upper case; "" when
  // gpg gave none that looked like one).
  std::string keyId;
  // The signer's user ID as gpg's status line carried it, its %XX escapes
  // undone. Chosen by whoever made the key: quote it before showing it.
  std::string userId;
  // From VALIDSIG: the fingerprint of the primary key (upper case), "".
  std::string primaryFingerprint;
  std::time_t created = 0;  // when the signature was made; 0 when gpg did not say
  int publicKeyAlgorithm = 0;
  // Good, whatever else gpg noted about the key or the signature's age.
  bool Good() const { return state == SignatureState::kGood; }
};

// The signatures of a run in gpg's order. Status lines that are damaged or
// of other kinds are skipped.
std::vector<SignatureReport> ReadSignatureReports(const StringList& statusLines);

// `text` made safe to show between double quotes on one line: control
// bytes, DEL, '"' and '\' are written as escapes, and it is cut to at most
// `limit` bytes (never inside a UTF-8 character).
std::string QuotedForDisplay(const std::string& text, std::size_t limit = 128);

// The verification lines of a run, in gpg's own wording but made from the
// reports: the banner "*** PGP SIGNATURE VERIFICATION ***", for each
// signature "*** Signature made ... using ALGO key ID XXXXXXXX" and its
// verdict ("*** Good signature from "..."", "*** BAD signature from "..."",
// "*** Can't check signature: public key not found", ...), then "***
// Verified MM/DD/YY HH:NN:SS" (local time `now`). Every line starts with a
// fixed text; what the signer chose appears only quoted inside it. Empty
// when the run had no signature.
StringList BuildVerificationBlock(const std::vector<SignatureReport>& reports, std::time_t now);
StringList BuildVerificationBlock(const std::vector<SignatureReport>& reports);

}  // namespace fhr
