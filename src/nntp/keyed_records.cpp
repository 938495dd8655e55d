/*
 * Converts between stored lines ("name=comma text") and field records of a RecordKind. It merges a
 * manager's edits with what is stored at save time and decides how the current-record setting
 * follows renames, deletions, first additions and unsaved closes. RecordRows keeps each row beside
 * a copy as loaded; Lines merges each row with the record stored under its loaded name, so a field
 * a retrieval pass changed meanwhile survives unless the user edited it. A row added after Load
 * has an empty loaded copy.
 */
#include "nntp/keyed_records.h"

#include "nntp/name_boxes.h"

namespace fhr {

StringList RecordFromLine(const RecordKind& kind, const StringList& stored, std::size_t i) {
  StringList record;
  record.SetCommaText(stored.ValueFromIndex(i));
  // Set after parsing, so the line's name overrides any name field in the comma text.
  record.SetValue(std::string(kind.nameField), stored.Name(i));
  return record;
}

std::string RecordCommaText(const RecordKind& kind, const StringList& record) {
  StringList ordered;
  for (std::string_view field : kind.fields) {
    std::string name(field);
    std::string value = record.Value(name);
    // Walking kind.fields fixes the order and drops fields the kind does not list.
    if (!value.empty()) ordered.Add(name + "=" + value);
  }
  return ordered.CommaText();
}

std::string RecordLine(const RecordKind& kind, const StringList& record) {
  return record.Value(std::string(kind.nameField)) + "=" + RecordCommaText(kind, record);
}

std::vector<std::string> StoredNamesExcept(const StringList& stored, const std::string& except) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    std::string name = stored.Name(i);
    // Letter case is ignored, so an `except` of "home" also leaves out "Home".
    if (!SameNameIgnoringCase(name, except)) names.push_back(std::move(name));
  }
  return names;
}

StringList MergeRecordEdit(const RecordKind& kind, const StringList& opened, const StringList& edited,
                           const StringList& stored) {
  // With nothing stored, `edited` is returned whole, fields the kind does not list included.
  if (stored.empty()) return edited;
  StringList merged;
  for (std::string_view field : kind.fields) {
    const std::string name(field);
    // Field by field: a value the user changed, for example 119 to 563, is kept; an untouched
    // field takes the stored value, for example a lastarticle moved from 10 to 20. A field the
    // user cleared differs from `opened` and stays empty.
    const std::string value = edited.Value(name) != opened.Value(name) ? edited.Value(name) : stored.Value(name);
    if (!value.empty()) merged.SetValue(name, value);
  }
  return merged;
}

void RecordRows::Load(const StringList& stored) {
  rows_.clear();
  for (std::size_t i = 0; i < stored.size(); ++i) rows_.push_back(RecordFromLine(kind_, stored, i));
  // opened_ starts as a copy of rows_, so both vectors have the same length and their indices line
  // up.
  opened_ = rows_;
}

void RecordRows::Add(StringList record) {
  rows_.push_back(std::move(record));
  // The empty loaded copy marks a new row, which Lines stores as edited.
  opened_.emplace_back();
}

std::string RecordRows::Name(std::size_t row) const { return rows_[row].Value(std::string(kind_.nameField)); }

std::vector<std::string> RecordRows::Names(int except) const {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (static_cast<int>(i) != except) names.push_back(Name(i));
  }
  return names;
}

void RecordRows::Remove(std::size_t row) {
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(row));
  // Both vectors are erased at the same index to stay aligned.
  opened_.erase(opened_.begin() + static_cast<std::ptrdiff_t>(row));
}

StringList RecordRows::Lines(const StringList& storedNow) const {
  StringList lines;
  for (std::size_t row = 0; row < rows_.size(); ++row) {
    StringList stored;
    // The lookup uses the name the row had when loaded, so a renamed row still merges with its
    // stored record.
    const int line =
        opened_[row].empty() ? -1 : storedNow.IndexOfName(opened_[row].Value(std::string(kind_.nameField)));
    if (line >= 0) stored = RecordFromLine(kind_, storedNow, static_cast<std::size_t>(line));
    lines.Add(RecordLine(kind_, MergeRecordEdit(kind_, opened_[row], rows_[row], stored)));
  }
  return lines;
}

bool RenameTakesCurrent(const RecordKind& kind, const std::string& from, const std::string& to,
                        const std::string& current) {
  // A name that does not change never moves the current choice.
  if (to == from) return false;
  // Such a kind moves the choice to `to` unless `to` is current already; otherwise the choice
  // moves only when `from` was current, letter case ignored.
  return kind.renameMakesCurrent ? to != current : SameNameIgnoringCase(current, from);
}

bool DeleteClearsCurrent(const RecordKind& kind, const std::string& name, const std::string& current) {
  // "none" is never cleared again.
  return kind.deleteClearsCurrent && current != kNoneName && SameNameIgnoringCase(current, name);
}

std::string FirstAddedToChoose(const RecordKind& kind, const std::vector<std::string>& namesBefore,
                               const std::vector<std::string>& namesNow, const std::string& current) {
  // Only when nothing is chosen, either "none" or an empty name.
  if (!kind.firstAddedBecomesCurrent || (current != kNoneName && !current.empty())) return "";
  // Each list of entries begins with "none".
  if (NameBoxEntries(namesBefore).size() != 1) return "";
  const std::vector<std::string> entries = NameBoxEntries(namesNow);
  // No real record before and exactly one now: {} gives {"none"} and {"main"} gives
  // {"none","main"}, so "main" is chosen. Two added at once give three entries and "".
  return entries.size() == 2 ? entries[1] : "";
}

std::string CurrentAfterUnsavedClose(const std::string& current, const std::string& opening,
                                     const StringList& stored) {
  // "none", or a name that still has a stored line, stays chosen; any other name goes back to
  // `opening`.
  if (current == kNoneName || stored.IndexOfName(current) >= 0) return current;
  return opening;
}

}  // namespace fhr
