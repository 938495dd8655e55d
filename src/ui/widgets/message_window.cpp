#include "ui/widgets/message_window.h"

#include "ui/widgets/verdict_bar.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "articles/list_key.h"
#include "articles/msgmans.h"
#include "core/msgdialog.h"
#include "decrypt/outcome_box.h"
#include "core/pacing.h"
#include "core/settings.h"
#include "core/widgets/display_text.h"
#include "core/widgets/settings_widgets.h"
#include "gnupg/pgp_markers.h"
#include "ui/delete_question.h"
#include "ui/header_filter.h"
#include "ui/message_window_rules.h"
#include "ui/widgets/main_window.h"
#include "ui/widgets/message_commands.h"
#include "ui/widgets/painted_icons.h"
#include "ui/reply.h"
#include "ui/widgets/tool_controls.h"

namespace fhr {
namespace {

constexpr QSize kDefaultSize(638, 589);

// Whether a command of a message window may start: the main window's steps
// under way and the window's own decryption or reply.
bool MayStartIn(const TFHRMainWin* main, bool ownCommand, GatedCommand command) {
  ModalSteps steps = main ? main->StepsUnderWay() : ModalSteps();
  return MayStart(command, steps.With(ModalStep::kOwnCommand, ownCommand));
}

}  // namespace

TMsgWin::TMsgWin(TFHRMainWin& main, const std::string& key, std::shared_ptr<StringList> lines)
    : QMainWindow(nullptr), main_(&main), key_(key), stamp_(StampOf(key)), lines_(std::move(lines)) {
  setObjectName("MsgWin");
  setAttribute(Qt::WA_DeleteOnClose);
  Settings& settings = main.settings();
  BuildToolBar();
  BuildMenus();

  // Size from "msgwin", position from the cascade.
  resize(kDefaultSize);
  LoadPlacement(this, settings, "msgwin");
  openedSize_ = size();
  ApplyFontString(this, settings.Text("dialogfont"));
  ApplyFontString(viewer_, settings.Text("editorfont"), FontUse::kFixedWidth);
  fewerHeaders_->blockSignals(true);
  fewerHeaders_->setChecked(settings.Flag("fewerheaders"));
  fewerHeaders_->blockSignals(false);
  const QScreen* screen = main.screen();
  const QSize screenSize = screen != nullptr ? screen->availableGeometry().size() : QSize(1024, 768);
  const WindowPoint at = main.NextMessageWindowPlace(frameGeometry().width(), frameGeometry().height(),
                                                     screenSize.width(), screenSize.height());
  move(at.x, at.y);

  setWindowTitle(DisplayText(MessageWindowCaption(key_, *lines_)));
  // The text is shown from a copy; the shared lines lose a "Subject-No:"
  // header that the main window has not taken off yet.
  StringList shown = *lines_;
  TMsgManager(*lines_).DeleteHeader(kSubjectNoHeader);
  if (fewerHeaders_->isChecked()) FilterHeaders(shown);
  viewer_->setPlainText(DisplayLines(shown));
  viewer_->moveCursor(QTextCursor::Start);
  ShowVerdict();

  copyMsgBtn_->setEnabled(!NeedsDecryption(*lines_));
  if (GPGIsPGPMessage(*lines_)) {
    decryptBtn_->setEnabled(true);
    decryptTimer_->start();
  }
}

TMsgWin::~TMsgWin() = default;

void TMsgWin::BuildToolBar() {
  auto* central = new QWidget;
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* panel = new QWidget;
  panel->setObjectName("Panel1");
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(2, 1, 4, 0);
  row->setSpacing(2);

  okBtn_ = new QPushButton(" Ok ");
  okBtn_->setObjectName("OkBtn");
  SetHint(okBtn_, " Close | Close message window ");
  copyMsgBtn_ = new QPushButton("Reply");
  copyMsgBtn_->setObjectName("CopyMsgBtn");
  SetHint(copyMsgBtn_, " Copy sender's message | Copy sender's message to clipboard ");
  for (QPushButton* button : {okBtn_, copyMsgBtn_}) {
    button->setMinimumSize(80, 30);
    button->setFocusPolicy(Qt::TabFocus);
  }
  copyBtn_ = IconButton("CopyBtn", CopyIcon());
  SetHint(copyBtn_, " Copy | Copy selected text to clipboard ");
  decryptBtn_ = IconButton("DecryptBtn", DecryptIcon());
  SetHint(decryptBtn_, " Decrypt | Decrypt message");
  deleteBtn_ = IconButton("DeleteBtn", DeleteIcon());
  SetHint(deleteBtn_, " Delete | Delete this message");
  // The Delete key is this button's: it asks and deletes when the button can.
  deleteBtn_->setShortcut(QKeySequence(Qt::Key_Delete));
  copyBtn_->setEnabled(false);
  decryptBtn_->setEnabled(false);
  fewerHeaders_ = new QCheckBox("Fewer Headers");
  fewerHeaders_->setObjectName("FewerHeaders");

  row->addWidget(okBtn_);
  row->addWidget(copyMsgBtn_);
  auto bevel = [row] {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    row->addWidget(line);
  };
  bevel();
  row->addWidget(copyBtn_);
  row->addWidget(decryptBtn_);
  bevel();
  row->addWidget(deleteBtn_);
  bevel();
  row->addStretch(1);
  row->addWidget(fewerHeaders_);
  column->addWidget(panel);

  viewer_ = Pane("Viewer");
  viewer_->setReadOnly(true);
  viewer_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  verdictBar_ = new VerdictBar;
  column->addWidget(verdictBar_);
  column->addWidget(viewer_, 1);
  setCentralWidget(central);
  statusText_ = new QLabel;
  statusText_->setObjectName("StatusText");
  statusBar()->setObjectName("StatusBar");
  statusBar()->addWidget(statusText_, 1);

  decryptTimer_ = new QTimer(this);
  decryptTimer_->setObjectName("DecryptTimer");
  decryptTimer_->setSingleShot(true);
  decryptTimer_->setInterval(10);
  connect(decryptTimer_, &QTimer::timeout, decryptBtn_, &QToolButton::click);

  connect(okBtn_, &QPushButton::clicked, this, &QWidget::close);
  connect(copyMsgBtn_, &QPushButton::clicked, this, &TMsgWin::ReplyCommand);
  connect(copyBtn_, &QToolButton::clicked, this, &TMsgWin::CopyCommand);
  connect(decryptBtn_, &QToolButton::clicked, this, &TMsgWin::DecryptCommand);
  connect(deleteBtn_, &QToolButton::clicked, this, &TMsgWin::DeleteCommand);
  connect(fewerHeaders_, &QCheckBox::toggled, this, &TMsgWin::SetFewerHeaders);
  connect(viewer_, &QPlainTextEdit::copyAvailable, copyBtn_, &QWidget::setEnabled);
}

void TMsgWin::BuildMenus() {
  const auto add = [](QMenu* menu, const char* name, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    return action;
  };
  QMenu* file = menuBar()->addMenu("&File");
  file->setObjectName("File1");
  QAction* exit = add(file, "Exit1", "E&xit");
  exit->setShortcut(QKeySequence(Qt::Key_Escape));
  connect(exit, &QAction::triggered, this, &QWidget::close);

  QMenu* edit = menuBar()->addMenu("&Edit");
  edit->setObjectName("Edit1");
  replyItem_ = add(edit, "Copytoclipboard1", "&Reply to message");
  connect(replyItem_, &QAction::triggered, this, &TMsgWin::ReplyCommand);
  edit->addSeparator();
  QAction* copy = add(edit, "Copy1", "&Copy");
  copy->setShortcut(QKeySequence("Ctrl+C"));
  connect(copy, &QAction::triggered, this, &TMsgWin::CopyCommand);
  QAction* selectAll = add(edit, "Selectall1", "Select &all");
  selectAll->setShortcut(QKeySequence("Ctrl+A"));
  connect(selectAll, &QAction::triggered, viewer_, &QPlainTextEdit::selectAll);

  QMenu* tools = menuBar()->addMenu("&Tools");
  tools->setObjectName("ools1");
  QAction* decrypt = add(tools, "Decrypt1", "&Decrypt");
  connect(decrypt, &QAction::triggered, this, &TMsgWin::DecryptCommand);

  popupMenu1_ = new QMenu(this);
  popupMenu1_->setObjectName("PopupMenu1");
  popupReplyItem_ = add(popupMenu1_, "Copymessagetoclipnoard1", "&Reply to message");
  connect(popupReplyItem_, &QAction::triggered, this, &TMsgWin::ReplyCommand);
  popupMenu1_->addSeparator();
  connect(add(popupMenu1_, "Copy2", "&Copy"), &QAction::triggered, this, &TMsgWin::CopyCommand);
  connect(add(popupMenu1_, "N3", "Select &all"), &QAction::triggered, viewer_, &QPlainTextEdit::selectAll);
  popupMenu1_->addSeparator();
  QAction* popupDecrypt = add(popupMenu1_, "Decrypt2", "&Decrypt");
  connect(popupDecrypt, &QAction::triggered, this, &TMsgWin::DecryptCommand);
  connect(viewer_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { popupMenu1_->popup(viewer_->viewport()->mapToGlobal(at)); });

  // The menus offer what the tool bar offers.
  const auto follow = [this, decrypt, popupDecrypt] {
    replyItem_->setEnabled(copyMsgBtn_->isEnabled());
    popupReplyItem_->setEnabled(copyMsgBtn_->isEnabled());
    decrypt->setEnabled(decryptBtn_->isEnabled());
    popupDecrypt->setEnabled(decryptBtn_->isEnabled());
  };
  connect(edit, &QMenu::aboutToShow, this, follow);
  connect(tools, &QMenu::aboutToShow, this, follow);
  connect(popupMenu1_, &QMenu::aboutToShow, this, follow);
}

std::string TMsgWin::CurrentKey() const {
  if (main_) {
    const int row = main_->FindRowByStamp(stamp_);
    if (row >= 0) return main_->mail()[static_cast<std::size_t>(row)];
  }
  return key_;
}

void TMsgWin::RefreshViewer(int pause) {
  StringList shown = *lines_;
  if (fewerHeaders_->isChecked()) FilterHeaders(shown);
  viewer_->setUpdatesEnabled(false);
  viewer_->setPlainText(DisplayLines(shown));
  viewer_->moveCursor(QTextCursor::Start);
  viewer_->ensureCursorVisible();
  viewer_->setUpdatesEnabled(true);
  ShowVerdict();
  WaitProcessing(pause);
}

void TMsgWin::ShowVerdict() {
  if (main_ && main_->messageCommands() != nullptr) {
    verdictBar_->SetVerdict(main_->messageCommands()->VerdictOf(CurrentKey(), *lines_));
  }
}

// Decrypt is offered for a whole PGP block only, Reply once no block is
// left: a message cut short offers neither.
void TMsgWin::UpdateButtons() {
  decryptBtn_->setEnabled(GPGIsPGPMessage(*lines_));
  copyMsgBtn_->setEnabled(!NeedsDecryption(*lines_));
  viewer_->setFocus();
}

void TMsgWin::DecryptCommand() {
  if (!main_ || main_->messageCommands() == nullptr) return;
  if (!MayStartIn(main_, decrypting_ || replying_, GatedCommand::kDecrypt)) return;
  // Offered only for a whole PGP block: a text that merely mentions one,
  // or whose block was cut short, has nothing gpg could open.
  if (!GPGIsPGPMessage(*lines_)) {
    UpdateButtons();
    ShowOutcomeBox(StoredDecryptStatus::kNothingToDecrypt);
    return;
  }
  decrypting_ = true;
  // The window works on a copy and puts the result into the shared lines:
  // the row's and this window's text change together, and nothing put in
  // front for the workflow ever reaches them.
  StringList work = *lines_;
  const StoredDecryptOutcome outcome =
      main_->messageCommands()->Decrypt(this, CurrentKey(), work, [this](const StringList& text, const StoredDecryptOutcome&) {
        *lines_ = text;
        RefreshViewer(100);
        UpdateButtons();
      });
  decrypting_ = false;
  if (!ShowOutcomeBox(outcome.status, outcome.nymserverDomain)) {
    // What was opened is kept, also when a later layer failed.
    *lines_ = work;
    RefreshViewer(100);
    UpdateButtons();
    if (main_ && (outcome.ok() || outcome.nymLayerOpened)) main_->MessageWindowDecrypted(stamp_, lines_, outcome);
  }
  if (closeWhenDone_) close();
}

void TMsgWin::DeleteCommand() {
  if (!main_ || main_->messageCommands() == nullptr) return;
  if (!MayStartIn(main_, decrypting_ || replying_, GatedCommand::kDelete)) return;
  if (main_->messageCommands()->ConfirmDelete(DeleteEntry::kMessageWindow, 0, 0) != DeleteChoice::kSelected) return;
  if (!main_) return;
  switch (main_->DeleteForMessageWindow(stamp_)) {
    case TFHRMainWin::WindowDelete::kDeleted:
      close();
      return;
    case TFHRMainWin::WindowDelete::kGone:
      MsgDialog("This message is no longer in the list: it has already been deleted.   ", MsgKind::Information,
                kMbOk);
      close();
      return;
    case TFHRMainWin::WindowDelete::kKept:
      // The store said why; the message is still there, and so is its window.
      return;
  }
}

void TMsgWin::ReplyCommand() {
  if (!main_ || main_->messageCommands() == nullptr) return;
  if (!MayStartIn(main_, decrypting_ || replying_, GatedCommand::kReply) || NeedsDecryption(*lines_)) return;
  // The reply goes to this window's own message, found by its stamp, never
  // to whatever the main window shows at the moment.
  replying_ = true;
  const QString caption = windowTitle();
  copyMsgBtn_->setEnabled(false);
  copyMsgBtn_->setText("copying");
  setWindowTitle(" Copying... ");
  viewer_->setFocus();
  StringList lines = *lines_;
  main_->messageCommands()->Reply(this, CurrentKey(), lines,
                                  [this](const std::string& text) { statusText_->setText(QString::fromStdString(text)); });
  WipeLines(lines);
  replying_ = false;
  copyMsgBtn_->setText(" Reply ");
  setWindowTitle(caption);
  UpdateButtons();
  if (closeWhenDone_) close();
}

void TMsgWin::CopyCommand() {
  if (!MayStartIn(main_, decrypting_ || replying_, GatedCommand::kCopy)) return;
  statusText_->setText(" copying... ");
  viewer_->copy();
  WaitProcessing(300);
  statusText_->clear();
}

void TMsgWin::SetFewerHeaders(bool on) {
  if (!MayStartIn(main_, decrypting_ || replying_, GatedCommand::kFewerHeaders)) return;
  RefreshViewer(10);
  if (!main_) return;
  main_->settings().SetFlag("fewerheaders", on);
  main_->SetFewerHeaders(on);
}

void TMsgWin::closeEvent(QCloseEvent* event) {
  // The decryption or reply under way owns this window's dialogs and lines:
  // the window closes once it has ended.
  if (!MayStartIn(main_, decrypting_ || replying_, GatedCommand::kCloseMessageWindow)) {
    closeWhenDone_ = true;
    event->ignore();
    return;
  }
  decryptTimer_->stop();
  if (main_ && size() != openedSize_ && windowState() == Qt::WindowNoState) {
    SavePlacement(this, main_->settings(), "msgwin");
  }
  event->accept();
}

}  // namespace fhr
