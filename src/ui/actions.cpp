/*
 * Holds every command entry of the desktop windows as data: a constexpr table of ActionSpec rows
 * in ActionId order, whose rules are plain functions over a WindowView, a table of menus, and each
 * window's menu bar, tool bar and popups. Rows are built by chaining Row modifiers, each of which
 * returns a changed copy, and are stored as their ActionSpec base. Spec finds a row by its enum
 * value and checks that the order holds. Available runs a row's rule. PlacedActions walks a
 * window's tool bar, menus and submenus to list the entries that window shows.
 */
#include "ui/actions.h"

#include <array>
#include <cstddef>
#include <stdexcept>

namespace fhr {
namespace {

// The rules. On the Status and Log panes the message commands are off and
// Copy and Select all follow that pane. Decrypt needs exactly one selected
// row holding a whole PGP block; Reply needs one row whose text needs no
// decrypting (the Edit menu's, a message shown). Delete and Open need a
// selected row; Get mail and Catch up need no retrieval running, Catch up
// also an account.
bool One(const WindowView& v) { return v.selected == 1; }
// At least one row, so Delete and Open stay on for a multiple selection even where the One-based
// rules turn off.
bool Some(const WindowView& v) { return v.selected >= 1; }
bool OnMessage(const WindowView& v) { return v.pane == PaneName::kMessage; }
// selectedWholeBlock only says that some selected row has a whole block; asking for exactly one
// row makes it that row.
bool OneWholeBlock(const WindowView& v) { return One(v) && v.selectedWholeBlock; }
// Only ShownReplyable uses this, and it uses it negated.
bool OneEncrypted(const WindowView& v) { return One(v) && v.selectedNeedDecryption; }

bool PaneHasSelection(const WindowView& v) { return v.paneHasSelection; }
bool PaneNotEmpty(const WindowView& v) { return !v.paneEmpty; }
bool HasRows(const WindowView& v) { return v.rows > 0; }
bool NoRetrieval(const WindowView& v) { return !v.retrievalRunning; }
bool SecureMode(const WindowView& v) { return v.secureMode; }
bool FewerHeadersOn(const WindowView& v) { return v.fewerHeaders; }
bool CompanionPresent(const WindowView& v) { return v.companionPresent; }
bool HistoryPresent(const WindowView& v) { return v.historyPresent; }
bool DataDirSeparate(const WindowView& v) { return v.dataDirSeparate; }

// The tool bar's Decrypt button and the message window's Decrypt entries use this, so they turn on
// only on the Message tab.
bool ShownDecryptable(const WindowView& v) { return OnMessage(v) && OneWholeBlock(v); }
// On the Message pane with selected = 1 and selectedNeedDecryption set, OneEncrypted holds and
// Reply turns off. On the Status or Log pane it is off whatever is selected.
bool ShownReplyable(const WindowView& v) { return OnMessage(v) && !OneEncrypted(v); }
bool ShownSelected(const WindowView& v) { return OnMessage(v) && Some(v); }
// Unlike the buttons' rule, this also holds from the list on any tab, but only while the Message
// pane shows text. With the list focused, one row selected and messagePaneEmpty true, it is off.
bool EditReply(const WindowView& v) { return (v.listHasFocus || OnMessage(v)) && One(v) && !v.messagePaneEmpty; }
// Edit's Copy acts on pane text, so list focus turns it off even while the pane keeps a selection.
bool EditCopy(const WindowView& v) { return !v.listHasFocus && v.paneHasSelection; }
// Follows the focus: rows = 3 with the list focused enables it even on an empty pane, and without
// list focus only the pane's emptiness counts.
bool EditSelectAll(const WindowView& v) { return v.listHasFocus ? HasRows(v) : PaneNotEmpty(v); }
bool CatchUp(const WindowView& v) { return !v.accountNone && NoRetrieval(v); }
// The list's popup looks only at the selected row's flag and not at the tab, so it works whichever
// pane is shown.
bool ListReply(const WindowView& v) { return One(v) && !v.selectedNeedDecryption; }
// The panes' popup judges the Message pane's own lines, not the selected row's flag.
bool PaneReply(const WindowView& v) { return OnMessage(v) && One(v) && !v.messagePaneNeedsDecryption; }
// No row count here: the Message pane's lines themselves must hold a whole block.
bool PaneDecrypt(const WindowView& v) { return OnMessage(v) && v.messagePaneWholeBlock; }
bool PaneDelete(const WindowView& v) { return OnMessage(v) && !v.messagePaneEmpty; }

using A = ActionId;
using C = Command;

// A row of the table, written as its four fixed fields and what differs
// from a plain menu entry that is always available.
struct Row : ActionSpec {
  // Sets the four fields every row has; the rest keep ActionSpec's defaults: no shortcut, a plain
  // menu entry, no icon and null rules, which always hold.
  constexpr Row(ActionId rowId, const char* objectName, const char* caption, Command starts)
      : ActionSpec{rowId, objectName, caption, starts} {}
  // Every modifier works on a copy and returns it, leaving *this alone, so the calls chain in any
  // order inside a constant initializer.
  constexpr Row Keys(const char* keys) const {
    Row r = *this;
    r.shortcut = keys;
    return r;
  }
  // The tick follows `rule` while availability stays a separate rule; Fewer headers sets both.
  constexpr Row Ticked(ViewRule rule) const {
    Row r = *this;
    r.control = ActionControl::kCheckEntry;
    r.checked = rule;
    return r;
  }
  constexpr Row Button() const {
    Row r = *this;
    r.control = ActionControl::kPushButton;
    return r;
  }
  constexpr Row IconButton(ActionIcon shows) const {
    Row r = *this;
    r.control = ActionControl::kIconButton;
    r.icon = shows;
    return r;
  }
  constexpr Row When(ViewRule rule) const {
    Row r = *this;
    r.available = rule;
    return r;
  }
  constexpr Row ShownWhen(ViewRule rule) const {
    Row r = *this;
    r.shown = rule;
    return r;
  }
};

// Row adds no fields, so converting each Row to its ActionSpec base loses nothing. Each row's
// position must equal its ActionId's value, because Spec indexes by that value.
constexpr ActionSpec kActions[] = {
    Row(A::kGetMailButton, "GetBtn", " Get Mail  ", C::kGetMail).Button(),
    Row(A::kReplyButton, "CopyMsgBtn", "Reply", C::kReply).Button().When(ShownReplyable),
    // Icon buttons show no text.
    Row(A::kCopyButton, "CopyBtn", "", C::kCopy).IconButton(ActionIcon::kCopy).When(PaneHasSelection),
    Row(A::kDecryptButton, "DecryptBtn", "", C::kDecrypt).IconButton(ActionIcon::kDecrypt).When(ShownDecryptable),
    // The Delete key is this button's: it asks and deletes when the button can.
    Row(A::kDeleteButton, "DeleteBtn", "", C::kDelete).Keys("Del").IconButton(ActionIcon::kDelete).When(ShownSelected),

    Row(A::kGetMail, "FileGetMailItem", "&Get mail", C::kGetMail).When(NoRetrieval),
    Row(A::kOpenDataDirectory, "Applicationdatadirectory1", "&Application data directory", C::kOpenDataDirectory)
        .ShownWhen(DataDirSeparate),
    Row(A::kOpenAppDirectory, "Applicationdirectory1", "Application &directory ", C::kOpenAppDirectory),
    Row(A::kCommandPrompt, "Commandprompt1", "&Command prompt", C::kCommandPrompt),
    Row(A::kSaveDatabase, "FileSavedatabase", "Save &database", C::kSaveDatabase).When(SecureMode),
    Row(A::kSecureMode, "FileSecuremode", "Secure &mode", C::kSecureMode).Ticked(SecureMode),
    Row(A::kExit, "FileExitItem", "E&xit", C::kExit),

    Row(A::kEditReply, "Copymessagetoclipboard1", "Reply message ", C::kReply).When(EditReply),
    Row(A::kEditCopy, "EditCopyItem", "&Copy", C::kCopy).Keys("Ctrl+C").When(EditCopy),
    Row(A::kEditSelectAll, "EditSelectallItem", "Select &all", C::kSelectAll).Keys("Ctrl+A").When(EditSelectAll),

    Row(A::kNntpLog, "Nntplog1", "&Nntp log", C::kNntpLog),
    // The View menu's twin of the switch beside the tabs, which follows
    // the same rule.
    Row(A::kFewerHeaders, "Fewerheaders1", "&Fewer headers", C::kFewerHeaders).Ticked(FewerHeadersOn).When(OnMessage),

    Row(A::kCompose, "Composenewmessage1", "C&ompose new message", C::kCompose).ShownWhen(CompanionPresent),
    Row(A::kToolsDecrypt, "ToolsDecryptmessageItem", "De&crypt...", C::kDecrypt).When(OneWholeBlock),
    Row(A::kToolsDelete, "ToolsDeletemessageItem", "D&elete...", C::kDelete).Keys("Ctrl+Del").When(Some),
    Row(A::kToolsOpen, "FileOpenItem", "&Open", C::kOpen).When(Some),
    Row(A::kCatchUp, "Catchupnewsgroup1", "&Catch up newsgroup...", C::kCatchUp).When(CatchUp),
    Row(A::kSubjectLines, "ToolsSubjectsItem", "&DIZ subject lines", C::kSubjectLines),
    Row(A::kConfigMessages, "ToolsConfigmessages", "N&ym config messages...", C::kConfigMessages),
    Row(A::kNymservers, "Nymservers1", "Nym&servers", C::kNymservers),
    Row(A::kNewsAccounts, "ToolsAccountsItem", "&News accounts", C::kNewsAccounts),
    Row(A::kKeyrings, "PGPkeyrings1", "PGP &keyrings", C::kKeyrings),
    Row(A::kProxies, "ToolsProxiesItem", "&Proxies", C::kProxies),
    Row(A::kOptions, "Options1", "&Options", C::kOptions),

    Row(A::kHelpTopics, "HelpTopicsItem", "&Topics", C::kHelpTopics),
    Row(A::kHelpHistory, "HelpHistoryItem", "&History", C::kHelpHistory).When(HistoryPresent),
    Row(A::kHelpAbout, "HelpAboutItem", "&About...", C::kHelpAbout),

    Row(A::kListReply, "Popup1CopyMessageToClipboard", "Reply message", C::kReply).When(ListReply),
    Row(A::kListDecrypt, "Popup1DecryptItem", "&Decrypt...", C::kDecrypt).When(OneWholeBlock),
    Row(A::kListOpen, "Popup1OpenItem", "&Open", C::kOpen).When(Some),
    Row(A::kListSelectAll, "Popup1SelectallItem", "Select &all", C::kSelectAllRows).When(HasRows),
    Row(A::kListDelete, "Popup1DeleteItem", "D&elete...", C::kDeleteFromPopup).When(Some),

    Row(A::kPaneReply, "Popup2CopyMessageToClipboard", "&Reply message", C::kReply).When(PaneReply),
    Row(A::kPaneDecrypt, "Popup2DecryptmessageItem", "&Decrypt...", C::kDecrypt).When(PaneDecrypt),
    Row(A::kPaneCopy, "Popup2CopyItem", "&Copy", C::kCopy).When(PaneHasSelection),
    Row(A::kPaneSelectAll, "Popup2SelectallItem", "Select &all", C::kSelectAllInPane).When(PaneNotEmpty),
    Row(A::kPaneDelete, "Popup2DeletemessageItem", "Delete &message...", C::kDeleteFromPopup).When(PaneDelete),

    Row(A::kTrayRestore, "TrayMenuRestoreItem", "&Restore", C::kRestore),
    Row(A::kTrayExit, "TrayMenuExitItem", "E&xit", C::kExit),

    // The message window's menus offer what its tool bar offers, by the
    // tool bar's rules.
    Row(A::kMsgClose, "OkBtn", " Ok ", C::kClose).Button(),
    Row(A::kMsgExit, "Exit1", "E&xit", C::kClose).Keys("Esc"),
    Row(A::kMsgReply, "Copytoclipboard1", "&Reply to message", C::kReply).When(ShownReplyable),
    Row(A::kMsgCopy, "Copy1", "&Copy", C::kCopy).Keys("Ctrl+C"),
    Row(A::kMsgSelectAll, "Selectall1", "Select &all", C::kSelectAll).Keys("Ctrl+A"),
    Row(A::kMsgDecrypt, "Decrypt1", "&Decrypt", C::kDecrypt).When(ShownDecryptable),
    Row(A::kMsgPopupReply, "Copymessagetoclipnoard1", "&Reply to message", C::kReply).When(ShownReplyable),
    Row(A::kMsgPopupCopy, "Copy2", "&Copy", C::kCopy),
    Row(A::kMsgPopupSelectAll, "N3", "Select &all", C::kSelectAll),
    Row(A::kMsgPopupDecrypt, "Decrypt2", "&Decrypt", C::kDecrypt).When(ShownDecryptable),
};

// hint stays null for menu entries; tool bar entries pass their "short | long" text.
PlacedEntry Act(ActionId id, const char* hint = nullptr) {
  return {.kind = PlacedEntry::Kind::kAction, .action = id, .submenu = {}, .hint = hint};
}
// Separators and submenu entries carry no action, and the fields they don't use are
// value-initialized; kind says which field counts.
PlacedEntry Separator() { return {.kind = PlacedEntry::Kind::kSeparator, .action = {}, .submenu = {}}; }
PlacedEntry Sub(MenuId id) { return {.kind = PlacedEntry::Kind::kSubmenu, .action = {}, .submenu = id}; }

const std::vector<MenuSpec>& Menus() {
  // Built on the first call as a function-local static, so the vector lives for the rest of the
  // program and Menu can return references into it. Only File's Open submenu sets itemName.
  static const std::vector<MenuSpec> menus = {
      {MenuId::kFile, "FileMenu", "&File", "",
       {Act(A::kGetMail), Sub(MenuId::kFileOpen), Separator(), Act(A::kSaveDatabase), Separator(),
        Act(A::kSecureMode), Separator(), Act(A::kExit)}},
      {MenuId::kFileOpen, "Open1", "&Open", "Open1Item",
       {Act(A::kOpenDataDirectory), Act(A::kOpenAppDirectory), Act(A::kCommandPrompt)}},
      {MenuId::kEdit, "EditMenu", "&Edit", "",
       {Act(A::kEditReply), Separator(), Act(A::kEditCopy), Act(A::kEditSelectAll)}},
      {MenuId::kView, "View1", "&View", "", {Act(A::kNntpLog), Act(A::kFewerHeaders)}},
      {MenuId::kTools, "ToolsMenu", "&Tools", "",
       {Sub(MenuId::kToolsMessages), Separator(), Act(A::kCatchUp), Separator(), Act(A::kSubjectLines),
        Act(A::kConfigMessages), Act(A::kNymservers), Separator(), Act(A::kNewsAccounts), Act(A::kKeyrings),
        Act(A::kProxies), Separator(), Act(A::kOptions)}},
      {MenuId::kToolsMessages, "Messages1", "&Messages", "",
       {Act(A::kCompose), Separator(), Act(A::kToolsDecrypt), Act(A::kToolsDelete), Separator(),
        Act(A::kToolsOpen)}},
      {MenuId::kHelp, "HelpMenu", "&Help", "",
       {Act(A::kHelpTopics), Act(A::kHelpHistory), Separator(), Act(A::kHelpAbout)}},
      {MenuId::kListPopup, "PopupMenu1", "", "",
       {Act(A::kListReply), Act(A::kListDecrypt), Separator(), Act(A::kListOpen), Act(A::kListSelectAll),
        Separator(), Act(A::kListDelete)}},
      {MenuId::kPanePopup, "PopupMenu2", "", "",
       {Act(A::kPaneReply), Act(A::kPaneDecrypt), Separator(), Act(A::kPaneCopy), Act(A::kPaneSelectAll),
        Separator(), Act(A::kPaneDelete)}},
      {MenuId::kTray, "TrayMenu", "", "", {Act(A::kTrayRestore), Act(A::kTrayExit)}},
      {MenuId::kMsgFile, "File1", "&File", "", {Act(A::kMsgExit)}},
      {MenuId::kMsgEdit, "Edit1", "&Edit", "",
       {Act(A::kMsgReply), Separator(), Act(A::kMsgCopy), Act(A::kMsgSelectAll)}},
      {MenuId::kMsgTools, "ools1", "&Tools", "", {Act(A::kMsgDecrypt)}},
      {MenuId::kMsgPopup, "PopupMenu1", "", "",
       {Act(A::kMsgPopupReply), Separator(), Act(A::kMsgPopupCopy), Act(A::kMsgPopupSelectAll), Separator(),
        Act(A::kMsgPopupDecrypt)}},
  };
  return menus;
}

// The tool bar ends with a separator, which stands between these controls and any the window adds
// after them.
const WindowActions& MainWindowActions() {
  // The main window's Reply hint names the companion when it is there; the
  // window says so itself.
  static const WindowActions actions = {
      .menuBar = {MenuId::kFile, MenuId::kEdit, MenuId::kView, MenuId::kTools, MenuId::kHelp},
      .toolBar = {Act(A::kGetMailButton, " Get mail | Get new newsgroup mail "),
                  Act(A::kReplyButton, " Copy message | Copy message to clipboard "), Separator(),
                  Act(A::kCopyButton, " Copy | Copy selected text to clipboard "),
                  Act(A::kDecryptButton, " Decrypt | Decrypt selected messages "), Separator(),
                  Act(A::kDeleteButton, " Delete | Delete selected messages"), Separator()},
      .popups = {MenuId::kListPopup, MenuId::kPanePopup, MenuId::kTray},
  };
  return actions;
}

// Reuses the main window's Reply, Copy, Decrypt and Delete button rows with hints of its own, so
// those controls keep the same object names and rules in both windows. Close is the only tool bar
// control that belongs to this window alone.
const WindowActions& MessageWindowActions() {
  static const WindowActions actions = {
      .menuBar = {MenuId::kMsgFile, MenuId::kMsgEdit, MenuId::kMsgTools},
      .toolBar = {Act(A::kMsgClose, " Close | Close message window "),
                  Act(A::kReplyButton, " Copy sender's message | Copy sender's message to clipboard "),
                  Separator(), Act(A::kCopyButton, " Copy | Copy selected text to clipboard "),
                  Act(A::kDecryptButton, " Decrypt | Decrypt message"), Separator(),
                  Act(A::kDeleteButton, " Delete | Delete this message"), Separator()},
      .popups = {MenuId::kMsgPopup},
  };
  return actions;
}

// Depth-first, with separators skipped and a submenu's actions put in at its place. The File menu
// yields kGetMail, kOpenDataDirectory, kOpenAppDirectory, kCommandPrompt, kSaveDatabase,
// kSecureMode, kExit.
void AddMenuActions(MenuId id, std::vector<ActionId>& out) {
  for (const PlacedEntry& entry : Menu(id).entries) {
    if (entry.kind == PlacedEntry::Kind::kAction) out.push_back(entry.action);
    if (entry.kind == PlacedEntry::Kind::kSubmenu) AddMenuActions(entry.submenu, out);
  }
}

}  // namespace

// The span covers the whole array, one row for each ActionId.
std::span<const ActionSpec> AllActions() { return kActions; }

const ActionSpec& Spec(ActionId id) {
  // The enum value is the row index: kReplyButton, the second enumerator, has value 1 and is
  // kActions[1].
  const auto index = static_cast<std::size_t>(id);
  // A value past the end, or a row out of place, throws logic_error instead of returning some
  // other entry.
  if (index >= std::size(kActions) || kActions[index].id != id) throw std::logic_error("action table out of order");
  return kActions[index];
}

bool Available(ActionId id, const WindowView& view) {
  const ViewRule rule = Spec(id).available;
  // A row with no available rule is always enabled; its shown and checked rules are not looked at
  // here.
  return rule == nullptr || rule(view);
}

// A linear search: each MenuId appears once in the table, and an id that is not there throws.
const MenuSpec& Menu(MenuId id) {
  for (const MenuSpec& menu : Menus()) {
    if (menu.id == id) return menu;
  }
  throw std::logic_error("menu missing from the table");
}

const WindowActions& ActionsOf(WindowKind window) {
  // Any kind other than kMain gets the message window's placements.
  return window == WindowKind::kMain ? MainWindowActions() : MessageWindowActions();
}

// The order is the tool bar first, then each menu bar menu from left to right, then the popups.
// For the main window the first five are kGetMailButton through kDeleteButton.
std::vector<ActionId> PlacedActions(WindowKind window) {
  const WindowActions& actions = ActionsOf(window);
  std::vector<ActionId> out;
  for (const PlacedEntry& entry : actions.toolBar) {
    if (entry.kind == PlacedEntry::Kind::kAction) out.push_back(entry.action);
  }
  // Going through AddMenuActions lets submenus such as File's Open add their entries where the
  // submenu sits.
  for (MenuId menu : actions.menuBar) AddMenuActions(menu, out);
  for (MenuId menu : actions.popups) AddMenuActions(menu, out);
  return out;
}

}  // namespace fhr
