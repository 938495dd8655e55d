/*
 * Builds the manager dialog for one record kind from its look and the kind's read, write and
 * setting hooks, and keeps three things in step: rows_ (the working records), the tree list
 * (top-level item i shows row i) and the name box the current choice is made in. The constructor
 * loads the stored records into rows_, mirrors them into the list, fills the box and remembers the
 * current choice as it stood after that check. New, edit and delete change rows_ and then redraw
 * the matching item, marking the list changed, while a choice in the box goes to the settings at
 * once. Closing either writes rows_ through the kind's write hook or lets CurrentAfterUnsavedClose
 * pick the current name against what is stored.
 */
#include "nntp/widgets/record_manager_dlg.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/msgdialog.h"
#include "core/pacing.h"
#include "core/settings.h"
#include "core/widgets/display_text.h"
#include "core/widgets/help_window.h"
#include "core/widgets/manager_commands.h"
#include "core/widgets/name_box.h"
#include "core/widgets/named_button.h"
#include "core/widgets/settings_widgets.h"
#include "nntp/name_boxes.h"
#include "nntp/widgets/record_widgets.h"
#include "storage/fhrdb.h"

namespace fhr {

RecordManagerDlg::RecordManagerDlg(const RecordKind& kind, const RecordManagerLook& look, TFHRDB& db,
                                   Settings& settings, QWidget* parent)
    : PlacedDialog(settings, look.placement, true, parent), db_(db), kind_(kind), rows_(kind), look_(look) {
  setObjectName(look.objectName);
  setWindowTitle(look.caption);
  QStringList titles;
  for (const RecordManagerLook::Column& column : look.columns) titles << column.title;
  list_ = ManagerList(titles);
  list_->setAllColumnsShowFocus(true);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  // Only columns with a positive width are resized; a width of 0 leaves the section as the list
  // lays it out.
  for (int i = 0; i < static_cast<int>(look.columns.size()); ++i) {
    if (look.columns[static_cast<std::size_t>(i)].width > 0) {
      list_->header()->resizeSection(i, look.columns[static_cast<std::size_t>(i)].width);
    }
  }
  ApplyFontString(list_, settings.Text("windowfont"));
  box_ = new NameBox;
  box_->setObjectName(look.boxName);
  box_->setMinimumWidth(look.boxWidth);
  auto* newBtn = NamedButton("NewBtn", "&new");
  editBtn_ = NamedButton("EditBtn", "&edit");
  deleteBtn_ = NamedButton("DeleteBtn", "&delete");
  auto* okBtn = NamedButton("OkBtn", "Done");
  auto* helpBtn = NamedButton("HelpBtn", "Help");

  auto* top = new QHBoxLayout;
  top->addWidget(list_, 1);
  top->addLayout(CommandColumn({newBtn, editBtn_, deleteBtn_}, {okBtn, helpBtn}, okBtn));
  auto* current = new QHBoxLayout;
  current->addWidget(BuddyLabel(look.boxLabel, box_));
  current->addWidget(box_);
  current->addStretch(1);
  auto* column = new QVBoxLayout(this);
  column->addLayout(top, 1);
  column->addLayout(current);
  resize(560, 300);

  const ListMenuItems items = AddListMenu(this, list_, "PopupMenu1");
  QAction* newItem = items.newItem;
  editItem_ = items.editItem;
  deleteItem_ = items.deleteItem;

  // The stored records, in stored order.
  StringList stored;
  (db_.*kind_.read)(stored);
  // Rows and items are added in the same order, so row i of rows_ is always top-level item i;
  // ShowRow, SelectedRow and DeleteSelected all rely on that index match.
  rows_.Load(stored);
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    list_->addTopLevelItem(new QTreeWidgetItem);
    ShowRow(static_cast<int>(i));
  }
  // The box is filled only after the rows are loaded, so CheckCurrent can tell whether the stored
  // current name still names a record; a missing one is warned about here and replaced by "none".
  FillBox();
  // Read after FillBox, so this is the name as CheckCurrent left it, "none" when the stored one
  // was missing.
  openingCurrent_ = settings_.Text(kind_.settingName);
  // Nothing is selected yet, so edit and delete start disabled.
  UpdateButtons();

  // A choice is written to the settings straight away; currentChanged_ only feeds Changed() and
  // plays no part in whether done() saves the rows.
  connect(box_, &NameBox::chosen, this, [this](const std::string& name) {
    settings_.SetText(kind_.settingName, name);
    currentChanged_ = true;
  });
  connect(list_, &QTreeWidget::itemSelectionChanged, this, &RecordManagerDlg::UpdateButtons);
  connect(list_, &QTreeWidget::itemDoubleClicked, this, &RecordManagerDlg::EditSelected);
  connect(newBtn, &QPushButton::clicked, this, &RecordManagerDlg::NewRecord);
  connect(newItem, &QAction::triggered, this, &RecordManagerDlg::NewRecord);
  connect(editBtn_, &QPushButton::clicked, this, &RecordManagerDlg::EditSelected);
  connect(editItem_, &QAction::triggered, this, &RecordManagerDlg::EditSelected);
  connect(deleteBtn_, &QPushButton::clicked, this, &RecordManagerDlg::DeleteSelected);
  connect(deleteItem_, &QAction::triggered, this, &RecordManagerDlg::DeleteSelected);
  // Done only accepts; whether anything is written is decided in done().
  connect(okBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(helpBtn, &QPushButton::clicked, this, [this] { ShowHelp(this, look_.helpTopic); });
}

void RecordManagerDlg::FillBox() {
  // Rebuilt from rows_, so new and renamed records become choosable, and the current name is then
  // selected again.
  box_->SetNames(NameBoxEntries(rows_.Names()));
  CheckCurrent();
}

void RecordManagerDlg::CheckCurrent() {
  const std::string current = settings_.Text(kind_.settingName);
  // For example, a setting naming "work" with no row called "work" fails here, gives the warning,
  // and the box falls back to "none", which the next line stores.
  if (!box_->SelectName(current)) {
    MsgDialog(kind_.missingText(current), MsgKind::Warning, kMbOk);
    box_->SelectName(kNoneName);
  }
  // The name as the box spells it, "none" for a missing one.
  if (box_->CurrentName() != current) settings_.SetText(kind_.settingName, box_->CurrentName());
}

// Every column shows its field of the row's record through DisplayText; the item for `row` must
// already exist.
void RecordManagerDlg::ShowRow(int row) {
  const StringList& record = rows_[static_cast<std::size_t>(row)];
  QTreeWidgetItem* item = list_->topLevelItem(row);
  for (int i = 0; i < static_cast<int>(look_.columns.size()); ++i) {
    item->setText(i, DisplayText(record.Value(look_.columns[static_cast<std::size_t>(i)].field)));
  }
}

int RecordManagerDlg::SelectedRow() const {
  QTreeWidgetItem* item = list_->currentItem();
  // After DeleteSelected clears the selection an item may still be current without being selected,
  // so both are checked; -1 means no row.
  return item != nullptr && item->isSelected() ? list_->indexOfTopLevelItem(item) : -1;
}

void RecordManagerDlg::UpdateButtons() {
  const bool selected = SelectedRow() >= 0;
  editBtn_->setEnabled(selected);
  deleteBtn_->setEnabled(selected);
  editItem_->setEnabled(selected);
  deleteItem_->setEnabled(selected);
}

void RecordManagerDlg::NewRecord() {
  StringList record = kind_.newRecord();
  // Every existing name counts as another's, since the record is new; only an accepted dialog adds
  // anything.
  if (!EditRecord(record, rows_.Names(), false)) return;
  rows_.Add(record);
  list_->addTopLevelItem(new QTreeWidgetItem);
  // The item is appended to match the row just added, so its index is the last one.
  ShowRow(list_->topLevelItemCount() - 1);
  listChanged_ = true;
  FillBox();  // the new record can be chosen at once
}

// Works on a copy of the row, so a cancelled dialog leaves rows_ untouched; the names of the other
// rows exclude this one so it may keep its own name.
void RecordManagerDlg::EditSelected() {
  const int row = SelectedRow();
  if (row < 0) return;
  StringList record = rows_[static_cast<std::size_t>(row)];
  const std::string from = rows_.Name(static_cast<std::size_t>(row));
  if (!EditRecord(record, rows_.Names(row), true)) return;
  const std::string to = record.Value(std::string(kind_.nameField));
  // When RenameTakesCurrent says the rename concerns the current choice, both the box and the
  // setting move to the new name and subclasses hear of it through CurrentRenamed.
  if (RenameTakesCurrent(kind_, from, to, box_->CurrentName())) {
    if (kind_.renameMakesCurrent) {
      // The choice visibly moves: the box shows nothing for a moment.
      box_->setCurrentIndex(-1);
      WaitProcessing(100);
    }
    box_->RenameName(from, to);
    settings_.SetText(kind_.settingName, to);
    CurrentRenamed(from, to);
  } else if (to != from) {
    box_->RenameName(from, to);
    box_->SelectName(settings_.Text(kind_.settingName));
  }
  // The row and its item are updated only after the box and settings, from the edited copy.
  rows_.Replace(static_cast<std::size_t>(row), record);
  ShowRow(row);
  listChanged_ = true;
}

void RecordManagerDlg::DeleteSelected() {
  const int row = SelectedRow();
  if (row < 0) return;
  const std::string name = rows_.Name(static_cast<std::size_t>(row));
  // Nothing changes unless the user confirms with Ok.
  if (MsgDialog(kind_.deleteQuestion(name), MsgKind::Confirmation, kMbOkCancel) != kMrOk) return;
  // Item and row are removed at the same index, keeping list and rows_ aligned.
  delete list_->takeTopLevelItem(row);
  rows_.Remove(static_cast<std::size_t>(row));
  // With no row selected afterwards, UpdateButtons disables edit and delete.
  list_->clearSelection();
  list_->setCurrentItem(nullptr);
  UpdateButtons();
  listChanged_ = true;
  // When the deleted record was the current one, the choice and the setting become "none" at once,
  // before the notice is shown.
  if (DeleteClearsCurrent(kind_, name, box_->CurrentName())) {
    box_->SelectName(kNoneName);
    settings_.SetText(kind_.settingName, kNoneName);
    WaitProcessing(200);
    MsgDialog(kind_.deletedCurrentNotice, MsgKind::Warning, kMbOk);
  }
  // The name leaves the box only for kinds whose deleteClearsCurrent is set.
  if (kind_.deleteClearsCurrent) box_->RemoveName(name);
}

// By default a rename of the current record needs nothing more; a kind's manager overrides this.
void RecordManagerDlg::CurrentRenamed(const std::string&, const std::string&) {}

void RecordManagerDlg::Save() {
  // A pass may have written a record (its last article) since the manager
  // opened: what the user did not change is saved as it is stored now.
  StringList storedNow;
  (db_.*kind_.read)(storedNow);
  (db_.*kind_.write)(rows_.Lines(storedNow));
}

// Accepted and changed saves; accepted and unchanged saves nothing; closed otherwise with changes
// asks: Cancel returns before PlacedDialog::done so the dialog stays open, Yes saves, No discards;
// closed otherwise without changes asks nothing.
void RecordManagerDlg::done(int result) {
  bool save = result == Accepted && listChanged_;
  if (result != Accepted && listChanged_) {
    const int answer = MsgDialog(kind_.listSaveQuestion, MsgKind::Confirmation, kMbYesNoCancel);
    if (answer == kMrCancel) return;
    save = answer == kMrYes;
  }
  if (save) {
    Save();
  } else {
    // A rename or a new record that was not saved must not stay current.
    StringList stored;
    (db_.*kind_.read)(stored);
    const std::string current = settings_.Text(kind_.settingName);
    // The kept name comes from the current name, the one at opening and the records actually
    // stored, and is written only when it differs.
    const std::string kept = CurrentAfterUnsavedClose(current, openingCurrent_, stored);
    if (kept != current) settings_.SetText(kind_.settingName, kept);
  }
  PlacedDialog::done(result);
}

}  // namespace fhr
