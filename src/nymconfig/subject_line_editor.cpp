/*
 * Holds the subject line editor's rules as plain functions over strings and records. The key offer
 * is built from gpg's colon listing, the names other lines already use, and the nymserver domains.
 * The chosen entry's domain then selects a SubjectKeyRule, which ApplyKeyRule enforces on the
 * edit. CheckSubjectLineEdit vets the edit in a fixed order, and SubjectLineOf and
 * FinishSubjectLine turn it into the stored comma text, numbering a new line last.
 */
#include "nymconfig/subject_line_editor.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "articles/message_text.h"
#include "core/dont_show_again.h"
#include "core/field_bytes.h"
#include "core/ini_file.h"
#include "core/text_helpers.h"
#include "gnupg/gpg_keys.h"
#include "storage/fhrdb.h"

namespace fhr {
namespace {

constexpr const char* kCommasNoticeText =
    "I see your Encrypt-Key password contains a comma. In case you didn't know, commas are reserved for separating "
    "multiple passwords in the Encrypt-Key field. If you have a single password that contains a comma, the "
    "decryption will fail.";

// Key ids compare with ASCII case ignored, so "0xABCD1234" matches "0xabcd1234".
bool SameKeyId(const std::string& a, const std::string& b) { return AsciiLowered(a) == AsciiLowered(b); }

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool KnownDomain(const std::vector<std::string>& domains, const std::string& domain) {
  const std::string lowered = AsciiLowered(domain);
  // An empty domain, from a user ID without an address, never counts as known.
  return !lowered.empty() && std::any_of(domains.begin(), domains.end(),
                                         [&](const std::string& d) { return AsciiLowered(d) == lowered; });
}

}  // namespace

NymKeyOffer OfferNymKeys(const StringList& secretListing, const std::string& recordKeyId,
                         const std::vector<std::string>& namesInUse, const std::vector<std::string>& nymserverDomains) {
  NymKeyOffer offer;
  const bool newLine = recordKeyId.empty();
  if (newLine) offer.entries.emplace_back(kSelectKeyEntry);
  for (const std::string& line : secretListing) {
    // Only secret key lines count, and a key whose second field is "e" is skipped.
    if (FieldOf(0, line, ':', "") != "sec" || FieldOf(1, line, ':', "") == "e") continue;
    const std::string longId = FieldOf(4, line, ':', "");
    // The short id is the last 8 characters of the long id: "0123456789ABCDEF" gives "0x89ABCDEF".
    // A shorter id is kept whole.
    const std::string keyId = "0x" + longId.substr(longId.size() < 8 ? 0 : longId.size() - 8);
    const bool ownKey = !newLine && SameKeyId(keyId, recordKeyId);
    // An existing line is offered only its own key; every other key is skipped before any further
    // test.
    if (!newLine && !ownKey) continue;
    const std::string userId = FieldOf(9, line, ':', "");
    // A line's own key is never dropped for its name being in use.
    if (!ownKey && Contains(namesInUse, userId)) continue;
    // This test also applies to the line's own key. A stored key whose domain has left the
    // nymserver list is not offered, so keyMissing comes out true.
    if (!KnownDomain(nymserverDomains, DomainOf(AddressIn(userId)))) continue;
    if (ownKey) {
      // The index is taken before push_back, so it points at this key's entry.
      offer.selected = static_cast<int>(offer.entries.size());
      offer.loadedKeyId = keyId;
    }
    offer.entries.push_back(keyId + "  " + userId);
  }
  // A new line never has a missing key. An existing line has one when its key was not pushed.
  offer.keyMissing = !newLine && offer.loadedKeyId.empty();
  // A new line selects the placeholder at index 0. An existing line whose key was not offered has
  // an empty list and keeps -1.
  if (offer.selected < 0 && !offer.entries.empty()) offer.selected = 0;
  return offer;
}

std::vector<std::string> NymNamesInUse(const GpgSetup& setup, const std::vector<std::string>& lines) {
  std::vector<std::string> names;
  for (const std::string& text : lines) {
    // A line without a key id adds no name, and neither does a key for which NymNameForKey finds
    // no name.
    const std::string keyId = ParseSubjectLine(text).keyid;
    if (keyId.empty()) continue;
    const std::string name = NymNameForKey(setup, keyId);
    if (!name.empty()) names.push_back(name);
  }
  return names;
}

NymKeyOffer OfferNymKeys(const GpgSetup& setup, TFHRDB& db, const std::string& recordKeyId,
                         const std::vector<std::string>& lines) {
  StringList listing;
  ListSecretKeys(setup, &listing, "");
  StringList domains;
  db.ListNymservers(domains);
  // Only a new line chooses among the keys; an existing one keeps its own.
  const std::vector<std::string> names = recordKeyId.empty() ? NymNamesInUse(setup, lines) : std::vector<std::string>{};
  return OfferNymKeys(listing, recordKeyId, names, domains.lines());
}

std::string KeyIdOfEntry(const std::string& entry) {
  if (entry == kSelectKeyEntry) return "";
  // An entry is "0x…", two blanks and the user ID, so the text before the first blank is the id.
  // An entry with no blank is returned whole.
  return entry.substr(0, entry.find(' '));
}

std::string MissingKeyText(const std::string& keyId) {
  return "PROBLEM: The PGP key, " + keyId + ", for this nym is missing!   ";
}

SubjectKeyRule KeyRuleFor(const std::string& nymserverType, bool loadedHashed, const std::string& serversCipher) {
  SubjectKeyRule rule;
  rule.encryptKeyCaption = "Encrypt Key";
  // Any other type, including the "error" of an unknown domain, leaves every box disabled and the
  // kind kNone.
  const std::string type = AsciiLowered(nymserverType);
  if (type == "vell") {
    rule.kind = NymserverKind::kVell;
    rule.subjectEnabled = true;
    // A line stored hashed stays hashed, so Encrypt-Subject is disabled for it even on a vell
    // server.
    rule.encryptSubEnabled = !loadedHashed;
    rule.encryptKeyEnabled = true;
    const std::string cipher = AsciiLowered(serversCipher);
    // The caption follows the cipher: "cast" gives Encrypt-CAST, while "idea" or "" gives the
    // generic Encrypt-Key.
    rule.encryptKeyCaption = cipher == "3des" ? "Encrypt-3DES" : cipher == "cast" ? "Encrypt-CAST" : "Encrypt-Key";
  } else if (type == "tyde") {
    rule.kind = NymserverKind::kTyde;
    rule.subjectEnabled = true;
  }
  return rule;
}

std::string NymserverDomainOfEntry(const std::string& entry) { return AsciiLowered(DomainOf(AddressIn(entry))); }

SubjectKeyRule KeyRuleForEntry(TFHRDB& db, const std::string& serversFile, const std::string& entry,
                               bool loadedHashed) {
  const std::string domain = NymserverDomainOfEntry(entry);
  // An entry with no domain, such as kSelectKeyEntry, is treated as an unknown server without
  // asking the database.
  const std::string type = domain.empty() ? "error" : db.NymserverType(domain);
  std::string cipher;
  // The servers file is read only for a vell server; a missing key gives "" and so the generic
  // caption.
  if (AsciiLowered(type) == "vell") cipher = IniFile(serversFile).Read(domain, "encryptkey").value_or("");
  return KeyRuleFor(type, loadedHashed, cipher);
}

std::string ApplyKeyRule(const SubjectKeyRule& rule, SubjectLineEdit& edit, bool requestedEncryptSub,
                         bool requestedEncryptKey) {
  // Each refusal returns before anything is unticked, so a refused request leaves the edit
  // unchanged.
  if (!rule.subjectEnabled) return "the key's domain is not a known nymserver";
  if (requestedEncryptSub && !rule.encryptSubEnabled) {
    return rule.kind == NymserverKind::kVell ? "a hashed subject line stays hashed"
                                             : "a tyde nymserver does not encrypt subjects";
  }
  if (requestedEncryptKey && !rule.encryptKeyEnabled) return "a tyde nymserver adds no Encrypt-Key layer";
  // With nothing refused, whatever the rule disables is still cleared; for example, a vell line
  // loaded hashed loses encryptSub.
  if (!rule.encryptSubEnabled) edit.encryptSub = false;
  if (!rule.encryptKeyEnabled) edit.encryptKey = false;
  return "";
}

SubjectLineEdit::~SubjectLineEdit() {
  WipeText(subject);
  WipeText(subPhrase);
  WipeText(keyPhrase);
}

SubjectLineCheck CheckSubjectLineEdit(const SubjectLineEdit& edit, const std::vector<std::string>& otherLines,
                                      Settings& settings) {
  // The ESUB password counts only with Encrypt-Subject on, both for the required check and for the
  // duplicate test below.
  const std::string passphrase = edit.encryptSub ? edit.subPhrase : "";
  if (KeyIdOfEntry(edit.keyEntry).empty()) return {SubjectLineProblem::kNoNym, "The NYM field is required!   "};
  if (edit.subject.empty()) return {SubjectLineProblem::kNoSubject, "The subject field is required!   "};
  if (edit.encryptSub && passphrase.empty()) {
    return {SubjectLineProblem::kNoSubPhrase, "With encryption enabled a password is required!   "};
  }
  if (edit.encryptKey && edit.keyPhrase.empty()) {
    return {SubjectLineProblem::kNoKeyPhrase, "With encrypt-key enabled a password is required!   "};
  }
  // Passwords whose boxes are off are checked as empty, so a leftover control byte in an unused
  // box is not refused.
  const std::pair<std::string_view, std::string_view> typed[] = {
      {"subject", edit.subject},
      {"Encrypt-Subject password", passphrase},
      {"Encrypt-Key password", edit.encryptKey ? std::string_view(edit.keyPhrase) : std::string_view()}};
  for (const auto& [label, value] : typed) {
    std::string refusal = ControlByteRefusal(label, value);
    if (!refusal.empty()) return {SubjectLineProblem::kControlByte, std::move(refusal)};
  }
  if (edit.encryptKey && edit.keyPhrase.find(',') != std::string::npos) {
    const DontShowAgainNotice notice{.key = kCommasNoticeKey,
                                     .caption = "Encrypt-Key Comma Usage",
                                     .text = kCommasNoticeText,
                                     .withCancel = true};
    // Any answer but OK stops the save with an empty message, since the notice itself was the
    // explanation.
    if (ShowDontShowAgain(settings, notice) != kMrOk) return {SubjectLineProblem::kCommaNotConfirmed, ""};
  }
  SubjectLine line;
  line.subject = edit.subject;
  line.esub = edit.encryptSub;
  line.ephrase = passphrase;
  // Duplicates are judged on the subject, the ESUB flag and the passphrase only. The key and the
  // Encrypt-Key settings play no part.
  if (FindDuplicateSubjectLine(line, otherLines) >= 0) {
    // An empty passphrase here means Encrypt-Subject is off, so the clash is between two hashed
    // lines.
    if (passphrase.empty()) return {SubjectLineProblem::kHashedDuplicate, "This HASHED subject already exists!   "};
    return {SubjectLineProblem::kEsubDuplicate, "This ESUB subject/password pair already exists!   "};
  }
  return {};
}

std::vector<std::string> OtherSubjectLines(const StringList& lines, const std::string& subno) {
  std::vector<std::string> others;
  for (const std::string& text : lines) {
    // Every line is parsed to read its number; with an empty subno none is excluded.
    if (subno.empty() || ParseSubjectLine(text).subno != subno) others.push_back(text);
  }
  return others;
}

SubjectLine SubjectLineOf(const SubjectLineEdit& edit) {
  SubjectLine line;
  line.subno = edit.subno;
  line.active = edit.active;
  line.subject = edit.subject;
  line.esub = edit.encryptSub;
  if (edit.encryptSub) line.ephrase = edit.subPhrase;
  line.ekey = edit.encryptKey;
  if (edit.encryptKey) line.kphrase = edit.keyPhrase;
  line.keyid = KeyIdOfEntry(edit.keyEntry);
  return line;
}

std::optional<std::string> FinishSubjectLine(TFHRDB& db, const SubjectLineEdit& edit,
                                             const std::vector<std::string>& unsavedLines) {
  SubjectLine line = SubjectLineOf(edit);
  if (line.subno.empty()) {
    // Only a new line is numbered here. Counting unsavedLines keeps two new lines of one session
    // from getting the same number; a failed allocation yields nothing.
    const std::optional<std::string> subno = AllocateSubjectNumber(db, unsavedLines);
    if (!subno) return std::nullopt;
    line.subno = *subno;
  }
  return SubjectLineText(line);
}

}  // namespace fhr
