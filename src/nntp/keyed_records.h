#pragma once
// News accounts and proxies are kept alike: a list of records, each a
// StringList of name=value fields, stored one line per record (the name,
// "=", the comma text of the fields) in a keyed record of the database, one
// of them chosen as the current one by a settings entry ("none" for none).
// What the two kinds share lives here; a RecordKind says what differs: the
// fields, where they are stored, and the texts the user is shown.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/stringlist.h"

namespace fhr {

class TFHRDB;

// A text about one record: `before`, the record's name, `after`.
struct NameText {
  const char* before;
  const char* after;
  std::string operator()(const std::string& name) const { return before + name + after; }
};

struct RecordKind {
  std::string_view nameField;                 // the field that holds the record's name
  std::span<const std::string_view> fields;  // every field, in stored order
  const char* settingName;                    // the settings entry naming the current record; nullptr: the
                                              // kind has none (fhr-cli only, RecordManagerDlg needs one)
  bool (TFHRDB::*read)(StringList&);          // reads the whole keyed record
  bool (TFHRDB::*write)(const StringList&);   // writes it whole
  StringList (*newRecord)();                  // a fresh record, before the user fills it
  // Renaming a record makes it the current one (accounts); otherwise the
  // current choice follows a rename only when the renamed record was it.
  bool renameMakesCurrent;
  // Deleting a record takes its name out of the box, and deleting the
  // current one chooses "none" (proxies); otherwise the deleted name stays
  // in the box and chosen until the next check finds it missing.
  bool deleteClearsCurrent;
  // The first record added, while none is current, becomes the current one
  // (accounts: a new user's first account is the one to use).
  bool firstAddedBecomesCurrent;
  std::string (*missingText)(const std::string& name);     // the current name has no record
  NameText nameInUseText;   // another record has the name
  NameText deleteQuestion;  // confirms a deletion
  const char* deletedCurrentNotice;  // after deleteClearsCurrent took effect
  const char* listSaveQuestion;      // the manager is left with unsaved changes
  const char* editorSaveQuestion;    // the record's dialog is cancelled with changes
};

// The record stored on line `i` of `stored`. The line's name is the record's
// name (it is what every lookup goes by), whatever the name field holds.
StringList RecordFromLine(const RecordKind& kind, const StringList& stored, std::size_t i);

// The comma text of the record's fields in stored order; empty fields and
// fields the kind does not know are left out.
std::string RecordCommaText(const RecordKind& kind, const StringList& record);

// The record's stored line: its name, "=", its comma text.
std::string RecordLine(const RecordKind& kind, const StringList& record);

// The names of the stored lines, leaving out those equal to `except`
// (letter case ignored).
std::vector<std::string> StoredNamesExcept(const StringList& stored, const std::string& except);

// The record as a manager saves it. The manager edits a copy made when it
// opened (`opened`); meanwhile a retrieval pass may have moved a field of
// the stored record (`lastarticle`); `stored` is the record stored now under
// the opened name. The fields the user changed come from `edited`, every
// other field from `stored`, so a pass's write survives the save. With
// nothing stored (a new record, or one deleted meanwhile) it is `edited`.
StringList MergeRecordEdit(const RecordKind& kind, const StringList& opened, const StringList& edited,
                           const StringList& stored);

// The records a manager edits: loaded from the stored lines, changed row by
// row, stored back whole in row order, each merged with what is stored then.
class RecordRows {
 public:
  explicit RecordRows(const RecordKind& kind) : kind_(kind) {}

  void Load(const StringList& stored);
  std::size_t size() const { return rows_.size(); }
  const StringList& operator[](std::size_t row) const { return rows_[row]; }
  std::string Name(std::size_t row) const;
  // The names of all rows but `except` (-1: all of them).
  std::vector<std::string> Names(int except = -1) const;
  void Add(StringList record);
  void Replace(std::size_t row, StringList record) { rows_[row] = std::move(record); }
  void Remove(std::size_t row);
  // The lines to store, one per row in row order, each row merged with the
  // record `storedNow` holds under the row's loaded name (MergeRecordEdit).
  StringList Lines(const StringList& storedNow) const;

 private:
  const RecordKind& kind_;
  std::vector<StringList> rows_;
  std::vector<StringList> opened_;  // each row as loaded; empty for a row added since
};

// Whether renaming `from` to `to` makes `to` the current record, `current`
// being the name now chosen (see RecordKind::renameMakesCurrent).
bool RenameTakesCurrent(const RecordKind& kind, const std::string& from, const std::string& to,
                        const std::string& current);

// Whether deleting `name` leaves no record chosen.
bool DeleteClearsCurrent(const RecordKind& kind, const std::string& name, const std::string& current);

// The record to make current once records were added: for a kind whose
// first record becomes current, the only name of `namesNow` when
// `namesBefore` had none and `current` chooses none; "" otherwise. Blank
// names count as no record, as in the boxes.
std::string FirstAddedToChoose(const RecordKind& kind, const std::vector<std::string>& namesBefore,
                               const std::vector<std::string>& namesNow, const std::string& current);

// The current name once a manager is left without saving its rows: a name
// that was only chosen in the manager (a rename or a new record) and has no
// stored record goes back to `opening`, the name chosen when it opened.
std::string CurrentAfterUnsavedClose(const std::string& current, const std::string& opening,
                                     const StringList& stored);

}  // namespace fhr
