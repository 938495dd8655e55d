#pragma once
// The rules of the subject line editor, shared by the desktop's dialog and
// `fhr-cli subject set`: which of the user's secret keys a subject line may
// be tied to, what the key's nymserver allows (vell: Encrypt-Subject and
// Encrypt-Key; tyde: neither), the checks a line must pass before it is
// stored, and the record built from what the user chose.
#include <optional>
#include <string>
#include <vector>

#include "core/stringlist.h"
#include "subjects/subject_line.h"

namespace fhr {

class Settings;
class TFHRDB;
struct GpgSetup;

// The first entry of a new line's key list, standing for "no key yet".
inline constexpr const char* kSelectKeyEntry = "Select a PGP key";

// The keys a subject line may be tied to, as the editor lists them: "0x",
// the key's last 8 hex digits, two blanks and its user ID.
struct NymKeyOffer {
  std::vector<std::string> entries;
  int selected = -1;        // the entry to select; -1 when the list is empty
  std::string loadedKeyId;  // the record's key id, when its key is offered
  bool keyMissing = false;  // the record names a key that is not offered
};

// The offer from gpg's colon listing of the secret keys. A line without a
// key id (a new line) gets kSelectKeyEntry first and every usable key whose
// user ID no line in `namesInUse` has; a line with a key id is offered only
// that key. A key is usable when it is not expired (field 2 "e") and the
// domain of its user ID's address is one of `nymserverDomains` (letter case
// ignored), so a configuration message or reply always has a server.
NymKeyOffer OfferNymKeys(const StringList& secretListing, const std::string& recordKeyId,
                         const std::vector<std::string>& namesInUse, const std::vector<std::string>& nymserverDomains);

// The user IDs (up to the first ":") of the keys of `lines` (comma texts),
// the names another line would take away.
std::vector<std::string> NymNamesInUse(const GpgSetup& setup, const std::vector<std::string>& lines);

// The offer for a line with `recordKeyId` among `lines` (the other lines,
// comma texts), from the keyrings of `setup` and the nymserver list of `db`.
NymKeyOffer OfferNymKeys(const GpgSetup& setup, TFHRDB& db, const std::string& recordKeyId,
                         const std::vector<std::string>& lines);

// The key id of a list entry (the text up to its first blank); "" for
// kSelectKeyEntry and an empty entry.
std::string KeyIdOfEntry(const std::string& entry);

// The text shown instead of the editor when a line's key is not offered.
std::string MissingKeyText(const std::string& keyId);

// What a nym's nymserver allows the editor to offer.
enum class NymserverKind { kVell, kTyde, kNone };
struct SubjectKeyRule {
  NymserverKind kind = NymserverKind::kNone;
  bool subjectEnabled = false;     // the subject needs a nymserver
  bool encryptSubEnabled = false;  // vell, unless the line was stored hashed
  bool encryptKeyEnabled = false;  // vell only
  std::string encryptKeyCaption;   // the Encrypt-Key box's caption
};

// The rule for the nymserver type ("vell", "tyde", anything else) of a key.
// `loadedHashed`: the line was stored with esub "0", and a hashed subject
// line stays hashed (its nymserver tags it so). `serversCipher` is the
// server's "encryptkey" from the servers file ("" when it has none).
SubjectKeyRule KeyRuleFor(const std::string& nymserverType, bool loadedHashed, const std::string& serversCipher);

// The lower-cased domain of the address in a key list entry.
std::string NymserverDomainOfEntry(const std::string& entry);

// The rule for a key list entry: its nymserver's type from `db`, and for a
// vell server its cipher from the servers file (an ini file, a section per
// domain, key "encryptkey"; a missing file has none).
SubjectKeyRule KeyRuleForEntry(TFHRDB& db, const std::string& serversFile, const std::string& entry,
                               bool loadedHashed);

struct SubjectLineEdit;

// Unticks what the rule switches off, as the editor does when a key is
// chosen. The text of the refusal when `requested` asked for something the
// rule switches off ("" when nothing was refused).
std::string ApplyKeyRule(const SubjectKeyRule& rule, SubjectLineEdit& edit, bool requestedEncryptSub,
                         bool requestedEncryptKey);

// What the user chose for one subject line.
struct SubjectLineEdit {
  std::string subno;  // empty for a new line
  bool active = true;
  std::string keyEntry;  // the selected key list entry
  std::string subject;
  bool encryptSub = false;
  std::string subPhrase;
  bool encryptKey = false;
  std::string keyPhrase;

  SubjectLineEdit() = default;
  SubjectLineEdit(const SubjectLineEdit&) = default;
  SubjectLineEdit& operator=(const SubjectLineEdit&) = default;
  ~SubjectLineEdit();  // wipes the secrets
};

// Why a line cannot be stored, in the order the checks run.
enum class SubjectLineProblem {
  kNone,
  kNoNym,
  kNoSubject,
  kNoSubPhrase,
  kNoKeyPhrase,
  kControlByte,        // a control byte in the subject or a password would split the stored line
  kCommaNotConfirmed,  // the user cancelled the notice on commas
  kHashedDuplicate,
  kEsubDuplicate,
};
struct SubjectLineCheck {
  SubjectLineProblem problem = SubjectLineProblem::kNone;
  std::string message;  // the information box's text; "" for kNone and the notice
};

// Checks a line against `otherLines` (the comma texts of every other line).
// An Encrypt-Key password holding a comma shows the don't-show-again notice
// "commas" (through `settings`), since a comma separates several passwords.
SubjectLineCheck CheckSubjectLineEdit(const SubjectLineEdit& edit, const std::vector<std::string>& otherLines,
                                      Settings& settings);

// Every line of `lines` (comma texts) but the one numbered `subno`; all of
// them when `subno` is empty (a new line).
std::vector<std::string> OtherSubjectLines(const StringList& lines, const std::string& subno);

// The record of an edit. It keeps only the passwords it uses: the ESUB
// passphrase only with Encrypt-Subject, the Encrypt-Key passwords only with
// Encrypt-Key, so a password the user switched off is not stored.
SubjectLine SubjectLineOf(const SubjectLineEdit& edit);

// The stored comma text of a checked edit. A new line gets its number here
// (AllocateSubjectNumber, also above every number in `unsavedLines`, the
// lines not yet written); nothing when it could not be allocated.
std::optional<std::string> FinishSubjectLine(TFHRDB& db, const SubjectLineEdit& edit,
                                             const std::vector<std::string>& unsavedLines);

// The texts of the editor.
inline constexpr const char* kCommasNoticeKey = "commas";
inline constexpr const char* kModifiedQuestion = "Your data is modified. Save your changes?   ";
inline constexpr const char* kDeleteSubjectQuestion = "Delete this subject/passphrase now?   ";

}  // namespace fhr
