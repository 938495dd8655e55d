// The main window's side of the message windows: Open, the cascade, and
// what a message window's decryption and deletion do to the list.
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include "articles/list_key.h"
#include "articles/msgmans.h"
#include "decrypt/stored_message_decrypt.h"
#include "gnupg/pgp_markers.h"
#include "storage/fhrdb.h"
#include "ui/header_filter.h"
#include "ui/widgets/main_window.h"
#include "ui/widgets/message_list_model.h"
#include "ui/widgets/message_commands.h"
#include "ui/widgets/message_window.h"

namespace fhr {

std::shared_ptr<StringList> TFHRMainWin::EnsureCachedLines(std::size_t row) {
  std::shared_ptr<StringList> lines = CachedLines(row);
  if (lines) return lines;
  lines = std::make_shared<StringList>();
  db_->ReadMessage(mail()[row], *lines);
  TMsgManager(*lines).DeleteHeader(kSubjectNoHeader);
  listModel_->SetCachedLines(static_cast<int>(row), lines);
  return lines;
}

void TFHRMainWin::OpenCommand() {
  const QList<int> rows = SelectedRows();
  if (rows.isEmpty() || !MayStart(GatedCommand::kOpen, StepsUnderWay())) return;
  OpenMessageWindow(rows.front());
}

TMsgWin* TFHRMainWin::OpenMessageWindow(int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= mail().size()) return nullptr;
  const auto i = static_cast<std::size_t>(row);
  // curmsgkey_ stays the key of the message the Message pane shows: the
  // window is not the pane.
  // A row never shown (the Enter key after Select all) is read as showing
  // it would read it.
  const std::shared_ptr<StringList> lines = EnsureCachedLines(i);
  if (!NeedsDecryption(*lines) && !IsRead(mail()[i])) MarkRead(row);
  auto* window = new TMsgWin(*this, mail()[i], lines);
  msgWins_.removeAll(nullptr);
  msgWins_ << window;
  window->show();
  return window;
}

WindowPoint TFHRMainWin::NextMessageWindowPlace(int width, int height, int screenWidth, int screenHeight) {
  const QPoint corner = frameGeometry().topLeft();
  return cascade_.Next({corner.x(), corner.y()}, width, height, screenWidth, screenHeight);
}

void TFHRMainWin::MessageWindowDecrypted(const std::string& stamp, const std::shared_ptr<StringList>& lines,
                                         const StoredDecryptOutcome& outcome) {
  const int row = FindRowByStamp(stamp);
  // A row deleted meanwhile, or one that now holds other lines, is left alone.
  if (row < 0 || CachedLines(static_cast<std::size_t>(row)) != lines) return;
  ShowDecryptedHeaders(stamp, outcome);
  const QList<int> selected = SelectedRows();
  if (selected.size() == 1 && selected.front() == row && StampOf(curmsgkey_) == stamp) {
    ShowLines(*lines);
    SetAvailable(decryptBtn_, GPGIsPGPMessage(*lines));
    SetAvailable(copyMsgBtn_, !NeedsDecryption(*lines));
  }
  if (outcome.verdict.Opened()) MarkRead(row);
  if (outcome.ok()) KeepDecryptedMessage(stamp);
  listView_->viewport()->update();
}

TFHRMainWin::WindowDelete TFHRMainWin::DeleteForMessageWindow(const std::string& stamp) {
  const int row = FindRowByStamp(stamp);
  if (row < 0) return WindowDelete::kGone;
  const std::string key = mail()[static_cast<std::size_t>(row)];
  if (!commands_->DeleteStored(key)) return WindowDelete::kKept;
  const bool shown = StampOf(curmsgkey_) == stamp;
  RemoveMessageRow(row);
  if (shown) {
    // The Message pane showed the deleted message: nothing is shown now.
    curmsgkey_.clear();
    fillingPane_ = true;
    message_->clear();
    fillingPane_ = false;
    SetAvailable(decryptBtn_, false);
    SetAvailable(copyMsgBtn_, false);
  }
  listView_->viewport()->update();
  return WindowDelete::kDeleted;
}

void TFHRMainWin::CloseMessageWindows() {
  for (const QPointer<TMsgWin>& window : msgWins_) {
    if (window) window->close();
  }
}

}  // namespace fhr
