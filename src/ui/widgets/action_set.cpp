/*
 * Builds a window's Qt menus, popups and tool bar controls from the static action table. It
 * records each entry under its ActionId in entries_ and each menu in menus_, and routes every
 * click or trigger through Run to the handler registered with On for the entry's command. The
 * enable, visible and checked rules of each ActionSpec are applied to a WindowView by Apply,
 * ApplyMenu or ApplyToolBar, either by the window or, when a view callback was given, as each menu
 * opens.
 */
#include "ui/widgets/action_set.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>

#include "ui/widgets/painted_icons.h"
#include "ui/widgets/tool_controls.h"

namespace fhr {
namespace {

// Maps the table's icon value to a painted icon; kNone, and any value outside the cases, yields a
// null QIcon.
QIcon IconOf(ActionIcon icon) {
  switch (icon) {
    case ActionIcon::kCopy:
      return CopyIcon();
    case ActionIcon::kDecrypt:
      return DecryptIcon();
    case ActionIcon::kDelete:
      return DeleteIcon();
    case ActionIcon::kNone:
      break;
  }
  return {};
}

// Specs for icon buttons go through IconButton; every other spec becomes a QPushButton named
// spec.name, at least 80 by 30, that takes focus by Tab only.
QAbstractButton* MakeButton(const ActionSpec& spec, const char* hint) {
  QAbstractButton* button = nullptr;
  if (spec.control == ActionControl::kIconButton) {
    button = IconButton(spec.name, IconOf(spec.icon));
  } else {
    button = new QPushButton(spec.text);
    button->setObjectName(spec.name);
    button->setMinimumSize(80, 30);
    button->setFocusPolicy(Qt::TabFocus);
  }
  if (hint != nullptr) SetHint(button, hint);
  // The key is the button's own: it clicks the button when the button can.
  if (*spec.shortcut != '\0') button->setShortcut(QKeySequence(spec.shortcut));
  // A control with a rule waits for the window to apply it.
  if (spec.available != nullptr) button->setEnabled(false);
  return button;
}

}  // namespace

// Tries both casts, so one call serves a menu QAction and a tool bar control; an object that is
// neither is left as it is.
void SetAvailable(QObject* command, bool on) {
  if (auto* action = qobject_cast<QAction*>(command)) action->setEnabled(on);
  if (auto* widget = qobject_cast<QWidget*>(command)) widget->setEnabled(on);
}

// Separators in the tool bar list become null slots, so ToolBarControls keeps the table's order
// for the window to lay out.
ActionSet::ActionSet(QMainWindow* window, WindowKind kind, std::function<WindowView()> view) : QObject(window) {
  const WindowActions& placed = ActionsOf(kind);
  for (const PlacedEntry& entry : placed.toolBar) {
    if (entry.kind != PlacedEntry::Kind::kAction) {
      toolBar_.push_back(nullptr);
      continue;
    }
    const ActionSpec& spec = Spec(entry.action);
    QAbstractButton* button = MakeButton(spec, entry.hint);
    // Only the command is captured, so the handler is looked up when the button is clicked, and a
    // handler registered with On after construction still runs.
    connect(button, &QAbstractButton::clicked, this, [this, command = spec.command] { Run(command); });
    entries_[entry.action] = button;
    toolBar_.push_back(button);
  }
  for (MenuId id : placed.menuBar) BuildMenu(id, window->menuBar()->addMenu(fhr::Menu(id).title));
  for (MenuId id : placed.popups) BuildMenu(id, new QMenu(window));
  if (!view) return;
  // Every built menu, popups and submenus included, gets an aboutToShow hook; because ApplyMenu
  // recurses, a submenu's rules are applied when its parent opens and again when it opens itself.
  for (const auto& [id, menu] : menus_) {
    connect(menu, &QMenu::aboutToShow, this, [this, id = id, view] { ApplyMenu(id, view()); });
  }
}

// Recursive: for a submenu entry, the child is built into the QMenu that addMenu creates and is
// registered in menus_ before its own entries are made.
QMenu* ActionSet::BuildMenu(MenuId id, QMenu* menu) {
  const MenuSpec& spec = fhr::Menu(id);
  menu->setObjectName(spec.name);
  menus_[id] = menu;
  for (const PlacedEntry& entry : spec.entries) {
    switch (entry.kind) {
      case PlacedEntry::Kind::kSeparator:
        menu->addSeparator();
        break;
      case PlacedEntry::Kind::kSubmenu: {
        QMenu* submenu = BuildMenu(entry.submenu, menu->addMenu(fhr::Menu(entry.submenu).title));
        if (*fhr::Menu(entry.submenu).itemName != '\0') {
          submenu->menuAction()->setObjectName(fhr::Menu(entry.submenu).itemName);
        }
        break;
      }
      case PlacedEntry::Kind::kAction: {
        const ActionSpec& action = Spec(entry.action);
        // Each entry belongs to its menu, as an entry the menu made itself
        // would: a menu handed to the tray finds its own entries.
        auto* item = new QAction(action.text, menu);
        item->setObjectName(action.name);
        if (*action.shortcut != '\0') item->setShortcut(QKeySequence(action.shortcut));
        item->setCheckable(action.control == ActionControl::kCheckEntry);
        connect(item, &QAction::triggered, this, [this, command = action.command] { Run(command); });
        menu->addAction(item);
        // entries_ holds one object per ActionId, so a later placement of the same id replaces the
        // earlier one in the lookups and in Apply.
        entries_[entry.action] = item;
        break;
      }
    }
  }
  return menu;
}

void ActionSet::On(Command command, std::function<void()> handler) { handlers_[command] = std::move(handler); }

// A command with no registered handler does nothing.
void ActionSet::Run(Command command) const {
  const auto found = handlers_.find(command);
  if (found != handlers_.end()) found->second();
}

QAction* ActionSet::Action(ActionId id) const {
  const auto found = entries_.find(id);
  // The cast tells the two kinds stored together apart: Action gives null for an id that maps to a
  // control, and Button gives null for a menu entry.
  return found == entries_.end() ? nullptr : qobject_cast<QAction*>(found->second);
}

QAbstractButton* ActionSet::Button(ActionId id) const {
  const auto found = entries_.find(id);
  return found == entries_.end() ? nullptr : qobject_cast<QAbstractButton*>(found->second);
}

QMenu* ActionSet::Menu(MenuId id) const {
  const auto found = menus_.find(id);
  return found == menus_.end() ? nullptr : found->second;
}

void ActionSet::ApplyEntry(ActionId id, const WindowView& view) {
  const ActionSpec& spec = Spec(id);
  // at() throws for an id that this window never built.
  QObject* entry = entries_.at(id);
  if (spec.available != nullptr) SetAvailable(entry, spec.available(view));
  auto* action = qobject_cast<QAction*>(entry);
  // Controls take only the availability rule; the visibility and tick rules apply to QActions
  // alone.
  if (action == nullptr) return;
  if (spec.shown != nullptr) action->setVisible(spec.shown(view));
  if (spec.checked != nullptr) action->setChecked(spec.checked(view));
}

void ActionSet::Apply(const WindowView& view) {
  for (const auto& [id, entry] : entries_) ApplyEntry(id, view);
}

void ActionSet::ApplyMenu(MenuId id, const WindowView& view) {
  for (const PlacedEntry& entry : fhr::Menu(id).entries) {
    if (entry.kind == PlacedEntry::Kind::kAction) ApplyEntry(entry.action, view);
    if (entry.kind == PlacedEntry::Kind::kSubmenu) ApplyMenu(entry.submenu, view);
  }
}

void ActionSet::ApplyToolBar(const WindowView& view) {
  for (const auto& [id, entry] : entries_) {
    if (qobject_cast<QAbstractButton*>(entry) != nullptr) ApplyEntry(id, view);
  }
}

// Matches on the spec's command, so every entry that shares it, in menus and on the tool bar,
// switches together; a later Apply or menu opening can set it again from the availability rule.
void ActionSet::SetCommandAvailable(Command command, bool on) {
  for (const auto& [id, entry] : entries_) {
    if (Spec(id).command == command) SetAvailable(entry, on);
  }
}

}  // namespace fhr
