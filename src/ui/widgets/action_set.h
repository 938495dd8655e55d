#pragma once
// One window's entries made from the action table (ui/actions.h): the
// menus of its menu bar, its popups and its tool bar controls, each entry
// made once, carrying its object name, and enabled, shown and ticked by its
// rules for the window's view.
#include <QObject>

#include <functional>
#include <map>
#include <vector>

#include "ui/actions.h"

class QAbstractButton;
class QAction;
class QMainWindow;
class QMenu;
class QWidget;

namespace fhr {

// Enables or disables a menu entry or a control.
void SetAvailable(QObject* command, bool on);

class ActionSet : public QObject {
  Q_OBJECT
 public:
  // Makes every entry the window of `kind` shows, as children of `window`.
  // With `view`, each menu applies its entries' rules (its submenus' too)
  // to the view as it opens; without, the window applies them itself.
  ActionSet(QMainWindow* window, WindowKind kind, std::function<WindowView()> view = {});

  // Runs `handler` whenever an entry of `command` is chosen.
  void On(Command command, std::function<void()> handler);

  QAction* Action(ActionId id) const;
  QAbstractButton* Button(ActionId id) const;
  QMenu* Menu(MenuId id) const;
  // The tool bar's controls in order, a null pointer for each separator.
  const std::vector<QWidget*>& ToolBarControls() const { return toolBar_; }

  // Applies the rules to every entry of the window; to one menu and its
  // submenus; to the tool bar's controls.
  void Apply(const WindowView& view);
  void ApplyMenu(MenuId id, const WindowView& view);
  void ApplyToolBar(const WindowView& view);
  // Every entry of `command` on or off, while the command runs.
  void SetCommandAvailable(Command command, bool on);

 private:
  QMenu* BuildMenu(MenuId id, QMenu* menu);
  void Run(Command command) const;
  void ApplyEntry(ActionId id, const WindowView& view);

  std::map<ActionId, QObject*> entries_;  // a QAction or a control
  std::map<MenuId, QMenu*> menus_;
  std::vector<QWidget*> toolBar_;
  std::map<Command, std::function<void()>> handlers_;
};

}  // namespace fhr
