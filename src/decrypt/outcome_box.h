#pragma once
// The box both desktop windows show when the decryption of a stored message
// stopped before gpg ran: there was nothing to decrypt, the nym has no key,
// or its nymserver has no type. A failure that gpg or the user caused has
// been told by the workflow already, and a decryption that worked needs no
// box.
#include <optional>
#include <string>
#include <string_view>

#include "core/msgdialog.h"
#include "decrypt/stored_message_decrypt.h"

namespace fhr {

inline constexpr std::string_view kNothingToDecryptText = "Nothing to decrypt!";

struct OutcomeBox {
  std::string text;
  MsgKind kind = MsgKind::Information;  // gives the caption (MakeMsgBox)
};

// The box for an outcome with `status` (and, with kNoNymserverType, the
// outcome's `nymserverDomain`), or none when the workflow has said all
// there is.
std::optional<OutcomeBox> OutcomeBoxFor(StoredDecryptStatus status, const std::string& nymserverDomain = "");

// Shows that box (OK alone) through MsgDialog, when there is one; answers
// whether it did, that is whether the decryption stopped before gpg ran.
bool ShowOutcomeBox(StoredDecryptStatus status, const std::string& nymserverDomain = "");

}  // namespace fhr
