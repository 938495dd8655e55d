#pragma once
// The program's one permanent window: the tool bar with the mail commands
// and the account and proxy boxes, the message list (newest first), the tab
// strip over the Message, Status and Log panes, and the three-panel status
// bar. It owns the mail database for the whole run, opens it at start-up and
// saves it when it closes. Controls, menus and menu entries carry their
// command names as object names.
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/paths.h"
#include "core/stringlist.h"
#include "retrieval/worker_messages.h"
#include "ui/command_gate.h"
#include "ui/close_sequence.h"
#include "ui/command_state.h"
#include "ui/widgets/action_set.h"
#include "ui/message_window_rules.h"
#include "ui/tray_state.h"

class QAbstractButton;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTabBar;
class QTableView;
class QTimer;

namespace fhr {
namespace test {
class MainWindowAccess;
}

class VerdictBar;

class MailTimers;
class MessageCommands;
class MessageListModel;
class NameBox;
class Settings;
class RetrievalResults;
class RetrievalRunner;
class StatusPanels;
class TFHRDB;
class TPGPPassphraseCache;
class TMsgWin;
class TrayHost;
struct StoredDecryptOutcome;
enum class RetrievalMode : int;

class TFHRMainWin : public QMainWindow {
  Q_OBJECT
 public:
  // Greets the user on a first run; false stops the start. The desktop
  // program passes ShowWelcome. Without one the window leaves out the
  // first-run steps (welcome, defaults, first help page) and starts as on
  // an existing installation, as windows built for other purposes need.
  using FirstRunWelcome = std::function<bool(QWidget* owner, Settings& settings)>;

  // Builds the window and runs the start-up it needs: the GnuPG program
  // (it must run and be GnuPG 1.x; otherwise its box and StartAborted);
  // on a first run (neither the settings file nor the database exists) the
  // welcome, whose Cancel stops the start with nothing written; the
  // companion files beside the program (the first missing one named, and
  // StartAborted); the encrypted-subject library and the erasing library
  // (their own messages on failure, and StartAborted); settings (fonts,
  // placement), the database (in secure mode through the installed
  // passphrase prompt; on failure "Failed to initialize mail database!
  // Quitting!" and StartAborted), on a first run the defaults file's
  // values, the nymserver list, the passphrase cache, the account and proxy
  // boxes, the message list, the Status pane and, except on a first run,
  // the mail timers.
  explicit TFHRMainWin(const ResolvedPaths& paths, FirstRunWelcome welcome = {}, QWidget* parent = nullptr);
  ~TFHRMainWin() override;

  // Start-up stopped before the window was usable: it must not be shown,
  // and closing it writes nothing.
  bool StartAborted() const { return startAborted_; }

  // Recomposes the caption from the title, the newsgroup and the account
  // and proxy names when their boxes are hidden.
  void UpdateCaption();
  // A second start asked for the window: show it normally, bring it to the
  // front and give it the focus.
  void RestoreFromRequest();
  // Closes without asking anything, for termination signals and the end of
  // the desktop session: a running pass is ended, the Status pane stored
  // and the database saved. A save that fails keeps the window open, as
  // with any close. True when the window closed. While a message command
  // runs the close waits for it to end, then closes without questions and
  // ends the program.
  bool CloseWithoutQuestions();
  // File > Exit and the tray menu's Exit: the close request with its
  // questions and save, then the end of the program, also from the tray,
  // where closing the hidden window would not end it.
  void ExitCommand();
  // The desktop session is ending: ends a running pass, stores and saves
  // now, and lets the close that follows ask nothing.
  void SaveForSessionEnd();

  // Rebuilds the list of stored messages, newest first, and shows the count.
  void LoadMessageList();
  // The row whose key begins with `stamp`, or -1.
  int FindRowByStamp(const std::string& stamp) const;
  // Sets the read flag of the row's message in the store, the row and the list.
  void MarkRead(int row);
  // Status panel 0 / panel 2.
  void ShowStatusText(const std::string& text);
  void ShowMessageCount(int count);
  // Adds the tab when missing, selects it and brings its pane to the front.
  void SelectPane(PaneName pane);
  bool HasPane(PaneName pane) const;
  bool PaneShown(PaneName pane) const;
  // Loads the record of the named account; an account that has gone is
  // reported and the active account becomes "none".
  void LoadAccountProfile(const std::string& name);
  // Enables or disables the mail controls together.
  void EnableMailControls(bool on);
  // Fills the Log pane from the store's news-server log and shows it.
  void ShowNntpLog();
  // Fills the Log pane with the stored log, shows it and scrolls to its end.
  void ReloadLogPane();
  // The fewer-headers switch: refreshes the shown message and stores the state.
  void SetFewerHeaders(bool on);

  // The message list keys in row order; the object of a line is its
  // message's cached lines (a StringList) once the message was shown.
  const StringList& mail() const;
  TFHRDB* database() { return db_.get(); }

  // Mail commands (main_window_mail.cpp). Get Mail is GetBtn's click and
  // the File menu's entry: while a get or check pass runs it cancels it;
  // while a catch-up runs, or while an earlier Get Mail is still asking its
  // questions, it does nothing.
  void GetMailCommand();
  // Asks, then starts a catch-up pass.
  void CatchUpCommand();
  // A retrieval worker exists.
  bool RetrievalRunning() const;
  // The id of the running pass, 0 when none.
  int CurrentPass() const;

  // The tray (main_window_tray.cpp). The window replaces its host (tests
  // play one); without a notification area minimising is ordinary.
  void ReplaceTrayHost(std::unique_ptr<TrayHost> host);
  // Hides the window into the tray (when the tray exists).
  void MinimizeToTray();
  // Shows the window again and removes the tray icon.
  void RestoreFromTray();
  bool InTray() const { return trayState_.InTray(); }
  // Shows the window at the end of start-up. A minimised start hides it in
  // the tray, or minimises it where there is none or "usetray" is off;
  // with mail checking off it explains and opens normally instead.
  void ShowAtStart(bool startMinimized);

  // The commands on one message, shared with the windows that show a
  // message of the list.
  MessageCommands* messageCommands() { return commands_; }
  // The steps under way that a command arriving now must respect (see
  // MayStart); a message window adds its own.
  ModalSteps StepsUnderWay() const;

  // With no row selected, selects the row of the message the Message pane
  // shows; beeps and returns false when no row is selected afterwards.
  bool EnsureSelection();
  // Decrypts the selected message through the message commands and shows
  // the result (main_window_decrypt.cpp).
  void DecryptCommand();
  // What the list shows once a message's nym layer is open: the decrypted
  // subject after the row's subject, the decrypted sender as its "From".
  void ShowDecryptedHeaders(const std::string& stamp, const StoredDecryptOutcome& outcome);
  // The message's cached lines have changed by a decryption: the Message
  // pane (when it shows the message), the buttons and the read flag follow.
  void ShowDecryptedText(const std::string& stamp);
  // With "savedecrypted" on, stores the message's cached lines under the
  // key that shows the decrypted sender.
  void KeepDecryptedMessage(const std::string& stamp);
  // Reply (main_window_reply.cpp): the current message, headed by its nym
  // line, to the companion program or the clipboard; the button and the
  // caption say that it runs until it has ended.
  void ReplyCommand();
  // Asks the companion program to open a new message.
  void ComposeCommand();
  // Removes the row after its message was deleted from the store; the
  // cached lines live on in any window that still holds them.
  void RemoveMessageRow(int row);

  // Message windows (main_window_open.cpp). Open shows the first selected
  // row's message in a window of its own; the windows open one after
  // another down the cascade.
  void OpenCommand();
  TMsgWin* OpenMessageWindow(int row);
  WindowPoint NextMessageWindowPlace(int width, int height, int screenWidth, int screenHeight);
  // A message window decrypted its message (`lines`, the row's cached
  // lines): the row shows the decrypted subject and sender, the Message pane
  // the text when it shows that message; the row is marked read and, with
  // "savedecrypted", the text stored back. Nothing when the row has gone.
  void MessageWindowDecrypted(const std::string& stamp, const std::shared_ptr<StringList>& lines,
                              const StoredDecryptOutcome& outcome);
  // A message window deletes its message.
  enum class WindowDelete {
    kDeleted,  // the stored message and its row are gone
    kGone,     // its row had already been deleted
    kKept,     // the store could not delete it (and has said why)
  };
  WindowDelete DeleteForMessageWindow(const std::string& stamp);
  Settings& settings() { return *settings_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  friend class test::MainWindowAccess;

  // Layout (main_window_layout.cpp).
  void BuildToolBar();
  void BuildPanes();
  // What each command of the menus, the tool bar and the popups runs.
  void ConnectCommands();
  void ApplyFonts();
  void SizeColumns();

  // Availability (main_window_menus.cpp): the menus apply the rules as
  // they open, the tool bar when the pane or the selection changes.
  WindowView CurrentView() const;
  void ApplyPaneRules();
  QPlainTextEdit* VisiblePane() const;

  // The message list (main_window_list.cpp).
  std::shared_ptr<StringList> CachedLines(std::size_t row) const;
  // The row's cached lines, read from the store (without "Subject-No:")
  // when the row has none yet.
  std::shared_ptr<StringList> EnsureCachedLines(std::size_t row);
  // Closes every message window, each keeping its size as it closes.
  void CloseMessageWindows();
  // Whether `holds` is true of some selected row's cached lines.
  bool AnySelected(bool (*holds)(const StringList&)) const;
  QList<int> SelectedRows() const;
  void OnRowsSelected();
  void ShowLines(const StringList& lines);
  void SelectAllRows();
  void CopyFromPane();
  void SelectAllInPane();
  void OnMessagePaneChanged();
  void DeleteCommand(bool fromContextMenu);
  void DeleteSelected();

  // Retrieval (main_window_mail.cpp).
  void StartPass(RetrievalMode mode);
  void CancelPass();
  void ReleasePass(int pass);
  void OnWorkerMessage(int pass, WorkerMessage& message);
  void OnRunFinished();
  void OnWorkerError(const std::string& text);
  void OnStatusPanelPressed(int panel);
  void OnSubjectsToggled(bool on);
  void SaveDatabaseCommand();
  // File > Secure mode (main_window_secmode.cpp).
  void SecureModeCommand();

  // Tray (main_window_tray.cpp).
  // Shows the icon when there is one to show.
  void ShowTrayIcon(const std::optional<TrayState::Icon>& icon);
  TrayChoice CurrentTrayChoice() const;

  // Start-up and closing (main_window.cpp).
  // The steps before the database: first run and welcome, companion files,
  // libraries, gpg.conf. False when the start is to stop (said already).
  bool StartBeforeDatabase(const FirstRunWelcome& welcome);
  bool CloseRequest();
  bool SaveOnClose();
  // Rebuilds the account or the proxy box from the store and selects the
  // current name, falling back to "none" (with a warning) when it has gone.
  enum class NameBoxKind { kAccount, kProxy };
  void FillNameBox(NameBoxKind kind);
  void OnAccountChosen(const std::string& name);
  void OnProxyChosen(const std::string& name);
  // True when the manager closed with OK.
  bool OpenAccountManager();
  void OpenProxyManager();
  void OpenNymserverManager();
  void OpenSubjectsManager();
  void OpenConfigMessages();
  void OpenKeyrings();
  // Options (main_window_options.cpp): the dialog, and after a saved change
  // the passphrase cache's lifetime, the selectors, fonts, caption and mail
  // timers applied again.
  void OpenOptions();
  void ApplyOptions();

  ResolvedPaths paths_;
  std::unique_ptr<Settings> settings_;
  std::unique_ptr<TFHRDB> db_;
  bool startAborted_ = false;
  // Whether the close asks, waits for a message command, ends the program
  // and packs.
  CloseSequence close_;
  bool fillingPane_ = false;
  std::string placementFingerprint_;

  std::string curmsgkey_;
  std::string account_ = "none";
  std::string proxy_ = "none";
  StringList profile_;

  // Retrieval and its notices.
  std::unique_ptr<RetrievalRunner> runner_;
  std::unique_ptr<RetrievalResults> results_;
  // The unattended checks and the error notice, over the pass state.
  MailTimers* mailTimers_ = nullptr;
  std::unique_ptr<TPGPPassphraseCache> cache_;
  // The message commands.
  MessageCommands* commands_ = nullptr;
  bool eraserLoaded_ = false;
  // This window loaded the encrypted-subject library and unloads it.
  bool ownsSubjectLibrary_ = false;
  bool firstRun_ = false;
  // The tray.
  std::unique_ptr<TrayHost> tray_;
  TrayState trayState_;

  // The menus, popups and tool bar controls, made from the action table.
  ActionSet* actions_ = nullptr;
  // Tool bar.
  QWidget* toolBar_ = nullptr;
  QPushButton* getBtn_ = nullptr;
  QAbstractButton* copyMsgBtn_ = nullptr;
  QAbstractButton* decryptBtn_ = nullptr;
  QCheckBox* subjects_ = nullptr;
  QLabel* label1_ = nullptr;
  QLabel* label2_ = nullptr;
  NameBox* serverBox_ = nullptr;
  NameBox* proxyBox_ = nullptr;
  // List and panes.
  QSplitter* splitter_ = nullptr;
  QTableView* listView_ = nullptr;
  MessageListModel* listModel_ = nullptr;
  QTabBar* tabControl_ = nullptr;
  QCheckBox* fewerHeaders_ = nullptr;
  QStackedWidget* paneStack_ = nullptr;
  QPlainTextEdit* message_ = nullptr;
  VerdictBar* verdictBar_ = nullptr;
  QPlainTextEdit* status_ = nullptr;
  QPlainTextEdit* log_ = nullptr;
  StatusPanels* statusBar_ = nullptr;
  // The message windows of this run and where the next one opens.
  QList<QPointer<TMsgWin>> msgWins_;
  WindowCascade cascade_;
};

}  // namespace fhr
