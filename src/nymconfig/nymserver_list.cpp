/*
 * Builds, normalises and checks the lines of the nymserver table. MakeNymserverRecord makes a
 * record, CompleteNymserverRecord normalises it, and NymserverLine flattens it into "domain=comma
 * text". The default list and the upgrade of bare-keyword lines both take that path.
 * PrepareNymserverTable runs the fill and then the upgrade against the database, and
 * CheckNymserverDomain vets a domain the user types.
 */
#include "nymconfig/nymserver_list.h"

#include "core/field_bytes.h"
#include "core/text_helpers.h"
#include "storage/fhrdb.h"

namespace fhr {
namespace {

// Placeholder domains: ".invalid" can never resolve, so no message is ever
// sent to a server the user did not name.
constexpr std::string_view kDefaultTyde[] = {"tyde1.invalid", "tyde2.invalid"};
constexpr std::string_view kDefaultVell[] = {"vell1.invalid", "vell2.invalid", "vell3.invalid"};

// These are the bytes CheckNymserverDomain refuses; the period is allowed here and is required by
// a separate check.
bool RefusedInDomain(char c) { return c == ' ' || IsControlByte(c) || c == '=' || c == ',' || c == '@'; }

}  // namespace

StringList DefaultNymserverLines() {
  StringList lines;
  for (std::string_view domain : kDefaultTyde) lines.Add(NymserverLine(MakeNymserverRecord(std::string(domain), kTydeType)));
  for (std::string_view domain : kDefaultVell) lines.Add(NymserverLine(MakeNymserverRecord(std::string(domain), kVellType)));
  return lines;
}

std::string NymserverLine(const StringList& record) {
  StringList ordered;
  for (std::string_view field : kNymserverFields) {
    const std::string name(field);
    const std::string value = record.Value(name);
    // Fields are written in kNymserverFields order, whatever order the record holds them in. Empty
    // values are dropped, so a tyde record, whose enckey was cleared, holds only server and type.
    if (!value.empty()) ordered.Add(name + "=" + value);
  }
  // The line's name is the record's server field, so the domain appears both before "=" and inside
  // the record.
  return record.Value("server") + "=" + ordered.CommaText();
}

StringList MakeNymserverRecord(const std::string& domain, std::string_view type, const std::string& cipher) {
  StringList record;
  record.SetValue("server", domain);
  record.SetValue("type", std::string(type));
  record.SetValue("enckey", cipher);
  // A type or cipher in mixed case is stored as CompleteNymserverRecord writes it, not as passed
  // in.
  CompleteNymserverRecord(record);
  return record;
}

void CompleteNymserverRecord(StringList& record) {
  const std::string type = AsciiLowered(record.Value("type"));
  record.SetValue("type", type);
  // For example, type "Vell" with cipher "cast" becomes "vell" and "CAST", and with no cipher it
  // gets 3DES. Any type other than vell loses its cipher.
  if (type == kVellType) {
    const std::string cipher = AsciiUppered(record.Value("enckey"));
    record.SetValue("enckey", cipher.empty() ? std::string(kNymserverCiphers[0]) : cipher);
  } else {
    record.SetValue("enckey", "");
  }
}

StringList UpgradeNymserverLines(const StringList& lines, bool* changed) {
  StringList upgraded = lines;
  *changed = false;
  for (std::size_t i = 0; i < upgraded.size(); ++i) {
    // The value of an upgraded line is a comma text starting with "server=", so it matches neither
    // keyword and is kept.
    const std::string keyword = AsciiLowered(upgraded.ValueFromIndex(i));
    if (keyword != kVellType && keyword != kTydeType) continue;
    // The domain before "=" is kept and the keyword is lowered: "x.org=Vell" becomes x.org's
    // record with type vell and enckey 3DES.
    upgraded[i] = NymserverLine(MakeNymserverRecord(upgraded.Name(i), keyword));
    *changed = true;
  }
  return upgraded;
}

bool InitNymserverTable(TFHRDB& db) {
  StringList lines;
  if (!db.ReadNymservers(lines)) return false;
  // A table that cannot be read returns false. A table that is not empty is left untouched and
  // counts as success.
  return !lines.empty() || db.WriteNymservers(DefaultNymserverLines());
}

bool UpgradeNymserverTable(TFHRDB& db) {
  StringList lines;
  if (!db.ReadNymservers(lines)) return false;
  bool changed = false;
  const StringList upgraded = UpgradeNymserverLines(lines, &changed);
  return !changed || db.WriteNymservers(upgraded);
}

bool PrepareNymserverTable(TFHRDB& db) {
  // Both steps always run, fill first. A failed fill still lets the upgrade try, but the result
  // reports the failure.
  const bool filled = InitNymserverTable(db);
  return UpgradeNymserverTable(db) && filled;
}

NymserverCheck CheckNymserverDomain(std::string_view domain, const std::vector<std::string>& existing) {
  NymserverCheck check;
  // The later checks and the domain handed back use the trimmed text, not what was passed in.
  check.domain = std::string(Trim(domain, kBlanksAndControls));
  auto refuse = [&check](NymserverProblem problem, const char* message) {
    check.problem = problem;
    check.message = message;
    return check;
  };
  if (check.domain.empty()) return refuse(NymserverProblem::kEmpty, "The nymserver domain is a required field.   ");
  for (char c : check.domain) {
    if (RefusedInDomain(c)) {
      return refuse(NymserverProblem::kBadCharacter,
                    "The nymserver domain is not valid. It may not hold blanks,   \n"
                    "control characters, \"=\", \",\" or \"@\".   ");
    }
  }
  if (check.domain.find('.') == std::string::npos) {
    return refuse(NymserverProblem::kNoPeriod,
                  "The nymserver domain is not valid. I can't find a single   \nperiod (.) among the characters!   ");
  }
  for (const std::string& other : existing) {
    // The duplicate test runs last, so a malformed domain is reported as invalid even when it
    // matches an existing one.
    if (SameNameIgnoringCase(other, check.domain)) return refuse(NymserverProblem::kExists, kNymserverExistsText);
  }
  return check;
}

}  // namespace fhr
