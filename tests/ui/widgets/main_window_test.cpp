// The main window on a test database: the list, the panes, the boxes, the
// menus' availability, deleting, closing, and screenshots.
#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include "core/msgdialog.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/widgets/name_box.h"
#include "gnupg/pgpcache.h"
#include "articles/list_key.h"
#include "storage/fhrdb.h"
#include "support/data_dir_paths.h"
#include "support/main_window_access.h"
#include "support/scripted_msgdialog.h"
#include "support/temp_dir.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"
#include "ui/widgets/main_window.h"
#include "ui/widgets/status_panels.h"

namespace fhr {
namespace {

// Builds an inbox list key: the time stamp, a flag byte and a fixed byte, then fields joined by
// kKeySeparator (one letter, the length, the sender, "5", the subject, "2001", "nym"). The three
// test keys differ only in stamp, flag, length, sender and subject.
std::string Key(const std::string& stamp, char flag, const std::string& length, const std::string& from,
                const std::string& subject) {
  const std::string sep(1, kKeySeparator);
  return stamp + flag + '\x80' + sep + "s" + sep + length + sep + from + sep + "5" + sep + subject + sep + "2001" +
         sep + "nym";
}

// The stamps set the list order: kEncryptedKey's is the latest and kOldKey's the earliest, so
// newest-first puts them in rows 0, 1 and 2 in that order. Only kOldKey uses a different flag
// byte.
const std::string kClearKey = Key("170305142201000", '\x80', "1501", "alice@example", "Line A");
const std::string kEncryptedKey = Key("180102030405000", '\x80', "999999", "bob@example", "Line B");
const std::string kOldKey = Key("161231235959000", '\x81', "10", "carol@example", "Line C");

// A database with three messages, an account, a proxy, a status and a log.
void FillDatabase(const ResolvedPaths& paths) {
  // The database file is written here, before any window opens it, so each window starts from
  // exactly this content.
  auto db = OpenMailDatabase(paths.DbFileName());
  QVERIFY(db);
  // The clear message carries Path and Subject headers that the shortened view hides; the empty
  // string ends the headers and "clear body" follows.
  db->WriteMessage(kClearKey, {"Subject-No: 2001", "Path: x", "From: alice@example", "Subject: hello",
                               "Date: today", "", "clear body"});
  // An armoured body. The selection test expects showing this one to leave its key unchanged.
  db->WriteMessage(kEncryptedKey, {"Subject-No: 2001", "From: bob@example", "", "-----BEGIN PGP MESSAGE-----",
                                   "abc", "-----END PGP MESSAGE-----"});
  db->WriteMessage(kOldKey, {"From: carol@example", "", "old"});
  // One account named news1 and one proxy named tor; the account and proxy tests select these by
  // name.
  db->WriteHosts({"news1=key=news1,host=news.example,port=119"});
  db->WriteProxies({"tor=proxy=tor,host=127.0.0.1,port=9050,socks=4a,tor=1"});
  // The status line is read back into the Status pane, and the two log lines into the Log pane.
  db->WriteStatus({"last run: 3 articles"});
  db->WriteLog({"200 news.example ready", "211 group selected"});
  QVERIFY(db->SaveDatabase());
}

using test::Find;

// Finds a QAction among the window's children by object name; every menu check goes through it.
QAction* Action(const QWidget& window, const char* name) { return Find<QAction>(window, name); }

// A data directory holding the messages of FillDatabase.
ResolvedPaths Filled(const test::TempDir& folder) {
  // Passed to WindowFixture as a factory: the paths are made and the database filled before the
  // fixture builds its window on them.
  const ResolvedPaths made = test::DataDirPaths(folder);
  FillDatabase(made);
  return made;
}

// Clearing first makes each call replace the selection instead of adding to it. Rows selects whole
// rows, and each select changes the selection the window reacts to.
void SelectRows(QTableView* list, std::initializer_list<int> rows) {
  list->clearSelection();
  for (int row : rows) {
    list->selectionModel()->select(list->model()->index(row, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
}

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // A fresh temp directory has no database file, and the window must still start.
  void emptyStartShowsStatusPaneAndCount() {
    test::TempDir dir;
    test::ScriptedMsgDialog boxes;
    TFHRMainWin window(test::DataDirPaths(dir));
    window.resize(1024, 768);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A missing database does not abort the start, unlike the unreadable file in
    // aDatabaseThatCannotBeOpenedStopsTheStart.
    QVERIFY(!window.StartAborted());
    QCOMPARE(window.windowTitle(), QString("Fernhill DIZ Mail  0.9d11  alt.anonymous.messages"));
    QCOMPARE(test::RowCount(Find<QTableView>(window, "ListView")), 0);
    // Panel 2 holds the message count, padded with spaces on both sides.
    QCOMPARE(Find<StatusPanels>(window, "StatusBar")->PanelText(2), QString(" 0 messages "));
    auto* tabs = Find<QTabBar>(window, "TabControl");
    // Only the Status tab exists until a message or the log is shown.
    QCOMPARE(tabs->count(), 1);
    QCOMPARE(tabs->tabText(0), QString("Status"));
    QCOMPARE(Find<QPushButton>(window, "GetBtn")->text(), QString(" Get Mail  "));
    QCOMPARE(Find<QPushButton>(window, "CopyMsgBtn")->text(), QString("Reply"));
    QCOMPARE(Find<QPushButton>(window, "GetBtn")->property("hint").toString(),
             QString(" Get mail | Get new newsgroup mail "));
    QCOMPARE(Find<QCheckBox>(window, "Subjects")->text(), QString("&Check"));
    // Nothing is selected, so Delete and the header switch are off.
    QVERIFY(!Find<QToolButton>(window, "DeleteBtn")->isEnabled());
    QVERIFY(!Find<QCheckBox>(window, "FewerHeaders")->isEnabled());
    // With no saved account the server box shows "none" in bold; accountAndProxyBoxes shows the
    // bold going away once a real entry is chosen.
    QCOMPARE(Find<NameBox>(window, "ServerBox")->CurrentName(), std::string("none"));
    QVERIFY(Find<NameBox>(window, "ServerBox")->font().bold());
    // ScriptedMsgDialog records every message box; an empty record means the start raised none.
    QVERIFY(boxes.boxes().empty());
    QVERIFY(test::SaveScreenshot(&window, "main_window_empty"));
  }

  void listIsNewestFirstWithItsFormats() {
    // The fixture builds the window on Filled data and owns a ScriptedMsgDialog as boxes.
    test::WindowFixture w(Filled);
    auto* list = Find<QTableView>(w.window, "ListView");
    QCOMPARE(test::RowCount(list), 3);
    // mail() holds the keys in the list's row order.
    QCOMPARE(w.window.mail()[0], kEncryptedKey);
    QCOMPARE(w.window.mail()[1], kClearKey);
    QCOMPARE(w.window.mail()[2], kOldKey);
    // The date cell comes from the key's stamp: "170305142201000" reads as 17-03-05 14:22:01 and
    // shows as "2017-03-05 14:22", without the seconds.
    QCOMPARE(test::CellText(list, 1, 0), QString("2017-03-05 14:22"));
    QCOMPARE(test::CellText(list, 1, 1), QString("alice@example"));
    // The clear message also carries "Subject: hello", and its cell joins that to the key's
    // subject; row 0's message has no Subject header, so its cell is the key's subject alone.
    QCOMPARE(test::CellText(list, 1, 2), QString("Line A:  hello"));
    // The size comes from the key's length field: 1501 shows as "2 KB" and 999999 as "1,000 KB",
    // with a thousands separator.
    QCOMPARE(test::CellText(list, 1, 3), QString("2 KB"));
    QCOMPARE(test::CellText(list, 0, 2), QString("Line B"));
    QCOMPARE(test::CellText(list, 0, 3), QString("1,000 KB"));
    QCOMPARE(list->model()->headerData(3, Qt::Horizontal).toString(), QString("Size"));
    QCOMPARE(Find<StatusPanels>(w.window, "StatusBar")->PanelText(2), QString(" 3 messages "));
    QCOMPARE(Find<QPlainTextEdit>(w.window, "Status")->toPlainText(), QString("last run: 3 articles"));
    // The database holds one proxy, yet the box lists two entries.
    QCOMPARE(Find<NameBox>(w.window, "ProxyBox")->count(), 2);
    QVERIFY(w.boxes.boxes().empty());
    w.window.resize(1024, 768);
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    // Row 1 is selected so the screenshot shows a message in its pane.
    SelectRows(list, {1});
    QVERIFY(test::SaveScreenshot(&w.window, "main_window_messages_1024x768"));
    w.window.resize(1920, 1200);
    // The short wait lets the resize reach the layout before the grab.
    QTest::qWait(20);
    QVERIFY(test::SaveScreenshot(&w.window, "main_window_messages_large"));
    auto* panels = Find<StatusPanels>(w.window, "StatusBar");
    // Panel 1 carries the progress text and panel 2 still the count, so this screenshot shows
    // both.
    panels->SetPanelText(1, "Article 40 of 100");
    panels->SetProgress(40);
    w.window.resize(1024, 768);
    QTest::qWait(20);
    QVERIFY(test::SaveScreenshot(&w.window, "main_window_progress"));
    panels->SetPanelText(1, "ERROR! Click here!");
    QVERIFY(test::SaveScreenshot(&w.window, "main_window_error"));
    // The status bar is grabbed on its own; the pixel sampled sits 5 pixels into panel 1, just
    // past panel 0's width, halfway down.
    const QImage error = panels->grab().toImage();
    const int x = panels->PanelWidth(0) + 5;
    // The error text must make panel 1 paint red.
    QCOMPARE(error.pixelColor(x, panels->height() / 2), QColor(Qt::red));
  }

  void selectingAMessageShowsItThroughTheFilterAndMarksItRead() {
    test::WindowFixture w(Filled);
    auto* list = Find<QTableView>(w.window, "ListView");
    auto* message = Find<QPlainTextEdit>(w.window, "Message");
    SelectRows(list, {1});
    // The shortened view drops the Subject-No, Path and Subject lines and keeps From, Date, the
    // blank line and the body.
    QCOMPARE(message->toPlainText(), QString("From: alice@example\nDate: today\n\nclear body"));
    // The message tab is added after Status, so it sits at index 1.
    QVERIFY(Find<QTabBar>(w.window, "TabControl")->tabText(1) == "Message");
    QVERIFY(w.window.PaneShown(PaneName::kMessage));
    // Shown clear text counts as read: the key's flag byte changes in the
    // list and in the store.
    const std::string readKey = WithReadFlag(kClearKey, true);
    QCOMPARE(w.window.mail()[1], readKey);
    QCOMPARE(test::MainWindowAccess::CurrentMessageKey(w.window), readKey);
    StringList stored;
    // The message is readable under its new key, and its stored text still starts with the
    // internal Subject-No line: the filter changes only the display.
    QVERIFY(w.window.database()->ReadMessage(readKey, stored));
    QCOMPARE(stored[0], std::string("Subject-No: 2001"));
    // The switch shows the whole message (without the internal header) and
    // is remembered.
    Find<QCheckBox>(w.window, "FewerHeaders")->setChecked(false);
    QVERIFY(message->toPlainText().startsWith("Path: x\nFrom: alice@example"));
    // The choice is written to the ini at once, as false.
    QVERIFY(!Settings(w.paths.IniFileName()).Flag("fewerheaders"));
    // An encrypted message is not marked read by showing it.
    SelectRows(list, {0});
    // The key of row 0 is unchanged, flag included.
    QCOMPARE(w.window.mail()[0], kEncryptedKey);
    // Two rows: the pane is cleared and only Delete stays.
    SelectRows(list, {0, 1});
    // With two rows no single message is current, so the pane and the current key are both empty.
    QVERIFY(message->toPlainText().isEmpty());
    QVERIFY(test::MainWindowAccess::CurrentMessageKey(w.window).empty());
    QVERIFY(Find<QToolButton>(w.window, "DeleteBtn")->isEnabled());
    // Decrypt needs one message, so it is off even though row 0 is encrypted.
    QVERIFY(!Find<QToolButton>(w.window, "DecryptBtn")->isEnabled());
    // Toggling the switch with several rows selected only writes the setting.
    Find<QCheckBox>(w.window, "FewerHeaders")->setChecked(true);
    QVERIFY(message->toPlainText().isEmpty());
    // The flag is back to true even though the pane stayed empty.
    QVERIFY(Settings(w.paths.IniFileName()).Flag("fewerheaders"));
  }

  // Each row: a state of the window and the built commands that must be
  // usable in it (every other built command must not be).
  void menuAvailabilityFollowsTheState_data() {
    // The state is an int that the test slot below turns into a selection or pane.
    QTest::addColumn<int>("state");
    QTest::addColumn<QStringList>("enabled");
    // State 0 empties the Status pane, so Copy has nothing to act on.
    QTest::newRow("status pane, nothing selected") << 0 << QStringList{"FileGetMailItem", "FileExitItem", "Nntplog1", "Popup1SelectallItem"};
    QTest::newRow("one clear message shown")
        << 1 << QStringList{"FileGetMailItem", "FileExitItem", "Nntplog1", "Fewerheaders1", "EditSelectallItem", "ToolsDeletemessageItem",
                            "Popup1DeleteItem", "Popup1SelectallItem", "Popup2SelectallItem", "Popup2DeletemessageItem",
                              "FileOpenItem", "Popup1OpenItem", "DeleteBtn", "Copymessagetoclipboard1",
                              "Popup1CopyMessageToClipboard", "Popup2CopyMessageToClipboard"};
    QTest::newRow("two rows selected")
        << 2 << QStringList{"FileGetMailItem", "FileExitItem", "Nntplog1", "Fewerheaders1", "ToolsDeletemessageItem", "Popup1DeleteItem",
                            "Popup1SelectallItem", "FileOpenItem", "Popup1OpenItem", "DeleteBtn"};
    // State 3 selects the old message, then shows the log with all its text selected.
    QTest::newRow("log pane with selected text")
        << 3 << QStringList{"FileGetMailItem", "FileExitItem", "Nntplog1", "EditCopyItem", "EditSelectallItem", "ToolsDeletemessageItem",
                            "Popup1DeleteItem", "Popup1SelectallItem", "Popup2CopyItem", "Popup2SelectallItem",
                              "FileOpenItem", "Popup1OpenItem", "CopyBtn", "Popup1CopyMessageToClipboard"};
  }

  void menuAvailabilityFollowsTheState() {
    QFETCH(int, state);
    QFETCH(QStringList, enabled);
    test::WindowFixture w(Filled);
    auto* list = Find<QTableView>(w.window, "ListView");
    // Clearing the Status pane leaves nothing to copy in state 0.
    if (state == 0) Find<QPlainTextEdit>(w.window, "Status")->clear();
    if (state == 1) SelectRows(list, {1});
    if (state == 2) SelectRows(list, {0, 1});
    if (state == 3) {
      SelectRows(list, {2});
      // The log is shown after the selection, so the log pane is the one in view when the menus
      // update.
      w.window.ShowNntpLog();
      Find<QPlainTextEdit>(w.window, "Log")->selectAll();
    }
    for (const char* menu : {"FileMenu", "EditMenu", "View1", "ToolsMenu", "Messages1", "HelpMenu", "PopupMenu1",
                             "PopupMenu2"}) {
      // The test relies on availability being set when a menu is about to show, so the signal is
      // sent for every menu before any isEnabled is read.
      emit Find<QMenu>(w.window, menu)->aboutToShow();
    }
    // Every built command is checked against the row: on when listed in enabled, off otherwise.
    const char* built[] = {"FileGetMailItem", "FileSavedatabase", "FileExitItem", "EditCopyItem", "EditSelectallItem",
                           "Nntplog1", "Fewerheaders1", "ToolsDecryptmessageItem", "ToolsDeletemessageItem",
                           "FileOpenItem", "Catchupnewsgroup1", "Popup1DecryptItem", "Popup1OpenItem",
                           "Popup1SelectallItem", "Popup1DeleteItem", "Copymessagetoclipboard1",
                           "Popup1CopyMessageToClipboard", "Popup2CopyMessageToClipboard",
                           "Popup2CopyItem", "Popup2SelectallItem", "Popup2DeletemessageItem"};
    for (const char* name : built) {
      // Appending on or off to the name makes a failing comparison say which command was wrong.
      QCOMPARE(QString(name) + (Action(w.window, name)->isEnabled() ? " on" : " off"),
               QString(name) + (enabled.contains(name) ? " on" : " off"));
    }
    for (const char* name : {"DeleteBtn", "CopyBtn"}) {
      QCOMPARE(QString(name) + (Find<QToolButton>(w.window, name)->isEnabled() ? " on" : " off"),
               QString(name) + (enabled.contains(name) ? " on" : " off"));
    }
    // Reply only for the one message shown.
    QCOMPARE(Find<QPushButton>(w.window, "CopyMsgBtn")->isEnabled(), state == 1);
    // Options, Check and Get Mail stay usable in every state.
    QVERIFY(Action(w.window, "Options1")->isEnabled());
    QVERIFY(Action(w.window, "ToolsSubjectsItem")->isEnabled());
    QVERIFY(Find<QPushButton>(w.window, "GetBtn")->isEnabled());
    // Delete is bound to Ctrl+Del and Copy to Ctrl+C.
    QCOMPARE(Action(w.window, "ToolsDeletemessageItem")->shortcut(), QKeySequence("Ctrl+Del"));
    QCOMPARE(Action(w.window, "EditCopyItem")->shortcut(), QKeySequence("Ctrl+C"));
  }

  void toolsMenuOpensTheNymConfigMessages() {
    test::WindowFixture w(Filled);
    // The Tools menu computes its items' availability before the command is read.
    emit Find<QMenu>(w.window, "ToolsMenu")->aboutToShow();
    QVERIFY(Action(w.window, "ToolsConfigmessages")->isEnabled());
    bool opened = false;
    // WhenModalShows waits for a dialog with this object name and runs the lambda once it shows;
    // reject closes it, so trigger returns.
    test::WhenModalShows("CfgMsgDlg", [&opened](QDialog* dialog) {
      opened = true;
      dialog->reject();
    });
    Action(w.window, "ToolsConfigmessages")->trigger();
    QVERIFY(opened);
    // The filled database has no subject lines, and no complaint box is expected for that.
    QVERIFY(w.boxes.boxes().empty());  // no subject lines: an empty list, no complaint
  }

  // A change saved in Options reaches the window at once: the selectors,
  // the caption and the passphrase cache's lifetime.
  void optionsApplyToTheWindowOnceSaved() {
    test::TempDir dir;
    const ResolvedPaths paths = test::DataDirPaths(dir);
    FillDatabase(paths);
    // This Settings object reads the same ini the window writes, so later reads see the window's
    // changes. The account is saved before the window is built.
    Settings settings(paths.IniFileName());
    QVERIFY(settings.SetText("account", "news1"));
    test::ScriptedMsgDialog boxes;
    TFHRMainWin window(paths);
    window.show();
    QVERIFY(Find<NameBox>(window, "ServerBox")->isVisibleTo(&window));
    // The passphrase cache starts at 0 minutes.
    QCOMPARE(test::MainWindowAccess::PassphraseCache(window)->Minutes(), 0);
    // The dialog is driven from inside its own modal loop: both hide boxes ticked, 7 minutes set,
    // then OK.
    test::WhenModalShows("OptionsDlg", [](QDialog* options) {
      Find<QCheckBox>(options, "HideAcctBox")->setChecked(true);
      Find<QCheckBox>(options, "HidePrxyBox")->setChecked(true);
      Find<QSpinBox>(options, "PgpCacheMinutes")->setValue(7);
      Find<QPushButton>(options, "OkBtn")->click();
    });
    Action(window, "Options1")->trigger();
    QVERIFY(boxes.boxes().empty());
    // The cache lifetime is already 7 when trigger returns, before the event loop turns.
    QCOMPARE(test::MainWindowAccess::PassphraseCache(window)->Minutes(), 7);
    // The tool bar lays itself out again when the event loop turns.
    QTRY_VERIFY(!Find<NameBox>(window, "ServerBox")->isVisibleTo(&window));
    QVERIFY(!Find<NameBox>(window, "ProxyBox")->isVisibleTo(&window));
    // The caption carries the account name after the options are saved.
    QCOMPARE(window.windowTitle(), QString("Fernhill DIZ Mail  0.9d11  alt.anonymous.messages  news1"));
    QCOMPARE(test::MainWindowAccess::PassphraseCache(window)->Minutes(), 7);
    // The minutes are saved in the ini under cachemins.
    QCOMPARE(settings.Int("cachemins"), 7);
  }

  void accountAndProxyBoxes() {
    test::TempDir dir;
    const ResolvedPaths paths = test::DataDirPaths(dir);
    FillDatabase(paths);
    Settings settings(paths.IniFileName());
    {
      // A saved account and proxy that exist, with the account box hidden.
      QVERIFY(settings.SetText("account", "news1") && settings.SetText("nntpproxy", "TOR") &&
              settings.SetFlag("hideacctsel", true));
      test::ScriptedMsgDialog boxes;
      TFHRMainWin window(paths);
      QVERIFY(boxes.boxes().empty());
      QCOMPARE(window.windowTitle(), QString("Fernhill DIZ Mail  0.9d11  alt.anonymous.messages  news1"));
      // hideacctsel hides the server box from the start.
      QVERIFY(!Find<NameBox>(window, "ServerBox")->isVisible());
      QCOMPARE(Find<NameBox>(window, "ProxyBox")->CurrentName(), std::string("tor"));
      // A real proxy is chosen, so the box is not bold.
      QVERIFY(!Find<NameBox>(window, "ProxyBox")->font().bold());
      // The settings name an account that has gone: the box warns and
      // falls back to "none", which is saved.
      QVERIFY(settings.SetText("account", "gone"));
      // FillAccountBox reads the account from the settings again and now finds "gone".
      test::MainWindowAccess::FillAccountBox(window);
      QCOMPARE(boxes.texts(), std::vector<std::string>{
                                  "The NNTP host you've been using, gone, is missing! You  \ndon't currently have a "
                                  "host assigned."});
      QCOMPARE(boxes.boxes()[0].kind, MsgKind::Warning);
      // The fallback is written back to the ini, and the box turns bold again as for "none".
      QCOMPARE(settings.Text("account"), std::string("none"));
      QVERIFY(Find<NameBox>(window, "ServerBox")->font().bold());
    }
    {
      // At start-up a vanished account and proxy are reported once each.
      QVERIFY(settings.SetText("account", "old") && settings.SetText("nntpproxy", "old proxy"));
      test::ScriptedMsgDialog boxes;
      TFHRMainWin window(paths);
      // Two boxes in this order, the account first and the proxy second, one for each.
      QCOMPARE(boxes.texts(),
               (std::vector<std::string>{"Problem! Your previously active news account, 'old', is   \nmissing. "
                                         "Currently, you don't have an active account. You'll need to   \nselect "
                                         "one, before you can continue.",
                                         "The NNTP proxy you've been using, old proxy, is missing! You  \ndon't "
                                         "currently have a proxy assigned."}));
      // The missing proxy is replaced by "none" in the ini.
      QCOMPARE(settings.Text("nntpproxy"), std::string("none"));
    }
  }

  void deleteAsksAndRemovesTheStoredMessage() {
    test::WindowFixture w(Filled);
    auto* list = Find<QTableView>(w.window, "ListView");
    SelectRows(list, {0, 2});
    // Answer sets the reply for the next box; Cancel leaves all three rows in place.
    w.boxes.Answer(kMrCancel);
    Find<QToolButton>(w.window, "DeleteBtn")->click();
    QCOMPARE(test::RowCount(list), 3);
    w.boxes.Answer(kMrOk);
    Find<QToolButton>(w.window, "DeleteBtn")->click();
    QCOMPARE(w.boxes.texts(), (std::vector<std::string>{"Delete the currently selected messages. Are you sure?",
                                                      "Delete the currently selected messages. Are you sure?"}));
    // Rows 0 and 2 are gone, and row 1, the clear message, is left.
    QCOMPARE(test::RowCount(list), 1);
    QCOMPARE(w.window.mail().size(), std::size_t{1});
    QCOMPARE(w.window.mail()[0], kClearKey);
    StringList keys;
    // The store lost the same two messages, not just the list.
    w.window.database()->ListInbox(keys);
    QCOMPARE(keys.size(), std::size_t{1});
    // The count panel follows the new row count.
    QCOMPARE(Find<StatusPanels>(w.window, "StatusBar")->PanelText(2), QString(" 1 messages "));
    // The deleted rows took the selection with them, so Delete is off again.
    QVERIFY(!Find<QToolButton>(w.window, "DeleteBtn")->isEnabled());
  }

  // The Delete key once did nothing in the list: it is the tool bar's
  // Delete, with its question, and does nothing while that is unavailable.
  void theDeleteKeyInTheListIsTheToolBarsDelete() {
    test::WindowFixture w(Filled);
    w.window.show();
    // Key clicks reach only an active window, so the test waits for activation.
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    auto* list = Find<QTableView>(w.window, "ListView");
    // Focus puts the key on the list itself.
    list->setFocus();
    list->clearSelection();
    QTest::keyClick(list, Qt::Key_Delete);
    QTest::qWait(200);  // a button pressed by its key clicks a moment later
    // With nothing selected the key raises no question.
    QVERIFY(w.boxes.texts().empty());

    SelectRows(list, {0, 2});
    w.boxes.Answer(kMrCancel);
    QTest::keyClick(list, Qt::Key_Delete);
    // QTRY polls because the click comes after the key press.
    QTRY_COMPARE(w.boxes.texts().size(), std::size_t{1});
    QCOMPARE(test::RowCount(list), 3);
    w.boxes.Answer(kMrOk);
    QTest::keyClick(list, Qt::Key_Delete);
    QTRY_COMPARE(test::RowCount(list), 1);
    QCOMPARE(w.boxes.texts(), (std::vector<std::string>{"Delete the currently selected messages. Are you sure?",
                                                      "Delete the currently selected messages. Are you sure?"}));
    QCOMPARE(w.window.mail()[0], kClearKey);
  }

  void closingStoresTheStatusPaneAndThePlacement() {
    test::TempDir dir;
    const ResolvedPaths paths = test::DataDirPaths(dir);
    FillDatabase(paths);
    Settings settings(paths.IniFileName());
    {
      test::ScriptedMsgDialog boxes;
      TFHRMainWin window(paths);
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      // The window closes without moving or resizing.
      QVERIFY(window.close());
      // No move or resize, so no placement is written and the key stays empty.
      QCOMPARE(settings.Text("window"), std::string());  // nothing moved: nothing written
    }
    {
      test::ScriptedMsgDialog boxes;
      TFHRMainWin window(paths);
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      auto* status = Find<QPlainTextEdit>(window, "Status");
      status->moveCursor(QTextCursor::End);
      // Text typed at the end of the Status pane must survive closing.
      QTest::keyClicks(status, " (checked)");
      window.resize(700, 500);
      QVERIFY(window.close());
      // After the resize, closing writes the placement.
      QVERIFY(!settings.Text("window").empty());
    }
    test::ScriptedMsgDialog boxes;
    // A third window reads the same database; its Status pane shows the typed text.
    TFHRMainWin again(paths);
    QCOMPARE(Find<QPlainTextEdit>(again, "Status")->toPlainText(), QString("last run: 3 articles (checked)"));
  }

  void aDatabaseThatCannotBeOpenedStopsTheStart() {
    test::TempDir dir;
    const ResolvedPaths paths = test::DataDirPaths(dir);
    // A file that is not a database sits where the window expects its database.
    dir.write("fhr.db", "this is not a database");
    test::ScriptedMsgDialog boxes;
    {
      TFHRMainWin window(paths);
      QVERIFY(window.StartAborted());
      // The last box reports the failure as an error.
      QCOMPARE(boxes.texts().back(), std::string("Failed to initialize mail database!    \nQuitting!"));
      QCOMPARE(boxes.boxes().back().kind, MsgKind::Error);
      window.resize(900, 700);
      // An aborted window still closes when asked.
      QVERIFY(window.close());
    }
    // The unreadable file is left byte for byte as it was.
    QCOMPARE(dir.read("fhr.db"), std::string("this is not a database"));
    // Even after the resize, an aborted window writes no placement.
    QCOMPARE(Settings(paths.IniFileName()).Text("window"), std::string());
  }

  void nntpLogPaneAndAbout() {
    test::WindowFixture w(Filled);
    Action(w.window, "Nntplog1")->trigger();
    // Triggering Nntplog1 brings the Log pane into view.
    QVERIFY(w.window.PaneShown(PaneName::kLog));
    // Each saved log line shows on a line of its own.
    QCOMPARE(Find<QPlainTextEdit>(w.window, "Log")->toPlainText(),
             QString("200 news.example ready\n211 group selected"));
    // The log is read-only, unlike the Status pane, which takes typed text.
    QVERIFY(Find<QPlainTextEdit>(w.window, "Log")->isReadOnly());
    Action(w.window, "HelpAboutItem")->trigger();
    // The About text starts with the caption's name and version, then a line break; only its first
    // 31 characters are checked.
    QCOMPARE(w.boxes.texts().back().substr(0, 31), std::string("Fernhill DIZ Mail  0.9d11\nA rea"));
  }
};

}  // namespace
}  // namespace fhr

// QTEST_MAIN builds the application and runs each private slot; the _data slot supplies the rows
// for menuAvailabilityFollowsTheState.
QTEST_MAIN(fhr::MainWindowTest)
#include "main_window_test.moc"
