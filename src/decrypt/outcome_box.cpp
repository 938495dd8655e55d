/*
 * Maps each status that ended before gpg ran to the text and kind of its box, and ShowOutcomeBox
 * displays that box.
 */
#include "decrypt/outcome_box.h"

#include "decrypt/nym_header.h"

namespace fhr {

std::optional<OutcomeBox> OutcomeBoxFor(StoredDecryptStatus status, const std::string& nymserverDomain) {
  switch (status) {
    case StoredDecryptStatus::kNothingToDecrypt:
      return OutcomeBox{std::string(kNothingToDecryptText), MsgKind::Information};
    case StoredDecryptStatus::kNoNymKey:
      return OutcomeBox{std::string(kNoNymKeyText), MsgKind::Information};
    case StoredDecryptStatus::kNoNymserverType:
      return OutcomeBox{NoNymserverTypeText(nymserverDomain), MsgKind::Error};
    // No box for these: the workflow has reported failures already, and a success needs none.
    case StoredDecryptStatus::kFailed:
    case StoredDecryptStatus::kDecrypted:
      break;
  }
  return std::nullopt;
}

bool ShowOutcomeBox(StoredDecryptStatus status, const std::string& nymserverDomain) {
  const std::optional<OutcomeBox> box = OutcomeBoxFor(status, nymserverDomain);
  if (!box) return false;
  MsgDialog(box->text, box->kind, kMbOk);
  return true;
}

}  // namespace fhr
