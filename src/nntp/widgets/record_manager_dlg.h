#pragma once
// The manager of one kind of keyed record (news accounts, proxies): the list
// of records with new, edit and delete, and the box that chooses the current
// one. It works on its own rows and writes the kind's record only when it
// closes with saving; the current choice is written to the settings at once.
// Each kind's manager gives the look (names, caption, columns) and opens its
// own record dialog.
#include <string>
#include <vector>

#include "core/stringlist.h"
#include "core/widgets/placed_dialog.h"
#include "nntp/keyed_records.h"

class QAction;
class QPushButton;
class QTreeWidget;

namespace fhr {

class NameBox;
class TFHRDB;

// The controls' names and texts of one manager.
struct RecordManagerLook {
  struct Column {
    const char* title;
    const char* field;  // the record field the column shows
    int width;          // 0: as the list makes it
  };
  const char* objectName;
  const char* caption;
  const char* placement;  // the settings name of the saved placement
  std::vector<Column> columns;
  const char* boxName;
  const char* boxLabel;
  int boxWidth;
  const char* helpTopic;  // what Help opens
};

class RecordManagerDlg : public PlacedDialog {
  Q_OBJECT
 public:
  // Anything changed, the current choice included.
  bool Changed() const { return listChanged_ || currentChanged_; }

  // Done saves the changed list and ends accepted; Cancel (or the close
  // box) with changes asks whether to save them. Closing without saving
  // never leaves the current choice naming a record that is not stored.
  void done(int result) override;

 protected:
  RecordManagerDlg(const RecordKind& kind, const RecordManagerLook& look, TFHRDB& db, Settings& settings,
                   QWidget* parent);

  // Opens the kind's dialog on `record`; `otherNames` are the names of the
  // other rows, `existing` tells an edit from a new record. True when the
  // dialog ended accepted (and changed the record).
  virtual bool EditRecord(StringList& record, std::vector<std::string> otherNames, bool existing) = 0;
  // A rename made `to` the current record.
  virtual void CurrentRenamed(const std::string& from, const std::string& to);
  // Writes the rows, in row order, as the kind's whole record.
  virtual void Save();

  // Selects the current name in the box; a name that is not there is
  // reported and replaced by "none".
  void CheckCurrent();

  TFHRDB& db_;
  const RecordKind& kind_;
  RecordRows rows_;

 private:
  void FillBox();
  void ShowRow(int row);
  int SelectedRow() const;
  void UpdateButtons();
  void NewRecord();
  void EditSelected();
  void DeleteSelected();

  const RecordManagerLook& look_;
  bool listChanged_ = false;
  bool currentChanged_ = false;
  std::string openingCurrent_;
  QTreeWidget* list_;
  NameBox* box_;
  QPushButton* editBtn_;
  QPushButton* deleteBtn_;
  QAction* editItem_;
  QAction* deleteItem_;
};

}  // namespace fhr
