#pragma once
// TSubjectsManDlg: the user's subject lines, sorted by subject, each with
// its active box and its type, with new, edit and delete. It works on a copy
// of the "subjects" record and writes it back when it closes, in any way,
// after a change (an active box the user changed included).
#include "core/stringlist.h"
#include "core/widgets/placed_dialog.h"
#include "nymconfig/widgets/subjects_dlg.h"

class QAction;
class QPushButton;
class QTreeWidget;

namespace fhr {

class TSubjectsManDlg : public PlacedDialog {
  Q_OBJECT
 public:
  TSubjectsManDlg(SubjectEditorContext& context, QWidget* parent);
  ~TSubjectsManDlg() override;
  // Whether the lines were changed (and, once closed, written).
  bool Changed() const { return changed_; }

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ShowRow(int row);
  void UpdateButtons();
  void NewLine();
  void EditLine();
  void DeleteLine();

  SubjectEditorContext& context_;
  StringList records_;  // comma texts, in row order
  bool changed_ = false;
  bool placed_ = false;
  std::string shownPlacement_;
  QTreeWidget* list_;
  QPushButton* editBtn_;
  QPushButton* deleteBtn_;
  QAction* editItem_;
  QAction* deleteItem_;
};

// Shows the manager; always true.
bool ManageSubjectLines(SubjectEditorContext& context, QWidget* owner);

}  // namespace fhr
