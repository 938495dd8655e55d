/*
 * Builds the parts shared by list-manager dialogs: a flat, read-only list that selects whole rows,
 * a column of command buttons, the dialog layout and the list's context menu. A caller makes the
 * list and the column first, then hands both to LayOutBelowIntro, which puts the intro text above
 * them and the column to the right of the list. AddListMenu returns the New, Edit and Delete
 * actions for the caller to connect.
 */
#include "core/widgets/manager_commands.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/widgets/placed_dialog.h"

namespace fhr {

QTreeWidget* ManagerList(const QStringList& titles) {
  auto* list = new QTreeWidget;
  list->setObjectName("ListView");
  list->setHeaderLabels(titles);
  // The items are flat top-level rows, so no expand markers are drawn.
  list->setRootIsDecorated(false);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  return list;
}

int SelectedRow(const QTreeWidget* list) {
  const QList<QTreeWidgetItem*> items = list->selectedItems();
  // Gives the index of the first selected item among the top-level items, or -1 when nothing is
  // selected.
  return items.isEmpty() ? -1 : list->indexOfTopLevelItem(items.front());
}

QVBoxLayout* CommandColumn(std::initializer_list<QPushButton*> commands, std::initializer_list<QPushButton*> foot,
                           QPushButton* done) {
  auto* column = new QVBoxLayout;
  for (QPushButton* b : commands) column->addWidget(b);
  column->addStretch(1);
  for (QPushButton* b : foot) column->addWidget(b);
  // Auto-default is turned off so Enter goes to `done` and not to whichever command has focus. The
  // button `done` is not placed in the column here.
  for (QPushButton* b : commands) b->setAutoDefault(false);
  for (QPushButton* b : foot) b->setAutoDefault(false);
  done->setDefault(true);
  return column;
}

QVBoxLayout* LayOutBelowIntro(QWidget* dialog, const QString& intro, QTreeWidget* list, QVBoxLayout* column) {
  auto* layout = new QVBoxLayout(dialog);
  auto* label = new QLabel(intro);
  label->setObjectName("Label1");
  label->setWordWrap(true);
  layout->addWidget(label);
  auto* row = new QHBoxLayout;
  row->addWidget(list);
  row->addLayout(column);
  layout->addLayout(row);
  return layout;
}

ListMenuItems AddListMenu(PlacedDialog* dialog, QTreeWidget* list, const char* menuName) {
  auto* menu = new QMenu(dialog);
  menu->setObjectName(menuName);
  ListMenuItems items;
  items.newItem = menu->addAction("&New");
  items.editItem = menu->addAction("&Edit");
  items.deleteItem = menu->addAction("&Delete...");
  menu->addSeparator();
  dialog->AddSizeEntries(menu);
  // Qt emits this signal only when the list's context menu policy is Qt::CustomContextMenu, which
  // is not set here.
  QObject::connect(list, &QWidget::customContextMenuRequested, dialog,
                   [list, menu](const QPoint& at) { menu->popup(list->viewport()->mapToGlobal(at)); });
  return items;
}

}  // namespace fhr
