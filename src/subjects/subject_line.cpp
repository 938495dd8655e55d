/*
 * Converts subject line records to and from their comma text, gives out subject line numbers and
 * finds duplicate lines. Parsing and writing go through a StringList, and the field copies in it
 * are wiped before it goes away. The record's destructor wipes its subject and both passphrases.
 * Numbering takes the larger of the stored "nextsubject" and one past every subno in use.
 * AllocateSubjectNumber stores the advanced setting before handing the number out.
 */
#include "subjects/subject_line.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "core/stringlist.h"
#include "core/text_helpers.h"
#include "storage/fhrdb.h"

namespace fhr {

SubjectLine::~SubjectLine() {
  WipeText(subject);
  WipeText(ephrase);
  WipeText(kphrase);
}

SubjectLine ParseSubjectLine(const std::string& commaText) {
  StringList fields;
  fields.SetCommaText(commaText);
  SubjectLine line;
  line.subno = fields.Value("subno");
  line.active = fields.Value("active") == "1";
  line.subject = fields.Value("subject");
  line.esub = fields.Value("esub") == "1";
  line.ephrase = fields.Value("ephrase");
  line.ekey = fields.Value("ekey") == "1";
  line.kphrase = fields.Value("kphrase");
  line.keyid = fields.Value("keyid");
  // The list holds its own copies of the subject and passphrases, so they are wiped here as well
  // as in the record.
  for (std::string& text : fields) WipeText(text);
  return line;
}

std::string SubjectLineText(const SubjectLine& line) {
  StringList fields;
  fields.SetValue("subno", line.subno);
  fields.SetValue("active", line.active ? "1" : "0");
  fields.SetValue("subject", line.subject);
  fields.SetValue("esub", line.esub ? "1" : "0");
  fields.SetValue("ephrase", line.ephrase);
  fields.SetValue("ekey", line.ekey ? "1" : "0");
  fields.SetValue("kphrase", line.kphrase);
  fields.SetValue("keyid", line.keyid);
  std::string text = fields.CommaText();
  for (std::string& field : fields) WipeText(field);
  return text;
}

namespace {

// A stored number, or 0 when the text is not one (or is out of range, where
// no number is given out any more).
long long StoredNumber(const std::string& text) {
  long long number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size()) return 0;
  // Capping at the maximum minus one keeps the + 1 in NextSubjectNumber from overflowing.
  return std::min(number, std::numeric_limits<long long>::max() - 1);
}

}  // namespace

long long NextSubjectNumber(const std::string& storedNextSubject, const std::vector<std::string>& lineTexts) {
  // Example: a stored "1500" with lines numbered 2000 and 2007 starts at max(2000, 1500) = 2000,
  // then rises to 2001, then 2008.
  long long next = std::max(kFirstSubjectNumber, StoredNumber(storedNextSubject));
  for (const std::string& text : lineTexts) {
    StringList fields;
    fields.SetCommaText(text);
    next = std::max(next, StoredNumber(fields.Value("subno")) + 1);
  }
  return next;
}

std::optional<std::string> AllocateSubjectNumber(TFHRDB& db, const std::vector<std::string>& unsavedLines) {
  StringList lines;
  if (!db.ReadSubjects(lines)) return std::nullopt;
  for (const std::string& text : unsavedLines) lines.Add(text);
  const long long number = NextSubjectNumber(db.GetDbSetting("nextsubject", ""), lines.lines());
  // The setting is written before the number is returned, so a failed write gives nothing instead
  // of a number a later call could hand out again.
  if (!db.SetDbSetting("nextsubject", std::to_string(number + 1))) return std::nullopt;
  return std::to_string(number);
}

int FindDuplicateSubjectLine(const SubjectLine& line, const std::vector<std::string>& lineTexts) {
  // An HSUB line's ephrase is ignored, so two HSUB lines with the same secret count as duplicates
  // whatever ephrase text they carry.
  const std::string passphrase = line.esub ? line.ephrase : "";
  for (std::size_t i = 0; i < lineTexts.size(); ++i) {
    const SubjectLine stored = ParseSubjectLine(lineTexts[i]);
    if (stored.subject == line.subject && (stored.esub ? stored.ephrase : "") == passphrase) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace fhr
