#include "ui/widgets/message_list_view.h"

#include <QItemSelectionModel>

#include "ui/widgets/message_list_model.h"

namespace fhr {

void MessageListView::keyboardSearch(const QString& search) {
  const QModelIndex current = currentIndex();
  if (current.isValid() && current.column() == MessageListModel::kSubject) {
    // Only the current cell moves; the selected rows stay as they are.
    selectionModel()->setCurrentIndex(current.siblingAtColumn(MessageListModel::kDate),
                                      QItemSelectionModel::NoUpdate);
  }
  QTableView::keyboardSearch(search);
}

}  // namespace fhr
