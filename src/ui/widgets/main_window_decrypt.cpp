// The main window's side of Decrypt: the selected message through the
// shared message commands, its text replaced in the list's cache and the
// Message pane, the row's subject and sender, and with "savedecrypted" the
// text stored back.
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include "articles/list_key.h"
#include "core/msgdialog.h"
#include "decrypt/outcome_box.h"
#include "gnupg/pgp_markers.h"
#include "ui/header_filter.h"
#include "ui/widgets/main_window.h"
#include "ui/widgets/message_list_model.h"
#include "ui/widgets/message_commands.h"

namespace fhr {

bool TFHRMainWin::EnsureSelection() {
  const int current = curmsgkey_.empty() ? -1 : mail().IndexOf(curmsgkey_);
  const SelectionPlan plan = fhr::EnsureSelection(static_cast<int>(SelectedRows().size()), current);
  if (plan.selectRow >= 0) listView_->selectRow(plan.selectRow);
  if (!plan.ok) QApplication::beep();
  return plan.ok;
}

void TFHRMainWin::DecryptCommand() {
  if (!MayStart(GatedCommand::kDecrypt, StepsUnderWay()) || !EnsureSelection()) return;
  const QList<int> rows = SelectedRows();
  if (rows.size() != 1) {
    QApplication::beep();
    return;
  }
  const auto row = static_cast<std::size_t>(rows.front());
  const std::shared_ptr<StringList> lines = CachedLines(row);
  if (!lines || !NeedsDecryption(*lines)) {
    ShowOutcomeBox(StoredDecryptStatus::kNothingToDecrypt);
    return;
  }
  // gpg's dialogs keep the event loop turning: rows may be added or
  // deleted meanwhile, so the message is found again by its stamp, and its
  // text is put back only while its row still holds the same lines.
  const std::string key = mail()[row];
  const std::string stamp = StampOf(key);
  const auto putBack = [this, &lines, &stamp](const StringList& text) {
    const int at = FindRowByStamp(stamp);
    if (at < 0 || CachedLines(static_cast<std::size_t>(at)) != lines) return false;
    *lines = text;
    ShowDecryptedText(stamp);
    return true;
  };
  StringList work = *lines;
  const StoredDecryptOutcome outcome =
      commands_->Decrypt(this, key, work, [&](const StringList& text, const StoredDecryptOutcome& nym) {
        if (putBack(text)) ShowDecryptedHeaders(stamp, nym);
      });
  if (ShowOutcomeBox(outcome.status, outcome.nymserverDomain)) return;
  if (putBack(work) && outcome.ok()) KeepDecryptedMessage(stamp);
}

void TFHRMainWin::ShowDecryptedHeaders(const std::string& stamp, const StoredDecryptOutcome& outcome) {
  const int row = FindRowByStamp(stamp);
  if (row < 0 || !outcome.nymLayerOpened) return;
  listModel_->ShowDecryptedHeaders(row, outcome.subject, outcome.sender);
}

void TFHRMainWin::ShowDecryptedText(const std::string& stamp) {
  const int row = FindRowByStamp(stamp);
  if (row < 0) return;
  const std::shared_ptr<StringList> lines = CachedLines(static_cast<std::size_t>(row));
  if (!lines) return;
  if (StampOf(curmsgkey_) == stamp) ShowLines(*lines);
  SetAvailable(decryptBtn_, GPGIsPGPMessage(*lines));
  if (commands_->VerdictOf(mail()[static_cast<std::size_t>(row)], *lines).Opened()) MarkRead(row);
  SetAvailable(copyMsgBtn_, !NeedsDecryption(*lines));
  listView_->viewport()->update();
  message_->setFocus();
}

void TFHRMainWin::KeepDecryptedMessage(const std::string& stamp) {
  const int row = FindRowByStamp(stamp);
  if (row < 0) return;
  const auto i = static_cast<std::size_t>(row);
  const std::shared_ptr<StringList> lines = CachedLines(i);
  if (!lines) return;
  const std::string oldKey = mail()[i];
  const std::string newKey = commands_->KeepDecrypted(oldKey, *lines);
  if (newKey == oldKey) return;
  listModel_->Rename(row, newKey);
  if (curmsgkey_ == oldKey) curmsgkey_ = newKey;
}

}  // namespace fhr
