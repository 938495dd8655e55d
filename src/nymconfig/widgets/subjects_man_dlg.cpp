/*
 * Shows the subject lines read from the database in a tree sorted by shown subject, and edits a
 * private copy of them (records_) whose order always matches the tree rows. New and edit go
 * through the subject line dialog, which is handed the whole list and returns a comma text; delete
 * asks first. When the dialog closes, done() folds the active boxes back into the records, writes
 * the list once if anything changed, and saves the window placement only when it differs from the
 * one loaded on first show. Records are wiped as they are replaced, deleted or destroyed.
 */
#include "nymconfig/widgets/subjects_man_dlg.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/help_topics.h"
#include "core/msgdialog.h"
#include "core/settings.h"
#include "core/text_helpers.h"
#include "core/widgets/display_text.h"
#include "core/widgets/help_window.h"
#include "core/widgets/manager_commands.h"
#include "core/widgets/named_button.h"
#include "core/widgets/settings_widgets.h"
#include "storage/fhrdb.h"

namespace fhr {
namespace {

// The settings name under which this window's placement is loaded and saved.
constexpr const char* kPlacementName = "subjectsdlg";

// Used both as the sort key and as column 0's text, so the sort order matches what the user reads.
QString SubjectOf(const std::string& record) { return DisplayText(ParseSubjectLine(record).subject); }

}  // namespace

TSubjectsManDlg::TSubjectsManDlg(SubjectEditorContext& context, QWidget* parent)
    : PlacedDialog(context.settings, "", false, parent), context_(context) {
  setObjectName("SubjectsManDlg");
  setWindowTitle("DIZ Subject Lines -- " + DisplayText(context.settings.Text("newsgroup")));
  list_ = ManagerList({"Subject", "Type"});
  list_->setAllColumnsShowFocus(true);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  list_->header()->resizeSection(0, 357);
  list_->header()->resizeSection(1, 75);
  ApplyFontString(list_, context.settings.Text("windowfont"));
  auto* label = new QLabel("&Subjects of incoming nym mail");
  label->setObjectName("Label1");
  label->setBuddy(list_);

  auto* newBtn = NamedButton("NewBtn", "&new");
  editBtn_ = NamedButton("EditBtn", "&edit");
  deleteBtn_ = NamedButton("DeleteBtn", "&delete");
  auto* done = NamedButton("Done", "Done");
  auto* help = NamedButton("HelpBtn", "Help");
  connect(help, &QPushButton::clicked, this, [this] { ShowHelp(this, help_topic::kSubjectLines); });
  auto* row = new QHBoxLayout;
  row->addWidget(list_, 1);
  row->addLayout(CommandColumn({newBtn, editBtn_, deleteBtn_}, {done, help}, done));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addLayout(row, 1);
  resize(560, 320);

  const ListMenuItems items = AddListMenu(this, list_, "PopupMenu");
  QAction* add = items.newItem;
  add->setObjectName("Add1");
  editItem_ = items.editItem;
  editItem_->setObjectName("Edit1");
  deleteItem_ = items.deleteItem;
  deleteItem_->setObjectName("Delete1");

  context_.db.ReadSubjects(records_);
  // Rows are built in records_ order after this sort, so row i always shows records_[i]; every
  // handler below indexes records_ by the selected row. stable_sort keeps lines with equal
  // subjects in stored order.
  std::stable_sort(records_.begin(), records_.end(), [](const std::string& a, const std::string& b) {
    return QString::localeAwareCompare(SubjectOf(a), SubjectOf(b)) < 0;
  });
  for (std::size_t i = 0; i < records_.size(); ++i) {
    list_->addTopLevelItem(new QTreeWidgetItem);
    ShowRow(static_cast<int>(i));
  }
  // Nothing is selected yet, so edit and delete start disabled.
  UpdateButtons();

  connect(list_, &QTreeWidget::itemSelectionChanged, this, &TSubjectsManDlg::UpdateButtons);
  connect(list_, &QTreeWidget::itemDoubleClicked, this, &TSubjectsManDlg::EditLine);
  connect(newBtn, &QPushButton::clicked, this, &TSubjectsManDlg::NewLine);
  connect(add, &QAction::triggered, this, &TSubjectsManDlg::NewLine);
  connect(editBtn_, &QPushButton::clicked, this, &TSubjectsManDlg::EditLine);
  connect(editItem_, &QAction::triggered, this, &TSubjectsManDlg::EditLine);
  connect(deleteBtn_, &QPushButton::clicked, this, &TSubjectsManDlg::DeleteLine);
  connect(deleteItem_, &QAction::triggered, this, &TSubjectsManDlg::DeleteLine);
  connect(done, &QPushButton::clicked, this, &QDialog::accept);
}

TSubjectsManDlg::~TSubjectsManDlg() {
  // Every record is overwritten before the list frees it, as replaced records are elsewhere in
  // this file.
  for (std::string& record : records_) WipeText(record);
}

void TSubjectsManDlg::showEvent(QShowEvent* event) {
  // Placement is applied on the first show only; the fingerprint taken right after is what done()
  // compares, so an unmoved window writes nothing.
  if (!placed_) {
    placed_ = true;
    LoadMainPlacement(this, settings_, kPlacementName, list_, list_->header());
    shownPlacement_ = PlacementFingerprint(this, list_, list_->header());
  }
  PlacedDialog::showEvent(event);
}

void TSubjectsManDlg::ShowRow(int row) {
  const SubjectLine line = ParseSubjectLine(records_[static_cast<std::size_t>(row)]);
  QTreeWidgetItem* item = list_->topLevelItem(row);
  // The check box is the line's active flag; done() reads the boxes back rather than reacting to
  // each click.
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  item->setText(0, DisplayText(line.subject));
  item->setCheckState(0, line.active ? Qt::Checked : Qt::Unchecked);
  item->setText(1, line.esub ? "encrypted" : "hashed");
}

void TSubjectsManDlg::UpdateButtons() {
  const bool selected = SelectedRow(list_) >= 0;
  for (QPushButton* b : {editBtn_, deleteBtn_}) b->setEnabled(selected);
  for (QAction* a : {editItem_, deleteItem_}) a->setEnabled(selected);
}

void TSubjectsManDlg::NewLine() {
  // The dialog gets all current records for its duplicate test and next number; nothing changes
  // unless it closed with OK. The new row is appended, not placed in sorted order.
  std::optional<std::string> record = NewSubjectLine(context_, records_, this);
  if (!record) return;
  records_.Add(*record);
  WipeText(*record);
  list_->addTopLevelItem(new QTreeWidgetItem);
  ShowRow(static_cast<int>(records_.size()) - 1);
  changed_ = true;
}

void TSubjectsManDlg::EditLine() {
  const int row = SelectedRow(list_);
  if (row < 0 || records_[static_cast<std::size_t>(row)].empty()) return;
  // When the line's key is missing an error box is shown instead and nothing is returned, leaving
  // the row as it was.
  std::optional<std::string> record =
      EditSubjectLine(context_, records_[static_cast<std::size_t>(row)], records_, this);
  if (!record) return;
  WipeText(records_[static_cast<std::size_t>(row)]);
  records_[static_cast<std::size_t>(row)] = *record;
  WipeText(*record);
  ShowRow(row);
  changed_ = true;
}

void TSubjectsManDlg::DeleteLine() {
  const int row = SelectedRow(list_);
  if (row < 0) return;
  if (MsgDialog(kDeleteSubjectQuestion, MsgKind::Confirmation, kMbOkCancel) != kMrOk) return;
  WipeText(records_[static_cast<std::size_t>(row)]);
  // Record and tree item are removed at the same index, keeping rows and records aligned.
  records_.Delete(static_cast<std::size_t>(row));
  delete list_->takeTopLevelItem(row);
  changed_ = true;
  // The selection may have moved or vanished with the removed row.
  UpdateButtons();
}

void TSubjectsManDlg::done(int result) {
  // Reached however the dialog closes. Only records whose box differs from their stored flag are
  // rewritten: a line stored active with its box cleared gets "active" set to "0", and changed_
  // becomes true.
  for (int row = 0; row < list_->topLevelItemCount(); ++row) {
    const bool checked = list_->topLevelItem(row)->checkState(0) == Qt::Checked;
    std::string& record = records_[static_cast<std::size_t>(row)];
    if (ParseSubjectLine(record).active == checked) continue;
    StringList fields;
    // Rewritten through the field list so every other field keeps its value; the temporary fields
    // are wiped afterward.
    fields.SetCommaText(record);
    fields.SetValue("active", checked ? "1" : "0");
    WipeText(record);
    record = fields.CommaText();
    for (std::string& field : fields) WipeText(field);
    changed_ = true;
  }
  // A failed write clears changed_, so Changed() reports nothing was saved.
  if (changed_ && !context_.db.WriteSubjects(records_)) changed_ = false;
  if (placed_ && PlacementFingerprint(this, list_, list_->header()) != shownPlacement_) {
    SaveMainPlacement(this, settings_, kPlacementName, list_, list_->header());
  }
  PlacedDialog::done(result);
}

bool ManageSubjectLines(SubjectEditorContext& context, QWidget* owner) {
  TSubjectsManDlg dialog(context, owner);
  // Modal; its result is not used.
  dialog.exec();
  return true;
}

}  // namespace fhr
