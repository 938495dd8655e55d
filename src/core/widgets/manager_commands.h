#pragma once
// The commands the manager dialogs share around their list: the column of
// buttons beside it, and its popup menu with New, Edit and Delete and the
// dialog's size entries.
#include <initializer_list>

class QAction;
class QPushButton;
class QTreeWidget;
class QVBoxLayout;

namespace fhr {

class PlacedDialog;

// `commands` at the head of the column, `foot` (Done, Help) at its foot.
QVBoxLayout* CommandColumn(std::initializer_list<QPushButton*> commands, std::initializer_list<QPushButton*> foot);

struct ListMenuItems {
  QAction* newItem;
  QAction* editItem;
  QAction* deleteItem;
};

// The popup menu of `dialog`'s `list`, named `menuName`, opened where the
// list is right-clicked: "&New", "&Edit", "&Delete...", then the size
// entries.
ListMenuItems AddListMenu(PlacedDialog* dialog, QTreeWidget* list, const char* menuName);

}  // namespace fhr
