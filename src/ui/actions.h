#pragma once
// Every command entry of the desktop windows, defined once: its object
// name, text, shortcut, icon, the command it starts and the rule for when
// it can be used. The placements say which entries each menu, tool bar and
// popup shows, in order. The windows make their menus and tool bars from
// these tables and ask them whether an entry is available in a view; the
// object names are the ones the entries have always had, so one command
// offered in several places is one entry per place.
#include <span>
#include <vector>

#include "ui/command_state.h"

namespace fhr {

// One entry in one place: a menu entry or a tool bar control.
enum class ActionId {
  // Main window tool bar (the message window shows its last four too).
  kGetMailButton,
  kReplyButton,
  kCopyButton,
  kDecryptButton,
  kDeleteButton,
  // File menu and its Open submenu.
  kGetMail,
  kOpenDataDirectory,
  kOpenAppDirectory,
  kCommandPrompt,
  kSaveDatabase,
  kSecureMode,
  kExit,
  // Edit menu.
  kEditReply,
  kEditCopy,
  kEditSelectAll,
  // View menu.
  kNntpLog,
  kFewerHeaders,
  // Tools menu and its Messages submenu.
  kCompose,
  kToolsDecrypt,
  kToolsDelete,
  kToolsOpen,
  kCatchUp,
  kSubjectLines,
  kConfigMessages,
  kNymservers,
  kNewsAccounts,
  kKeyrings,
  kProxies,
  kOptions,
  // Help menu.
  kHelpTopics,
  kHelpHistory,
  kHelpAbout,
  // The list's context menu.
  kListReply,
  kListDecrypt,
  kListOpen,
  kListSelectAll,
  kListDelete,
  // The panes' context menu.
  kPaneReply,
  kPaneDecrypt,
  kPaneCopy,
  kPaneSelectAll,
  kPaneDelete,
  // The tray menu.
  kTrayRestore,
  kTrayExit,
  // Message window: its Ok button, menus and context menu.
  kMsgClose,
  kMsgExit,
  kMsgReply,
  kMsgCopy,
  kMsgSelectAll,
  kMsgDecrypt,
  kMsgPopupReply,
  kMsgPopupCopy,
  kMsgPopupSelectAll,
  kMsgPopupDecrypt,
};

// What an entry does when chosen; each window connects one handler per
// command it offers, however many entries start it.
enum class Command {
  kGetMail,
  kReply,
  kCopy,
  kDecrypt,
  kDelete,
  kDeleteFromPopup,  // Delete asked from a context menu (its question differs)
  kOpen,
  kSelectAll,        // Edit's Select all: the list's rows or the pane's text
  kSelectAllRows,
  kSelectAllInPane,
  kOpenDataDirectory,
  kOpenAppDirectory,
  kCommandPrompt,
  kSaveDatabase,
  kSecureMode,
  kExit,
  kNntpLog,
  kFewerHeaders,
  kCompose,
  kCatchUp,
  kSubjectLines,
  kConfigMessages,
  kNymservers,
  kNewsAccounts,
  kKeyrings,
  kProxies,
  kOptions,
  kHelpTopics,
  kHelpHistory,
  kHelpAbout,
  kRestore,
  kClose,  // closes the message window
};

// How an entry shows.
enum class ActionControl {
  kMenuEntry,
  kCheckEntry,  // a menu entry with a tick
  kPushButton,  // a tool bar button with text
  kIconButton,  // a flat tool bar button with an icon
};

enum class ActionIcon { kNone, kCopy, kDecrypt, kDelete };

// A rule over the window's view; a null rule always holds.
using ViewRule = bool (*)(const WindowView&);

struct ActionSpec {
  ActionId id;
  const char* name;           // object name
  const char* text;           // with its & mnemonic
  Command command;
  const char* shortcut = "";  // in QKeySequence's portable text
  ActionControl control = ActionControl::kMenuEntry;
  ActionIcon icon = ActionIcon::kNone;
  ViewRule available = nullptr;  // enabled when it holds
  ViewRule shown = nullptr;      // visible when it holds
  ViewRule checked = nullptr;    // ticked when it holds (check entries)
};

// The whole table, one row per ActionId in the enum's order.
std::span<const ActionSpec> AllActions();
const ActionSpec& Spec(ActionId id);
// Whether the entry's rule holds in `view`.
bool Available(ActionId id, const WindowView& view);

// The menus of both windows.
enum class MenuId {
  kFile,
  kFileOpen,
  kEdit,
  kView,
  kTools,
  kToolsMessages,
  kHelp,
  kListPopup,
  kPanePopup,
  kTray,
  kMsgFile,
  kMsgEdit,
  kMsgTools,
  kMsgPopup,
};

// An entry of a menu or tool bar: an action, a separator or a submenu.
struct PlacedEntry {
  enum class Kind { kAction, kSeparator, kSubmenu };
  Kind kind;
  ActionId action;  // for kAction
  MenuId submenu;   // for kSubmenu
  const char* hint = nullptr;  // a tool bar control's "short | long" hint
};

struct MenuSpec {
  MenuId id;
  const char* name;      // object name
  const char* title;     // "" for a popup
  const char* itemName;  // a submenu's entry in its parent menu, "" for none
  std::vector<PlacedEntry> entries;
};

const MenuSpec& Menu(MenuId id);

enum class WindowKind { kMain, kMessage };

// What a window builds: its menu bar, its tool bar controls (before any
// controls of the window's own) and its popups.
struct WindowActions {
  std::vector<MenuId> menuBar;
  std::vector<PlacedEntry> toolBar;
  std::vector<MenuId> popups;
};

const WindowActions& ActionsOf(WindowKind window);

// Every action a window shows, in its tool bar and all its menus and
// submenus, each once.
std::vector<ActionId> PlacedActions(WindowKind window);

}  // namespace fhr
