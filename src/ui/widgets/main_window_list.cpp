// The message list: its rows, the selection, the message pane and the
// commands on rows.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTextCursor>
#include <QToolButton>

#include <algorithm>

#include "core/msgdialog.h"
#include "core/pacing.h"
#include "core/settings.h"
#include "core/widgets/display_text.h"
#include "articles/list_key.h"
#include "gnupg/pgp_markers.h"
#include "storage/fhrdb.h"
#include "ui/header_filter.h"
#include "ui/widgets/main_window.h"
#include "ui/widgets/verdict_bar.h"
#include "ui/widgets/message_commands.h"
#include "ui/widgets/message_list_model.h"
#include "ui/widgets/status_panels.h"

namespace fhr {
namespace {

// The key's bytes sort newest first.
bool NewerFirst(const std::string& a, const std::string& b) { return b < a; }

}  // namespace

// The model owns the keys. Reset, InsertAtTop, RemoveRow and Rename change them, so an index read
// before any of these may point elsewhere afterwards.
const StringList& TFHRMainWin::mail() const { return listModel_->keys(); }

void TFHRMainWin::LoadMessageList() {
  StringList keys;
  // With no database the list is reset to empty and the count shows 0.
  if (db_) db_->ListInbox(keys);
  std::vector<std::string> sorted = keys.lines();
  std::sort(sorted.begin(), sorted.end(), NewerFirst);
  // The rows read their messages when they are first shown.
  listModel_->Reset(std::move(sorted));
  ShowMessageCount(static_cast<int>(mail().size()));
}

// This is a linear scan that returns the first row whose key begins with the stamp. An empty stamp
// therefore matches row 0 whenever any row exists.
int TFHRMainWin::FindRowByStamp(const std::string& stamp) const {
  for (std::size_t i = 0; i < mail().size(); ++i) {
    if (mail()[i].compare(0, stamp.size(), stamp) == 0) return static_cast<int>(i);
  }
  return -1;
}

// The result is null while the row has not been loaded yet; EnsureCachedLines loads it.
std::shared_ptr<StringList> TFHRMainWin::CachedLines(std::size_t row) const {
  return std::static_pointer_cast<StringList>(mail().ObjectAt(row));
}

// The rows are sorted ascending, so DeleteSelected can walk them from the end.
QList<int> TFHRMainWin::SelectedRows() const {
  QList<int> rows;
  for (const QModelIndex& index : listView_->selectionModel()->selectedRows()) rows << index.row();
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Only rows already cached are tested; a selected row not yet loaded counts as not holding.
bool TFHRMainWin::AnySelected(bool (*holds)(const StringList&)) const {
  for (int row : SelectedRows()) {
    const auto lines = CachedLines(static_cast<std::size_t>(row));
    if (lines && holds(*lines)) return true;
  }
  return false;
}

void TFHRMainWin::ShowStatusText(const std::string& text) { statusBar_->SetPanelText(0, " " + DisplayText(text)); }

void TFHRMainWin::ShowMessageCount(int count) {
  statusBar_->SetPanelText(2, QString(" %1 messages ").arg(count));
}

void TFHRMainWin::ShowLines(const StringList& lines) {
  // Headers are filtered on a copy, so the cached lines keep every header. The verdict is taken
  // from the full lines and curmsgkey_, so curmsgkey_ must be set first.
  StringList shown = lines;
  if (fewerHeaders_->isChecked()) FilterHeaders(shown);
  // setPlainText emits textChanged. The flag stops OnMessagePaneChanged from treating the brief
  // empty state as an erased message.
  fillingPane_ = true;
  message_->setUpdatesEnabled(false);
  message_->setPlainText(DisplayLines(shown));
  message_->moveCursor(QTextCursor::Start);
  message_->ensureCursorVisible();
  message_->setUpdatesEnabled(true);
  fillingPane_ = false;
  verdictBar_->SetVerdict(commands_->VerdictOf(curmsgkey_, lines));
  if (VisiblePane() != message_) verdictBar_->hide();
}

void TFHRMainWin::OnRowsSelected() {
  const QList<int> rows = SelectedRows();
  SetAvailable(actions_->Button(ActionId::kDeleteButton), !rows.isEmpty());
  if (rows.size() == 1) {
    const auto row = static_cast<std::size_t>(rows.front());
    // Selecting the message already shown only brings its pane to the front: nothing is reloaded
    // and it is not marked read again.
    if (HasPane(PaneName::kMessage) && mail()[row] == curmsgkey_) {
      SelectPane(PaneName::kMessage);
      return;
    }
    if (!HasPane(PaneName::kMessage)) tabControl_->addTab("Message");
    curmsgkey_ = mail()[row];
    const std::shared_ptr<StringList> lines = EnsureCachedLines(row);
    ShowLines(*lines);
    WaitProcessing(50);
    // The pause handles events: the row may have gone meanwhile.
    if (row >= mail().size() || mail().ObjectAt(row) != lines) return;
    const bool needsDecryption = NeedsDecryption(*lines);
    // Decrypt only for a whole block; a cut-off block offers nothing.
    SetAvailable(decryptBtn_, GPGIsPGPMessage(*lines));
    SetAvailable(copyMsgBtn_, !needsDecryption);
    // A message still needing decryption stays unread until it is decrypted.
    if (!needsDecryption && !IsRead(mail()[row])) MarkRead(static_cast<int>(row));
    SelectPane(PaneName::kMessage);
  } else if (rows.size() > 1) {
    if (HasPane(PaneName::kMessage)) {
      fillingPane_ = true;
      message_->clear();
      fillingPane_ = false;
    }
    SetAvailable(decryptBtn_, false);
    SetAvailable(copyMsgBtn_, false);
    curmsgkey_.clear();
  }
}

void TFHRMainWin::MarkRead(int row) {
  const auto i = static_cast<std::size_t>(row);
  const std::string oldKey = mail()[i];
  const std::string newKey = WithReadFlag(oldKey, true);
  // The store is renamed first. The model and curmsgkey_ follow only if that rename succeeds, and
  // a key already flagged read comes back unchanged and stops here.
  if (newKey == oldKey || !db_->RenameMessage(oldKey, newKey)) return;
  listModel_->Rename(row, newKey);
  if (curmsgkey_ == oldKey) curmsgkey_ = newKey;
}

void TFHRMainWin::SetFewerHeaders(bool on) {
  if (!MayStart(GatedCommand::kFewerHeaders, StepsUnderWay())) return;
  // For example, the menu calls this with on = true while the box is unticked. The box is ticked
  // and this call ends; toggled then calls again with matching state and does the work.
  if (fewerHeaders_->isChecked() != on) {
    fewerHeaders_->setChecked(on);  // comes back here through toggled
    return;
  }
  const int row = mail().IndexOf(curmsgkey_);
  if (HasPane(PaneName::kMessage) && !curmsgkey_.empty() && row >= 0) {
    if (const auto lines = CachedLines(static_cast<std::size_t>(row))) {
      ShowLines(*lines);
      WaitProcessing(10);
    }
  }
  // The flag is saved only once the redisplay is done, whether or not a message was shown.
  settings_->SetFlag("fewerheaders", on);
}

void TFHRMainWin::ShowNntpLog() {
  if (!MayStart(GatedCommand::kShowLog, StepsUnderWay())) return;
  if (HasPane(PaneName::kLog)) {
    log_->clear();
    WaitProcessing(200);
  } else {
    tabControl_->addTab("Log");
  }
  ReloadLogPane();
}

void TFHRMainWin::ReloadLogPane() {
  StringList lines;
  if (db_) db_->ReadLog(lines);
  log_->setPlainText(DisplayLines(lines));
  // Scrolled only once the pane is shown: a hidden pane has no viewport to
  // measure the end against.
  SelectPane(PaneName::kLog);
  log_->moveCursor(QTextCursor::End);
  log_->ensureCursorVisible();
}

void TFHRMainWin::SelectAllRows() {
  if (!MayStart(GatedCommand::kCopy, StepsUnderWay())) return;
  listView_->selectAll();
  // Selecting all rows also triggers OnRowsSelected with several rows, which clears the pane as
  // well.
  fillingPane_ = true;
  message_->clear();
  fillingPane_ = false;
}

void TFHRMainWin::CopyFromPane() {
  if (MayStart(GatedCommand::kCopy, StepsUnderWay())) VisiblePane()->copy();
}

void TFHRMainWin::SelectAllInPane() {
  if (MayStart(GatedCommand::kCopy, StepsUnderWay())) VisiblePane()->selectAll();
}

void TFHRMainWin::OnMessagePaneChanged() {
  if (fillingPane_ || !message_->document()->isEmpty()) return;
  // The message was erased or its row went: nothing is shown any more.
  verdictBar_->SetVerdict({});
  listView_->clearSelection();
  SetAvailable(decryptBtn_, false);
  SetAvailable(copyMsgBtn_, false);
  SetAvailable(actions_->Button(ActionId::kDeleteButton), false);
}

void TFHRMainWin::DeleteCommand(bool fromContextMenu) {
  if (!MayStart(GatedCommand::kDelete, StepsUnderWay())) return;
  // ConfirmDelete is given the total and selected counts. kAll widens the selection to every row
  // before the shared delete.
  switch (commands_->ConfirmDelete(fromContextMenu ? DeleteEntry::kContextMenu : DeleteEntry::kCommand,
                                   static_cast<int>(mail().size()), static_cast<int>(SelectedRows().size()))) {
    case DeleteChoice::kNothing:
      return;
    case DeleteChoice::kAll:
      listView_->selectAll();
      break;
    case DeleteChoice::kSelected:
      break;
  }
  DeleteSelected();
}

void TFHRMainWin::DeleteSelected() {
  fillingPane_ = true;
  message_->clear();
  fillingPane_ = false;
  const QList<int> rows = SelectedRows();
  // Rows are removed from the highest index down, so earlier indices stay valid. With rows 2 and 5
  // selected, removing 5 first leaves row 2 where it was.
  for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
    const int row = *it;
    // Each row is deselected before removal; a deselection does not run OnRowsSelected.
    listView_->selectionModel()->select(listView_->model()->index(row, 0),
                                        QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    // A message the store could not delete keeps its row, so the list
    // never hides a message that is still stored.
    if (commands_->DeleteStored(mail()[static_cast<std::size_t>(row)])) RemoveMessageRow(row);
  }
  SetAvailable(decryptBtn_, false);
  SetAvailable(copyMsgBtn_, false);
  SetAvailable(actions_->Button(ActionId::kDeleteButton), false);
  listView_->viewport()->update();
}

void TFHRMainWin::RemoveMessageRow(int row) {
  // The cached lines go with the row; a window still showing them holds
  // its own share and keeps them alive.
  listModel_->RemoveRow(row);
  ShowMessageCount(static_cast<int>(mail().size()));
  // The count panel is refreshed after each removal, so it tracks rows that stayed because their
  // delete failed.
  close_.MessageRemoved();
}

}  // namespace fhr
