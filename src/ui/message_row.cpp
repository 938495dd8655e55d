/*
 * Builds a stored message's list row from its parsed list key, then fills the subject from the
 * subject line or from the message's own lines.
 */
#include "ui/message_row.h"

#include <charconv>

#include "articles/list_key.h"
#include "articles/message_text.h"

namespace fhr {

std::string SizeText(const std::string& textLength) {
  unsigned long long length = 0;
  const char* end = textLength.data() + textLength.size();
  auto [ptr, ec] = std::from_chars(textLength.data(), end, length);
  // An empty, non-numeric or partly numeric length counts as 0 and so shows as "1 KB".
  if (ec != std::errc() || ptr != end) length = 0;
  unsigned long long kilobytes = length / 1000;
  // For example, 1500 gives 1 KB (a rest of exactly 500 is not rounded up), 1501 gives 2 KB, and 0
  // gives 1 KB.
  if (length % 1000 > 500 || kilobytes == 0) ++kilobytes;
  std::string digits = std::to_string(kilobytes);
  // Only one comma is ever inserted: 1234567 shows as "1234,567".
  if (digits.size() > 3) digits.insert(digits.size() - 3, ",");
  return digits + " KB";
}

MessageRow MakeKeyRow(const std::string& key) {
  const ListKeyFields fields = ParseListKey(key);
  MessageRow row;
  row.read = fields.read;
  row.date = StampDisplayDate(fields.stamp);
  row.from = fields.from;
  row.size = SizeText(fields.textLength);
  return row;
}

MessageRow MakeMessageRow(const std::string& key, StringList& lines) {
  MessageRow row = MakeKeyRow(key);
  row.subject = ParseListKey(key).subjectLine;
  if (row.subject.empty()) row.subject = ExtractSubjectTag(lines);
  // Whenever this line runs the subject becomes non-empty, because ":  " is always appended; the
  // tag is tried again below only when it did not run.
  if (lines.IndexOf("-----BEGIN PGP MESSAGE-----") < 0) row.subject += ":  " + ExtractSubject(lines);
  if (row.subject.empty()) row.subject = ExtractSubjectTag(lines);
  return row;
}

}  // namespace fhr
