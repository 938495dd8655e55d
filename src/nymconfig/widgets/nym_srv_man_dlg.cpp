/*
 * Manages the nymservers table as the StringList lines_. Each line is name=value, with the domain
 * as name and a comma-text record, holding at least a "type" field, as value. New, edit and delete
 * change lines_, set changed_ and rebuild the tree with Fill, so tree rows map one-to-one onto
 * line indexes. done writes lines_ back once, on any close after a change, and clears changed_ if
 * the write fails, so ManageNymservers reports true only for a change that was written.
 */
#include "nymconfig/widgets/nym_srv_man_dlg.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

#include "core/help_topics.h"
#include "core/msgdialog.h"
#include "core/widgets/display_text.h"
#include "core/widgets/help_window.h"
#include "core/widgets/manager_commands.h"
#include "core/widgets/named_button.h"
#include "nymconfig/nymserver_list.h"
#include "nymconfig/widgets/nymserver_dlg.h"
#include "storage/fhrdb.h"

namespace fhr {
namespace {

// Parses the value part of line `i` as comma text into named fields.
StringList RecordOfLine(const StringList& lines, std::size_t i) {
  StringList record;
  record.SetCommaText(lines.ValueFromIndex(i));
  return record;
}

// Collects the domain of every line, for the new-server dialog's duplicate test.
std::vector<std::string> Domains(const StringList& lines) {
  std::vector<std::string> domains;
  for (std::size_t i = 0; i < lines.size(); ++i) domains.push_back(lines.Name(i));
  return domains;
}

}  // namespace

TNymSrvManDlg::TNymSrvManDlg(TFHRDB& db, Settings& settings, QWidget* parent)
    : PlacedDialog(settings, "", false, parent), db_(db) {
  setObjectName("NymSrvManDlg");
  setWindowTitle(" Nymservers");
  list_ = ManagerList({"Server", "Type"});
  list_->header()->resizeSection(0, 220);
  QPushButton* newBtn = NamedButton("NewBtn", "&new");
  editBtn_ = NamedButton("EditBtn", "&edit");
  deleteBtn_ = NamedButton("DeleteBtn", "&delete");
  QPushButton* ok = NamedButton("OkBtn", "Done");
  QPushButton* help = NamedButton("HelpBtn", "Help");
  LayOutBelowIntro(this,
                   "This dialog maintains the list of active nymservers. If a new nymserver comes online, you'll "
                   "need to add it here before you can select a PGP key for your nym.",
                   list_, CommandColumn({newBtn, editBtn_, deleteBtn_}, {ok, help}, ok));
  resize(440, 300);

  connect(newBtn, &QPushButton::clicked, this, &TNymSrvManDlg::NewServer);
  connect(help, &QPushButton::clicked, this, [this] { ShowHelp(this, help_topic::kNymservers); });
  connect(editBtn_, &QPushButton::clicked, this, &TNymSrvManDlg::EditServer);
  connect(deleteBtn_, &QPushButton::clicked, this, &TNymSrvManDlg::DeleteServer);
  connect(ok, &QPushButton::clicked, this, &TNymSrvManDlg::accept);
  connect(list_, &QTreeWidget::itemSelectionChanged, this, &TNymSrvManDlg::UpdateButtons);
  connect(list_, &QTreeWidget::itemDoubleClicked, this, &TNymSrvManDlg::EditServer);

  db_.ReadNymservers(lines_);
  Fill();
}

void TNymSrvManDlg::Fill() {
  // Fill restores the selection by row number. After a delete this selects the row that moved up:
  // deleting row 2 of 4 leaves the old row 3 selected as row 2. Deleting the last row leaves
  // nothing selected.
  const int selected = SelectedRow(list_);
  list_->clear();
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    new QTreeWidgetItem(list_, {DisplayText(lines_.Name(i)), DisplayText(RecordOfLine(lines_, i).Value("type"))});
  }
  if (selected >= 0 && selected < list_->topLevelItemCount()) list_->topLevelItem(selected)->setSelected(true);
  UpdateButtons();
}

void TNymSrvManDlg::UpdateButtons() {
  const bool selected = SelectedRow(list_) >= 0;
  editBtn_->setEnabled(selected);
  deleteBtn_->setEnabled(selected);
}

void TNymSrvManDlg::NewServer() {
  StringList record;
  TNymserverDlg dialog(TNymserverDlg::kNew, record, Domains(lines_), settings_, this);
  if (dialog.exec() != Accepted) return;
  const std::string line = NymserverLine(record);
  // A new record whose domain already names a line replaces that line rather than adding a second
  // one.
  const int existing = lines_.IndexOfName(record.Value("server"));
  if (existing >= 0) {
    lines_[static_cast<std::size_t>(existing)] = line;
  } else {
    lines_.Add(line);
  }
  changed_ = true;
  Fill();
}

void TNymSrvManDlg::EditServer() {
  const int row = SelectedRow(list_);
  if (row < 0) return;
  const std::string domain = lines_.Name(static_cast<std::size_t>(row));
  StringList record = RecordOfLine(lines_, static_cast<std::size_t>(row));
  // The domain lives in the line's name, so it is copied into the record for the dialog to show
  // and keep.
  record.SetValue("server", domain);
  // No domain list is passed for editing, because the domain cannot change.
  TNymserverDlg dialog(TNymserverDlg::kEdit, record, {}, settings_, this);
  if (dialog.exec() != Accepted) return;
  // The edited line is replaced in place, so its row and selection stay the same.
  lines_[static_cast<std::size_t>(row)] = NymserverLine(record);
  changed_ = true;
  Fill();
}

void TNymSrvManDlg::DeleteServer() {
  const int row = SelectedRow(list_);
  if (row < 0) return;
  // Cancel leaves the list and changed_ as they were.
  if (MsgDialog(kDeleteNymserverQuestion, MsgKind::Confirmation, kMbOkCancel) != kMrOk) return;
  lines_.Delete(static_cast<std::size_t>(row));
  changed_ = true;
  Fill();
}

void TNymSrvManDlg::done(int result) {
  // The table is written only after a change; a failed write clears changed_ so the caller does
  // not see the list as written.
  if (changed_ && !db_.WriteNymservers(lines_)) changed_ = false;
  PlacedDialog::done(result);
}

bool ManageNymservers(TFHRDB& db, Settings& settings, QWidget* owner) {
  TNymSrvManDlg dialog(db, settings, owner);
  dialog.exec();
  // The flag is read after the dialog has closed, so it reflects the outcome of the write.
  return dialog.Changed();
}

}  // namespace fhr
