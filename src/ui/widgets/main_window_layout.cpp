// The main window's controls, menus and fonts.
#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

#include "core/help_topics.h"
#include "core/msgdialog.h"
#include "core/process.h"
#include "core/settings.h"
#include "core/widgets/help_window.h"
#include "core/widgets/name_box.h"
#include "core/widgets/settings_widgets.h"
#include "storage/fhrdb.h"
#include "ui/about_text.h"
#include "ui/widgets/main_window.h"
#include "ui/widgets/verdict_bar.h"
#include "ui/widgets/message_list_model.h"
#include "ui/widgets/message_list_view.h"
#include "ui/widgets/status_panels.h"
#include "ui/widgets/tool_controls.h"

namespace fhr {
namespace {

// Empty room between tool bar controls.
QWidget* Gap(int width, QSizePolicy::Policy policy) {
  // The tool bar takes over the returned widget when it is added. Fixed keeps the gap at exactly
  // width pixels, while Expanding lets it take up all the spare width of the bar.
  auto* gap = new QWidget;
  gap->setMinimumWidth(width);
  gap->setSizePolicy(policy, QSizePolicy::Preferred);
  return gap;
}

}  // namespace

// Fills toolBar_, getBtn_, copyMsgBtn_, decryptBtn_ and the check box, labels and name boxes. It
// must run before BuildPanes, which puts toolBar_ at the top of the central column, and before
// ApplyFonts, which reads getBtn_.
void TFHRMainWin::BuildToolBar() {
  // A tool bar too narrow for its controls moves the last ones into its
  // overflow menu (the arrow at its right end) rather than overlapping them.
  auto* bar = new QToolBar;
  toolBar_ = bar;
  bar->setObjectName("ToolBar");
  bar->setMovable(false);
  bar->setFloatable(false);
  bar->setContentsMargins(2, 1, 4, 0);

  getBtn_ = static_cast<QPushButton*>(actions_->Button(ActionId::kGetMailButton));
  // The italic is applied again at the end of ApplyFonts, so the Get button stays italic after the
  // fonts change.
  QFont italic = getBtn_->font();
  italic.setItalic(true);
  getBtn_->setFont(italic);
  copyMsgBtn_ = actions_->Button(ActionId::kReplyButton);
  // The Reply button's hint changes only when the companion file exists; otherwise it keeps the
  // hint the action set gave it.
  if (QFileInfo::exists(QString::fromStdString(paths_.CompanionFileName()))) {
    SetHint(copyMsgBtn_, " Reply message | Reply to message via FHL  ");
  }
  decryptBtn_ = actions_->Button(ActionId::kDecryptButton);
  subjects_ = new QCheckBox("&Check");
  subjects_->setObjectName("Subjects");
  SetHint(subjects_, " Check mail | Tick this box to just check for new messages but don't retrieve");

  // Each label is the buddy of its name box, so the mnemonics Alt+A and Alt+P move focus to the
  // box rather than to the label.
  label2_ = new QLabel("&Account");
  label2_->setObjectName("Label2");
  serverBox_ = new NameBox;
  serverBox_->setObjectName("ServerBox");
  serverBox_->setMinimumWidth(129);
  label2_->setBuddy(serverBox_);
  label1_ = new QLabel("&Proxy");
  label1_->setObjectName("Label1");
  proxyBox_ = new NameBox;
  proxyBox_->setObjectName("ProxyBox");
  proxyBox_->setMinimumWidth(105);
  label1_->setBuddy(proxyBox_);

  // A null entry in the action set's control list stands for a separator.
  for (QWidget* control : actions_->ToolBarControls()) {
    if (control == nullptr) {
      bar->addSeparator();
    } else {
      bar->addWidget(control);
    }
  }
  bar->addWidget(Gap(15, QSizePolicy::Fixed));
  bar->addWidget(subjects_);
  // The account and proxy boxes keep to the right edge.
  bar->addWidget(Gap(8, QSizePolicy::Expanding));
  // Visibility is set on the QAction that addWidget returns, because that action controls whether
  // a widget inside a QToolBar is shown. The fixed 8-pixel gap between the two pairs stays even
  // when both pairs are hidden.
  const bool showAccount = !settings_->Flag("hideacctsel");
  const bool showProxy = !settings_->Flag("hideprxysel");
  bar->addWidget(label2_)->setVisible(showAccount);
  bar->addWidget(serverBox_)->setVisible(showAccount);
  bar->addWidget(Gap(8, QSizePolicy::Fixed));
  bar->addWidget(label1_)->setVisible(showProxy);
  bar->addWidget(proxyBox_)->setVisible(showProxy);

  // Picking a name in either box goes through NameBox::chosen. Ticking Check goes to
  // OnSubjectsToggled, which changes the Get button's caption.
  connect(subjects_, &QCheckBox::toggled, this, &TFHRMainWin::OnSubjectsToggled);
  connect(serverBox_, &NameBox::chosen, this, &TFHRMainWin::OnAccountChosen);
  connect(proxyBox_, &NameBox::chosen, this, &TFHRMainWin::OnProxyChosen);
}

void TFHRMainWin::BuildPanes() {
  // Rows are read lazily through this loader. It checks db_ when the row is first shown, not when
  // the model is built, so with no database the lines are left as they were passed in.
  listModel_ = new MessageListModel(
      [this](const std::string& key, StringList& lines) {
        if (db_) db_->ReadMessage(key, lines);
      },
      this);
  listView_ = new MessageListView;
  listView_->setObjectName("ListView");
  listView_->setModel(listModel_);
  listView_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  listView_->horizontalHeader()->setHighlightSections(false);
  listView_->verticalHeader()->hide();
  listView_->setShowGrid(true);
  // Whole rows are selected and several may be picked at once. SelectedRows and the delete and
  // decrypt commands rely on this.
  listView_->setSelectionBehavior(QAbstractItemView::SelectRows);
  listView_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  listView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  listView_->setWordWrap(false);
  // The 24-pixel icons are counted in the date column's width in SizeColumns.
  listView_->setIconSize(QSize(24, 24));
  // The list emits customContextMenuRequested instead of showing a menu of its own;
  // ConnectCommands pops up the list menu from it.
  listView_->setContextMenuPolicy(Qt::CustomContextMenu);
  listView_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

  auto* paneArea = new QWidget;
  auto* paneLayout = new QVBoxLayout(paneArea);
  paneLayout->setContentsMargins(0, 2, 0, 0);
  paneLayout->setSpacing(0);
  auto* tabRow = new QHBoxLayout;
  tabRow->setContentsMargins(0, 0, 6, 0);
  // The tab bar starts empty. Tabs are added by name when a pane is first needed: OnRowsSelected
  // adds "Message" and ShowNntpLog adds "Log".
  tabControl_ = new QTabBar;
  tabControl_->setObjectName("TabControl");
  tabControl_->setExpanding(false);
  tabControl_->setDrawBase(false);
  fewerHeaders_ = new QCheckBox("Fewer headers");
  fewerHeaders_->setObjectName("FewerHeaders");
  tabRow->addWidget(tabControl_);
  tabRow->addStretch(1);
  tabRow->addWidget(fewerHeaders_);
  paneStack_ = new QStackedWidget;
  message_ = Pane("Message");
  status_ = Pane("Status");
  log_ = Pane("Log");
  log_->setReadOnly(true);
  // Read-only still moves and selects with the keyboard (Ctrl+End, Shift+arrows).
  log_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // The stack holds the panes in the order Message, Status, Log.
  for (QPlainTextEdit* pane : {message_, status_, log_}) paneStack_->addWidget(pane);
  // The verdict on the message shown stands apart from its text.
  verdictBar_ = new VerdictBar;
  paneLayout->addLayout(tabRow);
  paneLayout->addWidget(verdictBar_);
  // The stretch of 1 gives all spare height to the pane stack, so the tab row and the verdict bar
  // keep their natural height.
  paneLayout->addWidget(paneStack_, 1);

  splitter_ = new QSplitter(Qt::Vertical);
  splitter_->setObjectName("Splitter");
  splitter_->setChildrenCollapsible(false);
  splitter_->addWidget(listView_);
  splitter_->addWidget(paneArea);
  // With stretch only on the pane area, the pane area takes the height gained or lost on resize
  // and the list keeps its height. The list starts at 168 pixels against 400 for the panes.
  splitter_->setStretchFactor(1, 1);
  splitter_->setSizes({168, 400});

  auto* central = new QWidget;
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(toolBar_);
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  column->addWidget(line);
  column->addWidget(splitter_, 1);
  setCentralWidget(central);

  // Panel 0 shows status text, panel 1 progress and error text, and panel 2 the message count.
  // OnStatusPanelPressed reacts only to panel 1.
  statusBar_ = new StatusPanels;
  setStatusBar(statusBar_);
  connect(statusBar_, &StatusPanels::panelPressed, this, &TFHRMainWin::OnStatusPanelPressed);

  // OnRowsSelected runs only when rows are added to the selection. Deselecting alone, as
  // DeleteSelected does row by row or clearSelection does in OnMessagePaneChanged, does not run it
  // again.
  connect(listView_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& selected) {
            if (!selected.isEmpty()) OnRowsSelected();
          });
  connect(tabControl_, &QTabBar::currentChanged, this, [this] { ApplyPaneRules(); });
  connect(fewerHeaders_, &QCheckBox::toggled, this, &TFHRMainWin::SetFewerHeaders);
  // All three panes report copyAvailable, but only the pane in front drives the Copy button, so a
  // selection in a hidden pane cannot enable it.
  for (QPlainTextEdit* pane : {message_, status_, log_}) {
    connect(pane, &QPlainTextEdit::copyAvailable, this, [this, pane](bool yes) {
      if (VisiblePane() == pane) SetAvailable(actions_->Button(ActionId::kCopyButton), yes);
    });
  }
  // OnMessagePaneChanged ignores changes made while fillingPane_ is set, so only a pane that the
  // user or a removed row empties counts.
  connect(message_, &QPlainTextEdit::textChanged, this, &TFHRMainWin::OnMessagePaneChanged);
  // Open: a double click or the Enter key in the list.
  connect(listView_, &QTableView::doubleClicked, this, &TFHRMainWin::OpenCommand);
  // Both the main Return key and the keypad Enter key open the message. WidgetShortcut limits them
  // to the list having focus, so Enter still works normally in the panes and in dialogs.
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    auto* enter = new QShortcut(QKeySequence(key), listView_);
    enter->setContext(Qt::WidgetShortcut);
    connect(enter, &QShortcut::activated, this, &TFHRMainWin::OpenCommand);
  }
}

// This binds every command of the action set to a window method. It needs listView_, the panes and
// subjects_, so it must run after BuildToolBar and BuildPanes.
void TFHRMainWin::ConnectCommands() {
  ActionSet& a = *actions_;
  a.On(Command::kGetMail, [this] { GetMailCommand(); });
  a.On(Command::kReply, [this] { ReplyCommand(); });
  a.On(Command::kCopy, [this] { CopyFromPane(); });
  a.On(Command::kDecrypt, [this] { DecryptCommand(); });
  a.On(Command::kDelete, [this] { DeleteCommand(false); });
  a.On(Command::kDeleteFromPopup, [this] { DeleteCommand(true); });
  a.On(Command::kOpen, [this] { OpenCommand(); });
  // One shortcut serves both meanings: with the list focused it selects every row, otherwise it
  // selects the text of the pane in front.
  a.On(Command::kSelectAll, [this] {
    if (listView_->hasFocus()) {
      SelectAllRows();
    } else {
      SelectAllInPane();
    }
  });
  a.On(Command::kSelectAllRows, [this] { SelectAllRows(); });
  a.On(Command::kSelectAllInPane, [this] { SelectAllInPane(); });

  // When nothing could be started the user is told, not left waiting.
  const auto openFolder = [](const std::string& dir) {
    if (!OpenFolder(dir)) {
      MsgDialog("I couldn't show the folder:   \n" + dir + "\nNo file manager could be started.", MsgKind::Warning,
                kMbOk);
    }
  };
  a.On(Command::kOpenDataDirectory, [this, openFolder] { openFolder(paths_.dataDir); });
  a.On(Command::kOpenAppDirectory, [this, openFolder] { openFolder(paths_.appDir); });
  a.On(Command::kCommandPrompt, [this] {
    // The terminal starts detached with appDir as its working directory. A false result means the
    // program could not be started.
    if (!QProcess::startDetached("x-terminal-emulator", {}, QString::fromStdString(paths_.appDir))) {
      MsgDialog("I couldn't open a command prompt:   \nno terminal program (x-terminal-emulator) could be started.",
                MsgKind::Warning, kMbOk);
    }
  });
  a.On(Command::kSaveDatabase, [this] { SaveDatabaseCommand(); });
  a.On(Command::kSecureMode, [this] { SecureModeCommand(); });
  a.On(Command::kExit, [this] { ExitCommand(); });
  // The File menu names what Get mail does with the Check box ticked.
  connect(a.Menu(MenuId::kFile), &QMenu::aboutToShow, this, [this] {
    actions_->Action(ActionId::kGetMail)->setText(subjects_->isChecked() ? "&Check mail" : "Get mail");
  });

  a.On(Command::kNntpLog, [this] { ShowNntpLog(); });
  // The menu action only sets the check box. The box's toggled signal then runs SetFewerHeaders,
  // so both entry points share one path.
  a.On(Command::kFewerHeaders,
       [this] { fewerHeaders_->setChecked(actions_->Action(ActionId::kFewerHeaders)->isChecked()); });

  a.On(Command::kCompose, [this] { ComposeCommand(); });
  a.On(Command::kCatchUp, [this] { CatchUpCommand(); });
  a.On(Command::kSubjectLines, [this] { OpenSubjectsManager(); });
  a.On(Command::kConfigMessages, [this] { OpenConfigMessages(); });
  a.On(Command::kNymservers, [this] { OpenNymserverManager(); });
  a.On(Command::kNewsAccounts, [this] { OpenAccountManager(); });
  a.On(Command::kKeyrings, [this] { OpenKeyrings(); });
  a.On(Command::kProxies, [this] { OpenProxyManager(); });
  a.On(Command::kOptions, [this] { OpenOptions(); });

  a.On(Command::kHelpTopics, [this] { ShowHelp(this, help_topic::kContents); });
  a.On(Command::kHelpHistory, [this] {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(paths_.HistoryFileName())));
  });
  a.On(Command::kHelpAbout, [] { MsgDialog(AboutText(), MsgKind::Information, kMbOk); });
  a.On(Command::kRestore, [this] { RestoreFromTray(); });

  QMenu* listPopup = a.Menu(MenuId::kListPopup);
  // Context-menu positions arrive in viewport coordinates, so they are mapped from the viewport to
  // find the screen point for the popup.
  connect(listView_, &QWidget::customContextMenuRequested, this,
          [this, listPopup](const QPoint& at) { listPopup->popup(listView_->viewport()->mapToGlobal(at)); });
  QMenu* panePopup = a.Menu(MenuId::kPanePopup);
  for (QPlainTextEdit* pane : {message_, status_, log_}) {
    connect(pane, &QWidget::customContextMenuRequested, this,
            [pane, panePopup](const QPoint& at) { panePopup->popup(pane->viewport()->mapToGlobal(at)); });
  }
}

void TFHRMainWin::ApplyFonts() {
  // The dialog font goes on the whole window first; the list and the two name boxes then get the
  // window font on top of it.
  ApplyFontString(this, settings_->Text("dialogfont"));
  const std::string windowFont = settings_->Text("windowfont");
  for (QWidget* w : {static_cast<QWidget*>(listView_), static_cast<QWidget*>(serverBox_),
                     static_cast<QWidget*>(proxyBox_)}) {
    ApplyFontString(w, windowFont);
  }
  // Status and Log copy the Message pane's fixed-width font and palette after it is set, so all
  // three panes look alike.
  ApplyFontString(message_, settings_->Text("editorfont"), FontUse::kFixedWidth);
  status_->setFont(message_->font());
  log_->setFont(message_->font());
  status_->setPalette(message_->palette());
  log_->setPalette(message_->palette());
  QFont italic = getBtn_->font();
  italic.setItalic(true);
  getBtn_->setFont(italic);
}

// The classic widths, with the date and size columns widened when the
// list's font needs more room for the icon and the text, and the subject
// narrowed so that all four fit the window's width beside the scroll bar.
void TFHRMainWin::SizeColumns() {
  const QFontMetrics metrics(listView_->font());
  // The 24 is the icon width and the 20 is padding. For example, if the sample date is 90 pixels
  // wide, 24 + 90 + 20 = 134, which is more than 100, so the column is 134 pixels.
  const int date = std::max(100, 24 + metrics.horizontalAdvance("2088-88-88 88:88") + 20);
  const int from = 180;
  // For example, if the sample size text is 50 pixels wide, 50 + 14 = 64, which is less than 70,
  // so the column is 70 pixels.
  const int size = std::max(70, metrics.horizontalAdvance("8888,888 KB") + 14);
  // Room is worked out from the window's width, not the list's, minus the list's two frame edges
  // and a vertical scroll bar.
  const int room = width() - 2 * listView_->frameWidth() -
                   listView_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, listView_);
  listView_->setColumnWidth(0, date);
  listView_->setColumnWidth(1, from);
  // For example, with room 782, date 134 and size 70, the subject gets 782 − 134 − 180 − 70 = 398
  // pixels. With room 482 the sum would be 98, which the clamp raises to 120.
  listView_->setColumnWidth(2, std::clamp(room - date - from - size, 120, 420));
  listView_->setColumnWidth(3, size);
}

}  // namespace fhr
