// The action table: which entries each window can use in a state of its
// view, and the placements the windows build their menus and tool bars from.
#include "ui/actions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "ui/message_window_rules.h"

namespace fhr {
namespace {

using Names = std::set<std::string>;

WindowView View(PaneName pane, int rows, int selected) {
  WindowView v;
  v.pane = pane;
  v.rows = rows;
  v.selected = selected;
  return v;
}

// Every entry `window` shows is available in `view` exactly when it is
// named in `on` or has no rule.
void ExpectAvailable(WindowKind window, const char* name, const WindowView& view, const Names& on) {
  for (ActionId id : PlacedActions(window)) {
    const ActionSpec& spec = Spec(id);
    const bool want = spec.available == nullptr || on.contains(spec.name);
    EXPECT_EQ(Available(id, view), want) << name << ": " << spec.name;
  }
  // A name the window does not show would be a typing mistake in the case.
  for (const std::string& wanted : on) {
    const auto placed = PlacedActions(window);
    EXPECT_TRUE(std::any_of(placed.begin(), placed.end(), [&](ActionId id) { return Spec(id).name == wanted; }))
        << name << ": " << wanted;
  }
}

TEST(Actions, MainWindowTableOfStates) {
  struct Case {
    const char* name;
    WindowView view;
    Names on;
  };
  std::vector<Case> cases;
  // At start: the Status pane, nothing selected, no account.
  cases.push_back({"empty status pane", View(PaneName::kStatus, 0, 0), {"FileGetMailItem"}});
  {  // One clear-text message shown.
    Case c{"one clear message", View(PaneName::kMessage, 3, 1), {}};
    c.view.paneEmpty = c.view.messagePaneEmpty = false;
    c.view.accountNone = false;
    c.on = {"CopyMsgBtn", "DeleteBtn", "Fewerheaders1", "FileGetMailItem", "Copymessagetoclipboard1",
            "EditSelectallItem", "ToolsDeletemessageItem", "FileOpenItem", "Catchupnewsgroup1",
            "Popup1CopyMessageToClipboard", "Popup1OpenItem", "Popup1DeleteItem", "Popup1SelectallItem",
            "Popup2CopyMessageToClipboard", "Popup2SelectallItem", "Popup2DeletemessageItem"};
    cases.push_back(c);
  }
  {  // One encrypted message shown, some text selected in the pane.
    Case c{"one encrypted message", View(PaneName::kMessage, 3, 1), {}};
    c.view.paneEmpty = c.view.messagePaneEmpty = false;
    c.view.paneHasSelection = true;
    c.view.selectedNeedDecryption = c.view.messagePaneNeedsDecryption = true;
    c.view.selectedWholeBlock = c.view.messagePaneWholeBlock = true;
    c.view.retrievalRunning = true;
    c.on = {"DecryptBtn", "CopyBtn", "DeleteBtn", "Fewerheaders1", "Copymessagetoclipboard1", "EditCopyItem",
            "EditSelectallItem", "ToolsDecryptmessageItem", "ToolsDeletemessageItem", "FileOpenItem",
            "Popup1DecryptItem", "Popup1OpenItem", "Popup1DeleteItem", "Popup1SelectallItem",
            "Popup2DecryptmessageItem", "Popup2CopyItem", "Popup2SelectallItem", "Popup2DeletemessageItem"};
    cases.push_back(c);
  }
  {  // One message whose block was cut short: neither Decrypt nor Reply.
    Case c{"one cut-off block", View(PaneName::kMessage, 3, 1), {}};
    c.view.paneEmpty = c.view.messagePaneEmpty = false;
    c.view.selectedNeedDecryption = c.view.messagePaneNeedsDecryption = true;
    c.on = {"DeleteBtn", "Fewerheaders1", "FileGetMailItem", "Copymessagetoclipboard1", "EditSelectallItem",
            "ToolsDeletemessageItem", "FileOpenItem", "Popup1OpenItem", "Popup1DeleteItem", "Popup1SelectallItem",
            "Popup2SelectallItem", "Popup2DeletemessageItem"};
    cases.push_back(c);
  }
  {  // Two rows selected: the pane was cleared.
    Case c{"two selected", View(PaneName::kMessage, 3, 2), {}};
    c.view.selectedNeedDecryption = true;
    c.view.secureMode = true;
    c.on = {"CopyMsgBtn", "DeleteBtn", "Fewerheaders1", "FileGetMailItem", "FileSavedatabase",
            "ToolsDeletemessageItem", "FileOpenItem", "Popup1OpenItem", "Popup1DeleteItem", "Popup1SelectallItem"};
    cases.push_back(c);
  }
  {  // The list has the focus: Edit's Copy is off, Select all selects rows.
    Case c{"list focused on the log", View(PaneName::kLog, 2, 1), {}};
    c.view.listHasFocus = true;
    c.view.paneHasSelection = true;
    c.view.messagePaneEmpty = false;
    c.on = {"CopyBtn", "FileGetMailItem", "Copymessagetoclipboard1", "EditSelectallItem", "ToolsDeletemessageItem",
            "FileOpenItem", "Popup1CopyMessageToClipboard", "Popup1OpenItem", "Popup1DeleteItem",
            "Popup1SelectallItem", "Popup2CopyItem"};
    cases.push_back(c);
  }
  {  // The history file beside the program opens from the Help menu.
    Case c{"history present", View(PaneName::kStatus, 0, 0), {"FileGetMailItem", "HelpHistoryItem"}};
    c.view.historyPresent = true;
    cases.push_back(c);
  }
  for (const Case& c : cases) ExpectAvailable(WindowKind::kMain, c.name, c.view, c.on);
}

// The message window is the main window's Message pane with its one
// message selected: its tool bar and menus follow the same rules.
TEST(Actions, MessageWindowTableOfStates) {
  StringList clear;
  clear.SetText("From: alice@example\n\nclear body\n");
  StringList encrypted;
  encrypted.SetText("-----BEGIN PGP MESSAGE-----\n\nhQEMA\nAQf/\nbody\nmore\n=ab12\n-----END PGP MESSAGE-----\n");
  StringList cutOff;
  cutOff.SetText("-----BEGIN PGP MESSAGE-----\n\nhQEMA\n");
  const struct {
    const char* name;
    WindowView view;
    Names on;
  } cases[] = {
      {"clear text", MessageWindowView(clear, false),
       {"CopyMsgBtn", "DeleteBtn", "Copytoclipboard1", "Copymessagetoclipnoard1"}},
      {"clear text, some selected", MessageWindowView(clear, true),
       {"CopyMsgBtn", "CopyBtn", "DeleteBtn", "Copytoclipboard1", "Copymessagetoclipnoard1"}},
      {"a whole encrypted block", MessageWindowView(encrypted, false),
       {"DecryptBtn", "DeleteBtn", "Decrypt1", "Decrypt2"}},
      {"a block cut short", MessageWindowView(cutOff, false), {"DeleteBtn"}},
  };
  for (const auto& c : cases) ExpectAvailable(WindowKind::kMessage, c.name, c.view, c.on);
}

TEST(Actions, ShownAndTickedFollowTheView) {
  const struct {
    ActionId id;
    ViewRule ActionSpec::*rule;
    bool WindowView::*field;
  } cases[] = {
      {ActionId::kCompose, &ActionSpec::shown, &WindowView::companionPresent},
      {ActionId::kOpenDataDirectory, &ActionSpec::shown, &WindowView::dataDirSeparate},
      {ActionId::kSecureMode, &ActionSpec::checked, &WindowView::secureMode},
      {ActionId::kFewerHeaders, &ActionSpec::checked, &WindowView::fewerHeaders},
  };
  for (const auto& c : cases) {
    const ActionSpec& spec = Spec(c.id);
    ASSERT_NE(spec.*c.rule, nullptr) << spec.name;
    for (const bool on : {false, true}) {
      WindowView view;
      view.*c.field = on;
      EXPECT_EQ((spec.*c.rule)(view), on) << spec.name;
    }
  }
}

TEST(Actions, TableRowsFollowTheirIds) {
  const auto all = AllActions();
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(static_cast<std::size_t>(all[i].id), i) << all[i].name;
    EXPECT_EQ(&Spec(all[i].id), &all[i]) << all[i].name;
  }
}

// A window finds its entries by object name, so no name stands twice in
// one window; every row is shown somewhere; buttons stand only in tool bars
// and menu entries only in menus.
TEST(Actions, PlacementsAreConsistent) {
  std::set<ActionId> placedAnywhere;
  for (const WindowKind window : {WindowKind::kMain, WindowKind::kMessage}) {
    const WindowActions& placed = ActionsOf(window);
    std::multiset<std::string> names;
    for (const PlacedEntry& entry : placed.toolBar) {
      if (entry.kind == PlacedEntry::Kind::kSubmenu) ADD_FAILURE() << "a submenu in a tool bar";
      if (entry.kind != PlacedEntry::Kind::kAction) continue;
      const ActionControl control = Spec(entry.action).control;
      EXPECT_TRUE(control == ActionControl::kPushButton || control == ActionControl::kIconButton)
          << Spec(entry.action).name;
      EXPECT_NE(entry.hint, nullptr) << Spec(entry.action).name;
    }
    std::vector<MenuId> menus(placed.menuBar.begin(), placed.menuBar.end());
    menus.insert(menus.end(), placed.popups.begin(), placed.popups.end());
    for (std::size_t i = 0; i < menus.size(); ++i) {
      const MenuSpec& menu = Menu(menus[i]);
      names.insert(menu.name);
      if (*menu.itemName != '\0') names.insert(menu.itemName);
      EXPECT_FALSE(menu.entries.empty()) << menu.name;
      for (const PlacedEntry& entry : menu.entries) {
        if (entry.kind == PlacedEntry::Kind::kSubmenu) menus.push_back(entry.submenu);
        if (entry.kind != PlacedEntry::Kind::kAction) continue;
        const ActionControl control = Spec(entry.action).control;
        EXPECT_TRUE(control == ActionControl::kMenuEntry || control == ActionControl::kCheckEntry)
            << Spec(entry.action).name;
      }
    }
    for (ActionId id : PlacedActions(window)) {
      names.insert(Spec(id).name);
      placedAnywhere.insert(id);
    }
    for (const std::string& name : names) EXPECT_EQ(names.count(name), 1U) << name;
  }
  for (const ActionSpec& spec : AllActions()) EXPECT_TRUE(placedAnywhere.contains(spec.id)) << spec.name;
}

}  // namespace
}  // namespace fhr
