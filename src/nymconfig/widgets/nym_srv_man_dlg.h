#pragma once
// TNymSrvManDlg: the list of known nymservers, with new, edit and delete.
// It works on a copy of the "nymservers" table, written back when the
// dialog closes, in any way, after a change.
#include "core/stringlist.h"
#include "core/widgets/placed_dialog.h"

class QPushButton;
class QTreeWidget;

namespace fhr {

class TFHRDB;

class TNymSrvManDlg : public PlacedDialog {
  Q_OBJECT
 public:
  TNymSrvManDlg(TFHRDB& db, Settings& settings, QWidget* parent);
  // Whether the list was changed (and, once closed, written).
  bool Changed() const { return changed_; }

  void done(int result) override;

 private:
  void Fill();
  void UpdateButtons();
  void NewServer();
  void EditServer();
  void DeleteServer();

  TFHRDB& db_;
  StringList lines_;
  bool changed_ = false;
  QTreeWidget* list_;
  QPushButton* editBtn_;
  QPushButton* deleteBtn_;
};

// Shows the manager; true when the list was changed and written.
bool ManageNymservers(TFHRDB& db, Settings& settings, QWidget* owner);

}  // namespace fhr
