#include "core/widgets/manager_commands.h"

#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/widgets/placed_dialog.h"

namespace fhr {

QVBoxLayout* CommandColumn(std::initializer_list<QPushButton*> commands, std::initializer_list<QPushButton*> foot) {
  auto* column = new QVBoxLayout;
  for (QPushButton* b : commands) column->addWidget(b);
  column->addStretch(1);
  for (QPushButton* b : foot) column->addWidget(b);
  return column;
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
  QObject::connect(list, &QWidget::customContextMenuRequested, dialog,
                   [list, menu](const QPoint& at) { menu->popup(list->viewport()->mapToGlobal(at)); });
  return items;
}

}  // namespace fhr
