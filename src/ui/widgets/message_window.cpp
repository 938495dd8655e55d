#include "ui/widgets/message_window.h"

#include "ui/widgets/verdict_bar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStatusBar>
#include <QTextCursor>
#include <QTimer>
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
#include "ui/widgets/action_set.h"
#include "ui/widgets/main_window.h"
#include "ui/widgets/message_commands.h"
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
  actions_ = new ActionSet(this, WindowKind::kMessage);
  BuildToolBar();
  ConnectCommands();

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

  actions_->Apply(MessageWindowView(*lines_, false));
  if (GPGIsPGPMessage(*lines_)) decryptTimer_->start();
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

  fewerHeaders_ = new QCheckBox("Fewer Headers");
  fewerHeaders_->setObjectName("FewerHeaders");

  for (QWidget* control : actions_->ToolBarControls()) {
    if (control == nullptr) {
      auto* bevel = new QFrame;
      bevel->setFrameShape(QFrame::VLine);
      bevel->setFrameShadow(QFrame::Sunken);
      row->addWidget(bevel);
    } else {
      row->addWidget(control);
    }
  }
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
  connect(decryptTimer_, &QTimer::timeout, actions_->Button(ActionId::kDecryptButton), &QAbstractButton::click);
  connect(fewerHeaders_, &QCheckBox::toggled, this, &TMsgWin::SetFewerHeaders);
  connect(viewer_, &QPlainTextEdit::copyAvailable, actions_->Button(ActionId::kCopyButton), &QWidget::setEnabled);
}

void TMsgWin::ConnectCommands() {
  ActionSet& a = *actions_;
  a.On(Command::kClose, [this] { close(); });
  a.On(Command::kReply, [this] { ReplyCommand(); });
  a.On(Command::kCopy, [this] { CopyCommand(); });
  a.On(Command::kSelectAll, [this] { viewer_->selectAll(); });
  a.On(Command::kDecrypt, [this] { DecryptCommand(); });
  a.On(Command::kDelete, [this] { DeleteCommand(); });
  QMenu* popup = a.Menu(MenuId::kMsgPopup);
  connect(viewer_, &QWidget::customContextMenuRequested, this,
          [this, popup](const QPoint& at) { popup->popup(viewer_->viewport()->mapToGlobal(at)); });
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
  actions_->Apply(MessageWindowView(*lines_, viewer_->textCursor().hasSelection()));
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
  QAbstractButton* replyButton = actions_->Button(ActionId::kReplyButton);
  actions_->SetCommandAvailable(Command::kReply, false);
  replyButton->setText("copying");
  setWindowTitle(" Copying... ");
  viewer_->setFocus();
  StringList lines = *lines_;
  main_->messageCommands()->Reply(this, CurrentKey(), lines,
                                  [this](const std::string& text) { statusText_->setText(QString::fromStdString(text)); });
  WipeLines(lines);
  replying_ = false;
  replyButton->setText(" Reply ");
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
