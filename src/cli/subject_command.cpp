// fhr-cli subject: the subject lines of the database (add, list, set,
// enable, disable, remove). A line added or changed is held to the subject
// line editor's rules: the keys a line may take, what the key's nymserver
// allows, the checks and duplicates. Secrets are read from stdin or
// --passphrase-fd.
#include <memory>
#include <ostream>

#include "cli/commands.h"
#include "cli/secret_input.h"
#include "core/settings.h"
#include "core/text_helpers.h"
#include "gnupg/gpg_setup.h"
#include "nymconfig/nymserver_list.h"
#include "nymconfig/subject_line_editor.h"
#include "subjects/subject_line.h"
#include "storage/fhrdb.h"

namespace fhr::cli {
namespace {

// The usage text shown, with status 2, for every argument error of this command.
constexpr const char* kUsage =
    "usage: fhr-cli subject add --hsub | --esub [--ekey] --keyid ID | ls | enable SUBNO | disable SUBNO | rm SUBNO\n"
    "       fhr-cli subject set SUBNO [--active | --inactive] [--subject] [--esub | --hsub] [--ekey | --no-ekey] "
    "[--keyid ID]";

// Index of the first stored line whose subno is exactly `subno`, or -1.
int IndexOfSubno(const StringList& lines, const std::string& subno) {
  // Each stored line is parsed, and subno is compared as an exact string, so "3" does not find
  // "03".
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (ParseSubjectLine(lines[i]).subno == subno) return static_cast<int>(i);
  }
  return -1;
}

// What `subject set` was asked to change.
struct SetRequest {
  // An unset optional means the stored flag is kept; an empty keyId means the stored key is kept.
  std::optional<bool> active, encryptSub, encryptKey;
  bool newSubject = false;
  std::string keyId;
};

// Each pair of opposite flags may be given once. A second use, even of the same flag, gives
// nullopt: "--active --inactive" fails on the second option. --keyid needs a non-empty next
// argument.
std::optional<SetRequest> ParseSetRequest(const std::vector<std::string>& options) {
  SetRequest request;
  for (std::size_t i = 0; i < options.size(); ++i) {
    const std::string& o = options[i];
    if ((o == "--active" || o == "--inactive") && !request.active) {
      request.active = o == "--active";
    } else if ((o == "--esub" || o == "--hsub") && !request.encryptSub) {
      request.encryptSub = o == "--esub";
    } else if ((o == "--ekey" || o == "--no-ekey") && !request.encryptKey) {
      request.encryptKey = o == "--ekey";
    } else if (o == "--subject" && !request.newSubject) {
      request.newSubject = true;
    } else if (o == "--keyid" && i + 1 < options.size() && request.keyId.empty() && !options[i + 1].empty()) {
      request.keyId = options[++i];
    } else {
      return std::nullopt;
    }
  }
  return request;
}

// The key list entry the line is tied to after the change, found as the
// editor finds it: the line's own key, or for a new key one that is not
// expired, lies at a known nymserver and no other line uses. "" after the
// error has been printed.
std::string KeyEntryFor(Context& ctx, TFHRDB& db, const std::string& currentKeyId, const std::string& newKeyId,
                        const std::vector<std::string>& others) {
  const GpgSetup setup = GpgSetupFor(ctx.paths);
  // A new id that differs from the current one only in letter case counts as keeping the key.
  const bool changing = !newKeyId.empty() && AsciiLowered(newKeyId) != AsciiLowered(currentKeyId);
  // When keeping the key, the current id is passed so the offer selects its entry. When changing
  // it, nothing is preselected.
  const NymKeyOffer offer = OfferNymKeys(setup, db, changing ? "" : currentKeyId, others);
  if (!changing) {
    // The current key must still be offered and selected, or the missing-key text is printed.
    if (offer.keyMissing || offer.selected < 0) {
      Fail(ctx, std::string(Trim(MissingKeyText(currentKeyId), " ")));
      return "";
    }
    return offer.entries[static_cast<std::size_t>(offer.selected)];
  }
  // A new key must be one of the offered entries, compared ignoring letter case.
  for (const std::string& entry : offer.entries) {
    if (AsciiLowered(KeyIdOfEntry(entry)) == AsciiLowered(newKeyId)) return entry;
  }
  Fail(ctx, "the key " + newKeyId +
                " is not a secret key whose address lies at a known nymserver, or another subject line uses it");
  return "";
}

// Ties the edit to its key as the editor does (KeyEntryFor) and applies what
// the key's nymserver allows; false after the refusal was printed.
bool ApplyKeyRules(Context& ctx, TFHRDB& db, SubjectLineEdit& edit, const std::string& currentKeyId,
                   const std::string& newKeyId, const std::vector<std::string>& others, bool storedHashed,
                   bool requestedEncryptSub, bool requestedEncryptKey) {
  edit.keyEntry = KeyEntryFor(ctx, db, currentKeyId, newKeyId, others);
  if (edit.keyEntry.empty()) return false;
  // The rule depends on the key entry, the servers file and whether the line was stored hashed.
  const SubjectKeyRule rule = KeyRuleForEntry(db, ctx.paths.ServersFileName(), edit.keyEntry, storedHashed);
  // ApplyKeyRule may change the edit's encryptSub and encryptKey. It returns the refusal text, or
  // empty when the edit stands.
  const std::string refused = ApplyKeyRule(rule, edit, requestedEncryptSub, requestedEncryptKey);
  if (refused.empty()) return true;
  Fail(ctx, refused);
  return false;
}

// Checks the edit against the other lines and stores it (a new line under a
// new number); the number, or nothing after the failure was printed.
std::optional<std::string> StoreEdit(Context& ctx, TFHRDB& db, const SubjectLineEdit& edit,
                                     const std::vector<std::string>& others) {
  Settings settings(ctx.paths.IniFileName());
  const SubjectLineCheck check = CheckSubjectLineEdit(edit, others, settings);
  // This problem is reported as "nothing was changed" instead of its own message.
  if (check.problem == SubjectLineProblem::kCommaNotConfirmed) {
    Fail(ctx, "nothing was changed");
    return std::nullopt;
  }
  if (check.problem != SubjectLineProblem::kNone) {
    Fail(ctx, std::string(Trim(check.message, " ")));
    return std::nullopt;
  }
  // When FinishSubjectLine gives nothing, the record stays empty and nothing is written. A new
  // line's number comes from the finished text.
  const std::optional<std::string> text = FinishSubjectLine(db, edit, {});
  StringList record;
  if (text) record.SetCommaText(*text);
  const std::string subno = record.Value("subno");
  const bool written = text && db.PutSubjectLine(subno, record);
  // The fields are wiped whether or not the write succeeded.
  for (std::string& field : record) WipeText(field);
  if (written) return subno;
  Fail(ctx, "I can't store the subject line");
  return std::nullopt;
}

int Add(Context& ctx, TFHRDB& db, const std::vector<std::string>& options) {
  std::optional<bool> encryptSub;
  bool encryptKey = false;
  std::string keyId;
  for (std::size_t i = 0; i < options.size(); ++i) {
    // --esub and --hsub may appear once between them. --ekey may repeat, and a repeated --keyid
    // keeps the last id.
    if ((options[i] == "--esub" || options[i] == "--hsub") && !encryptSub) {
      encryptSub = options[i] == "--esub";
    } else if (options[i] == "--ekey") {
      encryptKey = true;
    } else if (options[i] == "--keyid" && i + 1 < options.size()) {
      keyId = options[++i];
    } else {
      return Fail(ctx, kUsage, 2);
    }
  }
  // add needs both a mode and a key id, so a bare "add" is a usage error.
  if (!encryptSub || keyId.empty()) return Fail(ctx, kUsage, 2);

  StringList lines;
  if (!db.ReadSubjects(lines)) return Fail(ctx, "I can't read the subject lines");
  // The nymserver table must be ready before the key rules look up the key's server.
  if (!PrepareNymserverTable(db)) return Fail(ctx, "I can't read the nymserver list");
  const std::vector<std::string> others = OtherSubjectLines(lines, "");
  SubjectLineEdit edit;
  edit.encryptSub = *encryptSub;
  edit.encryptKey = encryptKey;
  // A new line has no stored form, so storedHashed is false and the request is exactly what was
  // asked.
  if (!ApplyKeyRules(ctx, db, edit, "", keyId, others, false, *encryptSub, encryptKey)) return 1;

  // The prompts are built after the key rules, which may have changed the flags. With --esub
  // --ekey they read Subject, Passphrase, Encrypt-Key: the subject is index 0, the passphrase
  // index 1, and the key password back(). Hashed with --ekey gives two prompts, and back() is
  // index 1.
  std::vector<std::string> prompts = {edit.encryptSub ? "Subject" : "Secret"};
  if (edit.encryptSub) prompts.push_back("Passphrase");
  if (edit.encryptKey) prompts.push_back("Encrypt-Key password(s)");
  auto secrets = ReadSecretLines(ctx, prompts);
  if (!secrets) return 1;
  edit.subject = (*secrets)[0];
  if (edit.encryptSub) edit.subPhrase = (*secrets)[1];
  if (edit.encryptKey) edit.keyPhrase = secrets->back();
  WipeSecretLines(*secrets);
  // Each secret that was asked for must be non-empty before anything is checked or stored.
  if (edit.subject.empty()) {
    return Fail(ctx, std::string("the ") + (edit.encryptSub ? "subject" : "secret") + " must not be empty");
  }
  if (edit.encryptSub && edit.subPhrase.empty()) return Fail(ctx, "the passphrase must not be empty");
  if (edit.encryptKey && edit.keyPhrase.empty()) return Fail(ctx, "With encrypt-key enabled a password is required!");

  const std::optional<std::string> subno = StoreEdit(ctx, db, edit, others);
  if (!subno) return 1;
  ctx.out << *subno << "\n";
  return 0;
}

int Set(Context& ctx, TFHRDB& db, const std::string& subno, const std::vector<std::string>& options) {
  const std::optional<SetRequest> request = ParseSetRequest(options);
  if (!request) return Fail(ctx, kUsage, 2);
  StringList lines;
  if (!db.ReadSubjects(lines)) return Fail(ctx, "I can't read the subject lines");
  const int index = IndexOfSubno(lines, subno);
  if (index < 0) return Fail(ctx, "there is no subject line " + subno);
  const SubjectLine stored = ParseSubjectLine(lines[static_cast<std::size_t>(index)]);
  if (!PrepareNymserverTable(db)) return Fail(ctx, "I can't read the nymserver list");
  const std::vector<std::string> others = OtherSubjectLines(lines, subno);

  SubjectLineEdit edit;
  edit.subno = subno;
  // The edit starts from the stored line; only what the request names is replaced.
  edit.active = request->active.value_or(stored.active);
  edit.subject = stored.subject;
  edit.encryptSub = request->encryptSub.value_or(stored.esub);
  edit.subPhrase = stored.ephrase;
  edit.encryptKey = request->encryptKey.value_or(stored.ekey);
  edit.keyPhrase = stored.kphrase;
  StringList fields;
  fields.SetCommaText(lines[static_cast<std::size_t>(index)]);
  // Read from the raw field, where "0" marks a stored hashed line.
  const bool storedHashed = fields.Value("esub") == "0";
  for (std::string& field : fields) WipeText(field);
  // Only an explicit switch-on counts as a request: --hsub, --no-ekey or an absent flag pass
  // false.
  if (!ApplyKeyRules(ctx, db, edit, stored.keyid, request->keyId, others, storedHashed,
                     request->encryptSub.value_or(false), request->encryptKey.value_or(false))) {
    return 1;
  }

  // Secrets are read only for what the request switches on or replaces.
  std::vector<std::string> prompts;
  // The subject prompt follows the mode after the key rules. Secrets are taken in prompt order:
  // "--subject --ekey" gives the subject at 0 and the key password at 1.
  if (request->newSubject) prompts.push_back(edit.encryptSub ? "Subject" : "Secret");
  if (request->encryptSub.value_or(false)) prompts.push_back("Passphrase");
  if (request->encryptKey.value_or(false)) prompts.push_back("Encrypt-Key password(s)");
  if (!prompts.empty()) {
    auto secrets = ReadSecretLines(ctx, prompts);
    if (!secrets) return 1;
    std::size_t next = 0;
    if (request->newSubject) edit.subject = (*secrets)[next++];
    if (request->encryptSub.value_or(false)) edit.subPhrase = (*secrets)[next++];
    if (request->encryptKey.value_or(false)) edit.keyPhrase = (*secrets)[next++];
    WipeSecretLines(*secrets);
  }
  return StoreEdit(ctx, db, edit, others) ? 0 : 1;
}

int List(Context& ctx, TFHRDB& db) {
  StringList lines;
  if (!db.ReadSubjects(lines)) return Fail(ctx, "I can't read the subject lines");
  for (const std::string& text : lines) {
    const SubjectLine line = ParseSubjectLine(text);
    // One line per subject line, for example "2 inactive hashed -" when no key id is stored.
    ctx.out << line.subno << " " << (line.active ? "active" : "inactive") << " "
            << (line.esub ? "encrypted" : "hashed") << " " << (line.keyid.empty() ? "-" : line.keyid)
            << (line.ekey ? " encrypt-key" : "") << "\n";
  }
  return 0;
}

int SetActive(Context& ctx, TFHRDB& db, const std::string& subno, bool active) {
  StringList record;
  // A failed read and a missing number are told apart: an unknown subno leaves the record empty.
  if (!db.GetSubjectLine(subno, record)) return Fail(ctx, "I can't read the subject lines");
  if (record.empty()) return Fail(ctx, "there is no subject line " + subno);
  // Only the active field changes; the key rules and checks of set are not applied.
  record.SetValue("active", active ? "1" : "0");
  const bool stored = db.PutSubjectLine(subno, record);
  for (std::string& field : record) WipeText(field);
  return stored ? 0 : Fail(ctx, "I can't store the subject line");
}

int Remove(Context& ctx, TFHRDB& db, const std::string& subno) {
  StringList lines;
  if (!db.ReadSubjects(lines)) return Fail(ctx, "I can't read the subject lines");
  const int i = IndexOfSubno(lines, subno);
  if (i < 0) return Fail(ctx, "there is no subject line " + subno);
  // The line is wiped before removal, and the whole remaining list is written back.
  WipeText(lines[static_cast<std::size_t>(i)]);
  lines.Delete(static_cast<std::size_t>(i));
  return db.WriteSubjects(lines) ? 0 : Fail(ctx, "I can't store the subject lines");
}

}  // namespace

int RunSubject(Context& ctx, const std::vector<std::string>& args) {
  const std::string verb = args.empty() ? "" : args[0];
  // enable, disable and rm take exactly one SUBNO. set needs a SUBNO and may take options, while
  // add takes only options.
  const bool oneSubno = (verb == "enable" || verb == "disable" || verb == "rm") && args.size() == 2;
  const bool set = verb == "set" && args.size() >= 2;
  if (verb != "add" && !(verb == "ls" && args.size() == 1) && !oneSubno && !set) return Fail(ctx, kUsage, 2);

  std::unique_ptr<TFHRDB> db = OpenMailDatabase(ctx.paths.DbFileName());
  if (!db) return Fail(ctx, "I can't open the database " + ctx.paths.DbFileName());
  int status = 0;
  // add gets everything after the verb, and set everything after its SUBNO.
  if (verb == "add") status = Add(ctx, *db, std::vector<std::string>(args.begin() + 1, args.end()));
  if (verb == "ls") status = List(ctx, *db);
  if (verb == "enable" || verb == "disable") status = SetActive(ctx, *db, args[1], verb == "enable");
  if (verb == "rm") status = Remove(ctx, *db, args[1]);
  if (set) status = Set(ctx, *db, args[1], std::vector<std::string>(args.begin() + 2, args.end()));
  // Changes are saved whenever the database changed, even when the verb returned a failure status.
  if (db->Changed() && !db->SaveDatabase()) return Fail(ctx, "I couldn't save the database");
  return status;
}

}  // namespace fhr::cli
