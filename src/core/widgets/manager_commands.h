#pragma once
// What the manager dialogs share around their list: the list itself, the
// column of buttons beside it, and its popup menu with New, Edit and
// Delete and the dialog's size entries.
#include <QStringList>
#include <initializer_list>

class QAction;
class QPushButton;
class QTreeWidget;
class QVBoxLayout;
class QWidget;

namespace fhr {

class PlacedDialog;

// A manager's list, named "ListView", under the column titles `titles`:
// one row per record, whole rows selected, never edited in place.
QTreeWidget* ManagerList(const QStringList& titles);

// The row selected in a manager's list; -1 when none is.
int SelectedRow(const QTreeWidget* list);

// `commands` at the head of the column, `foot` at its foot. `done`, one of
// `foot`, becomes the dialog's default button, and no button of the column
// takes Enter for itself: in every manager Enter means Done, wherever the
// focus is.
QVBoxLayout* CommandColumn(std::initializer_list<QPushButton*> commands, std::initializer_list<QPushButton*> foot,
                           QPushButton* done);

// Lays out `dialog` with `intro` (wrapped, named "Label1") above `list` and
// `column` side by side. Returns the dialog's layout, for what goes below.
QVBoxLayout* LayOutBelowIntro(QWidget* dialog, const QString& intro, QTreeWidget* list, QVBoxLayout* column);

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
