// The main window's view for the action table's rules: the menus apply it
// as they open, the tool bar when the pane or the selection changes.
#include <QCheckBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>

#include "core/widgets/name_box.h"
#include "storage/fhrdb.h"
#include "gnupg/pgp_markers.h"
#include "ui/header_filter.h"
#include "ui/widgets/main_window.h"
#include "ui/widgets/verdict_bar.h"

namespace fhr {
namespace {

// Each title is also the tab's text, and TabIndex finds tabs by comparing text, so a tab shows up
// as a pane only if its text is exactly one of these titles. A value outside the three cases gives
// an empty title.
QString PaneTitle(PaneName pane) {
  switch (pane) {
    case PaneName::kMessage:
      return "Message";
    case PaneName::kStatus:
      return "Status";
    case PaneName::kLog:
      return "Log";
  }
  return {};
}

// Returns the first tab whose text equals the pane's title, or -1 when the bar has no such tab.
int TabIndex(const QTabBar* tabs, PaneName pane) {
  for (int i = 0; i < tabs->count(); ++i) {
    if (tabs->tabText(i) == PaneTitle(pane)) return i;
  }
  return -1;
}

StringList PaneLines(const QPlainTextEdit* pane) {
  StringList lines;
  lines.SetText(pane->toPlainText().toStdString());
  return lines;
}

}  // namespace

bool TFHRMainWin::HasPane(PaneName pane) const { return TabIndex(tabControl_, pane) >= 0; }

// A pane counts as shown only when its tab exists and is the current tab. A missing tab gives -1,
// which never equals a valid current index.
bool TFHRMainWin::PaneShown(PaneName pane) const {
  const int index = TabIndex(tabControl_, pane);
  return index >= 0 && index == tabControl_->currentIndex();
}

// The tab is added first when it is missing. Setting the index a tab already has emits no
// currentChanged, so that case applies the rules directly, or they would not be applied at all.
void TFHRMainWin::SelectPane(PaneName pane) {
  int index = TabIndex(tabControl_, pane);
  if (index < 0) index = tabControl_->addTab(PaneTitle(pane));
  if (tabControl_->currentIndex() == index) {
    ApplyPaneRules();
  } else {
    tabControl_->setCurrentIndex(index);  // applies the rules through currentChanged
  }
}

// The Status pane is the fallback whenever neither the Message nor the Log tab is current,
// including when no tab is current.
QPlainTextEdit* TFHRMainWin::VisiblePane() const {
  if (PaneShown(PaneName::kMessage)) return message_;
  if (PaneShown(PaneName::kLog)) return log_;
  return status_;
}

// Collects in one snapshot everything the action table's rules read. Some fields describe
// whichever pane is visible. The messagePane fields always come from the Message pane, even while
// another pane is shown. Its whole text is copied into a StringList on every call.
WindowView TFHRMainWin::CurrentView() const {
  WindowView v;
  v.rows = static_cast<int>(mail().size());
  v.selected = static_cast<int>(SelectedRows().size());
  v.selectedNeedDecryption = AnySelected(NeedsDecryption);
  v.selectedWholeBlock = AnySelected(GPGIsPGPMessage);
  v.listHasFocus = listView_->hasFocus();
  // The same priority as VisiblePane, so pane always names the editor whose selection and
  // emptiness are read below.
  v.pane = PaneShown(PaneName::kMessage) ? PaneName::kMessage
           : PaneShown(PaneName::kLog)   ? PaneName::kLog
                                         : PaneName::kStatus;
  const QPlainTextEdit* pane = VisiblePane();
  v.paneHasSelection = pane->textCursor().hasSelection();
  v.paneEmpty = pane->document()->isEmpty();
  v.messagePaneEmpty = message_->document()->isEmpty();
  const StringList paneLines = PaneLines(message_);
  v.messagePaneNeedsDecryption = NeedsDecryption(paneLines);
  v.messagePaneWholeBlock = GPGIsPGPMessage(paneLines);
  v.retrievalRunning = RetrievalRunning();
  // True only when the account box names exactly "none".
  v.accountNone = serverBox_->CurrentName() == "none";
  // Without a database, secure mode reads as off.
  v.secureMode = db_ && db_->IsSecure();
  v.fewerHeaders = fewerHeaders_->isChecked();
  v.companionPresent = QFile::exists(QString::fromStdString(paths_.CompanionFileName()));
  v.historyPresent = QFile::exists(QString::fromStdString(paths_.HistoryFileName()));
  v.dataDirSeparate = paths_.dataDir != paths_.appDir;
  return v;
}

void TFHRMainWin::ApplyPaneRules() {
  // The stack and the verdict bar are set before the snapshot is taken. The verdict bar appears
  // only over the Message pane, and only when it holds a verdict.
  paneStack_->setCurrentWidget(VisiblePane());
  verdictBar_->setVisible(VisiblePane() == message_ && verdictBar_->HasVerdict());
  const WindowView view = CurrentView();
  actions_->ApplyToolBar(view);
  // The switch beside the tabs is the View menu's Fewer headers.
  SetAvailable(fewerHeaders_, Available(ActionId::kFewerHeaders, view));
}

}  // namespace fhr
